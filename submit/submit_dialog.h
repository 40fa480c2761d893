#pragma once

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "deployment_settings.h"
#include "server_name_dialog.h"
#include "submit_worker.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

/// Carrowby's main dialog: the form, its checks, and the host of one submission worker at a time.
class CSubmitDialog : public QDialog, public ISubmitForm {
  Q_OBJECT

 public:
  /// Runs one submission on the worker's thread; the program passes SubmitWorker.
  using Worker = std::function<int(const FormSettings&, const DeploymentSettings&, ISubmitForm&)>;

  CSubmitDialog(const DeploymentSettings& deployment, Worker worker, QWidget* parent = nullptr);
  /// Waits for a running worker; calls it makes on the dialog from then on return at once.
  ~CSubmitDialog() override;

  void SetFormBusy(bool busy) override;
  void ShowBox(const std::string& text, const std::string& title) override;
  std::string MailServerName() override;
  void EndDialog(int result) override;

  /// Whether a worker was started and has not yet returned.
  bool WorkerRunning() const { return m_bWorkerRunning; }

  QLineEdit* UniqueNameBox() const { return m_pUniqueName; }
  QRadioButton* DomainButton(int index) const { return m_pDomain[index]; }
  QLineEdit* FileNameBox() const { return m_pFileName; }
  QPushButton* FindFileButton() const { return m_pFindFile; }
  QComboBox* DiscussionList() const { return m_pDiscussion; }
  QComboBox* ProgramList() const { return m_pProgram; }
  QPushButton* SubmitButton() const { return m_pSubmit; }
  /// The open server-name dialog, or null.
  CServerNameDialog* ServerNameDialog() const { return m_pServerNameDialog; }

  /// The cancel command (Escape, the close box): refused while a worker runs.
  void reject() override;

 public slots:
  void OnSubmit();
  void OnFindFile();
  /// The help key: opens the server-name dialog beside this one.
  void OnHelp();

 private:
  bool CheckEntries();
  /// For a deployment that logs in: asks for the password into the form settings; false when cancelled.
  bool AskPassword();
  void StartWorker();
  void JoinWorker();
  /// Runs `call` on the dialog's thread and waits for it, unless the dialog is being destroyed.
  void CallOnDialogThread(const std::function<void()>& call);
  void SetMailServerName(const QString& name);

  DeploymentSettings m_deployment;
  Worker m_worker;
  FormSettings m_settings;

  // The server-name dialog writes the name on this thread while a worker may be reading it.
  std::mutex m_serverNameMutex;
  std::string m_mailServerName;

  std::thread m_workerThread;
  std::atomic<bool> m_bWorkerRunning{false};

  // Guards m_bClosing and the completion flags of the calls a worker is waiting for.
  std::mutex m_callMutex;
  std::condition_variable m_callDone;
  bool m_bClosing = false;

  QLineEdit* m_pUniqueName;
  QRadioButton* m_pDomain[2];
  QLineEdit* m_pFileName;
  QPushButton* m_pFindFile;
  QComboBox* m_pDiscussion;
  QComboBox* m_pProgram;
  QPushButton* m_pSubmit;
  QPointer<CServerNameDialog> m_pServerNameDialog;
};
