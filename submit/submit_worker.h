#pragma once

#include <string>

#include "deployment_settings.h"

/// The values of the form, filled by the dialog before it starts a worker and unchanged while it runs.
struct FormSettings {
  std::string senderAddress;  // unique name + chosen domain label
  std::string fileName;
  std::string programNumber;
  std::string discussion;
  std::string password;  // for a deployment that logs in: asked at each Submit, wiped once the worker ends
};

/// What the worker needs of the dialog. Every call comes from the worker's thread; the dialog
/// carries it over to its own.
class ISubmitForm {
 public:
  virtual ~ISubmitForm() = default;
  virtual void SetFormBusy(bool busy) = 0;
  /// Shows a box with an OK button and no icon, owned by the dialog; returns once it is closed.
  virtual void ShowBox(const std::string& text, const std::string& title) = 0;
  /// The mail server name setting as it stands now (the student may change it while a worker runs).
  virtual std::string MailServerName() = 0;
  /// Ends the main dialog with `result`, which ends the program.
  virtual void EndDialog(int result) = 0;
};

/// One submission, run on a thread of its own: sends the file and shows the outcome. Returns 0.
/// The password stays in `settings`: the caller wipes it once the worker has returned.
int SubmitWorker(const FormSettings& settings, const DeploymentSettings& deployment, ISubmitForm& form);
