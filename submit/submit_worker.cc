#include "submit_worker.h"

#include <cstdio>
#include <filesystem>

#include "smtp_connection.h"
#include "text_file.h"

namespace {

constexpr char kSentText[] =
    "Your project has been sent.\nCHECK YOUR EMAIL to verify that the project was received correctly.\n"
    "If you do not receive a response with the next few hours, contact your GSI.";

}  // namespace

int SubmitWorker(const FormSettings& settings, const DeploymentSettings& deployment, ISubmitForm& form) {
  CSmtpConnection connection(deployment);
  CTextFile file;
  // A folder opens for reading on this system, yet it is no file to send and every read of it fails.
  std::error_code ignored;
  if (std::filesystem::is_directory(settings.fileName, ignored) || !file.Open(settings.fileName)) {
    form.SetFormBusy(false);
    form.ShowBox("Unable to open specified file.", "Submit error");
    return 0;
  }

  char subject[1024];
  std::snprintf(subject, sizeof subject, "%s -- %s -- %s", settings.fileName.c_str(),
                settings.programNumber.c_str(), settings.discussion.c_str());

  // Taken once, before connecting: the student may change the setting while this runs.
  std::string server = form.MailServerName();
  if (server == deployment.DefaultServerPattern() && !settings.senderAddress.empty()) {
    server[0] = settings.senderAddress[0];
  }

  bool sent = connection.Send(server, settings.senderAddress, deployment.recipientMailbox, subject, file);
  form.SetFormBusy(false);
  if (sent) {
    form.ShowBox(kSentText, "Submit complete");
    form.EndDialog(0);
  } else {
    char failure[1024];
    std::snprintf(failure, sizeof failure,
                  "Submit failed.  Be sure you are connected to the internet.\n%s (%d)",
                  connection.GetErrorText(), connection.GetErrorCode());
    form.ShowBox(failure, "Submit failed");
  }
  return 0;
}
