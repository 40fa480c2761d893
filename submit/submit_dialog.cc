/*
 * Shows the submission form, checks its entries and runs the submission on a worker thread that
 * reports back through the dialog. OnSubmit fills m_settings on the dialog's thread, then
 * StartWorker hands them to m_worker. SetFormBusy, ShowBox and EndDialog go through
 * CallOnDialogThread, which runs the work on the dialog's thread and blocks the worker until it is
 * done. m_bWorkerRunning holds off a second submission and closing meanwhile. The mail server name
 * has its own mutex, since it can be changed while a worker runs.
 */
#include "submit_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QThread>
#include <QValidator>
#include <algorithm>
#include <iterator>
#include <memory>

#include "dialogs.h"
#include "secret.h"

namespace {

const char* const kProgramNumbers[] = {"0", "1", "2", "3", "4ASM", "4C", "5"};
// The position of a section picks its instructor, not its number: "009" stands at index 6 and is
// shown with instructors[6]. A section added or removed here needs the same change at the same
// place there; the assertion below checks the count alone.
const char* const kSectionNumbers[] = {"002", "003", "004", "005", "006", "007", "009",
                                       "011", "012", "013", "014", "015", "017", "018"};
static_assert(std::size(kSectionNumbers) == std::tuple_size_v<decltype(DeploymentSettings::instructors)>);

const char* const kObjectFileQuestion =
    "You have specified a .obj file.  You are required\n"
    "to submit your source code (the file you typed in\n"
    "the editor).  Are you this is the correct file?";

/// Turns letters into lower case as they are typed or pasted, leaving the cursor where it was.
class LowerCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Nothing is refused while typing: "Ab3" becomes "ab3" and stays, and CheckEntries rejects it on
  // Submit because of the digit.
  State validate(QString& input, int&) const override {
    input = input.toLower();
    return Acceptable;
  }
};

// Narrower than QChar::isLetter, which also accepts accented letters; the name becomes part of a
// mail address.
bool IsAsciiLetter(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

QLabel* FormLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

}  // namespace

CSubmitDialog::CSubmitDialog(const DeploymentSettings& deployment, Worker worker, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_deployment(deployment),
      m_worker(std::move(worker)),
      m_mailServerName(deployment.DefaultServerPattern()) {
  setWindowTitle("Carrowby - Winter 2000");

  // Created in tab order; the domain buttons take the focus only when clicked.
  m_pUniqueName = new QLineEdit(this);
  m_pUniqueName->setMaxLength(kFormTextLimit);
  m_pUniqueName->setValidator(new LowerCaseValidator(m_pUniqueName));
  for (int i = 0; i < 2; ++i) {
    m_pDomain[i] = new QRadioButton(QString::fromStdString(deployment.domainLabels[i]), this);
    m_pDomain[i]->setFocusPolicy(Qt::ClickFocus);
  }
  m_pDomain[0]->setChecked(true);
  m_pFileName = new QLineEdit(this);
  m_pFileName->setMaxLength(kFormTextLimit);
  m_pFindFile = new QPushButton("Find File", this);
  m_pDiscussion = new QComboBox(this);
  for (size_t i = 0; i < std::size(kSectionNumbers); ++i) {
    m_pDiscussion->addItem(QString(kSectionNumbers[i]) + " - " +
                           QString::fromStdString(deployment.instructors[i]));
  }
  m_pProgram = new QComboBox(this);
  for (const char* number : kProgramNumbers) m_pProgram->addItem(number);
  m_pDiscussion->setCurrentIndex(0);
  m_pProgram->setCurrentIndex(0);
  m_pSubmit = new QPushButton("Submit", this);
  m_pSubmit->setDefault(true);

  auto* domains = new QHBoxLayout;
  domains->addWidget(m_pDomain[0]);
  domains->addWidget(m_pDomain[1]);
  domains->addStretch();
  auto* layout = new QGridLayout(this);
  layout->addWidget(FormLabel("Unique Name:", this), 0, 0);
  layout->addWidget(m_pUniqueName, 0, 1);
  layout->addLayout(domains, 1, 1, 1, 2);
  layout->addWidget(FormLabel("File Name:", this), 2, 0);
  layout->addWidget(m_pFileName, 2, 1);
  layout->addWidget(m_pFindFile, 2, 2);
  layout->addWidget(FormLabel("Discussion:", this), 3, 0);
  layout->addWidget(m_pDiscussion, 3, 1);
  layout->addWidget(FormLabel("Program Number:", this), 4, 0);
  layout->addWidget(m_pProgram, 4, 1);
  layout->addWidget(m_pSubmit, 5, 0, 1, 3, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_pSubmit, &QPushButton::clicked, this, &CSubmitDialog::OnSubmit);
  connect(m_pFindFile, &QPushButton::clicked, this, &CSubmitDialog::OnFindFile);
  new QShortcut(QKeySequence(Qt::Key_F1), this, this, &CSubmitDialog::OnHelp);

  SetFormBusy(false);
}

CSubmitDialog::~CSubmitDialog() {
  {
    // A worker may be waiting for a call that this thread, once it blocks in the join, would never
    // run. Setting the flag under the mutex and then waking the worker ends that wait; without it
    // both threads would wait for each other.
    std::lock_guard lock(m_callMutex);
    m_bClosing = true;
  }
  m_callDone.notify_all();
  JoinWorker();
}

void CSubmitDialog::SetFormBusy(bool busy) {
  CallOnDialogThread([this, busy] {
    const Qt::CursorShape button = busy ? Qt::WaitCursor : Qt::ArrowCursor;
    const Qt::CursorShape text = busy ? Qt::WaitCursor : Qt::IBeamCursor;
    setCursor(button);
    for (QWidget* w : QList<QWidget*>{m_pSubmit, m_pFindFile}) {
      w->setEnabled(!busy);
      w->setCursor(button);
    }
    for (QWidget* w : QList<QWidget*>{m_pProgram, m_pFileName, m_pUniqueName}) {
      w->setEnabled(!busy);
      w->setCursor(text);
    }
  });
}

void CSubmitDialog::ShowBox(const std::string& text, const std::string& title) {
  CallOnDialogThread([this, text = QString::fromStdString(text), title = QString::fromStdString(title)] {
    platform::CurrentDialogs().MessageBox(this, text, title, platform::Buttons::Ok, platform::Icon::None);
  });
}

std::string CSubmitDialog::MailServerName() {
  std::lock_guard lock(m_serverNameMutex);
  return m_mailServerName;
}

// Uses done() and not reject(), which does nothing while the worker that calls this is still
// running.
void CSubmitDialog::EndDialog(int result) {
  CallOnDialogThread([this, result] { done(result); });
}

// Escape and the window's close button come here too, and are ignored while a worker runs. Once
// the flag is false the worker has nothing left to do, so the join is short.
void CSubmitDialog::reject() {
  if (m_bWorkerRunning) return;
  JoinWorker();
  done(0);
}

void CSubmitDialog::OnSubmit() {
  // The previous worker may still be on its way out after giving the form back; a second one
  // beside it would read the settings while they are rewritten.
  if (m_bWorkerRunning) return;
  if (!CheckEntries()) return;
  m_settings.senderAddress = m_pUniqueName->text().toStdString();
  m_settings.fileName = m_pFileName->text().toStdString();
  m_settings.programNumber = m_pProgram->currentText().left(kFormTextLimit).toStdString();
  m_settings.discussion = m_pDiscussion->currentText().left(kFormTextLimit).toStdString();
  // The button's label is itself the end of the address: "jdoe" with the first button checked
  // becomes "jdoe" followed by domainLabels[0].
  m_settings.senderAddress += m_pDomain[m_pDomain[0]->isChecked() ? 0 : 1]->text().toStdString();
  // Cancelling the password leaves the form as it was, since it has not been made busy yet.
  if (m_deployment.login && !AskPassword()) return;
  m_pSubmit->setEnabled(false);
  // Made busy before the worker starts; in the other order a quick worker could give the form back
  // first and this call would then lock it again.
  SetFormBusy(true);
  StartWorker();
}

bool CSubmitDialog::CheckEntries() {
  auto refuse = [this](const char* text) {
    platform::CurrentDialogs().MessageBox(this, text, "Invalid Input", platform::Buttons::Ok,
                                          platform::Icon::Error);
    return false;
  };
  const QString name = m_pUniqueName->text();
  // The empty name needs its own test, because all_of is true for an empty range.
  if (name.isEmpty() || !std::all_of(name.begin(), name.end(), IsAsciiLetter)) {
    return refuse("Invalid unique name specified");
  }
  const QString file = m_pFileName->text();
  if (file.isEmpty()) return refuse("Invalid file name specified");
  // The name must be longer than the suffix and the case must match: "a.obj" brings up the
  // question, while ".obj" and "a.OBJ" go through without it.
  if (file.size() > 4 && file.endsWith(".obj", Qt::CaseSensitive)) {
    return platform::CurrentDialogs().MessageBox(this, kObjectFileQuestion, "Object File Detected",
                                                 platform::Buttons::YesNo,
                                                 platform::Icon::Warning) == platform::Answer::Yes;
  }
  return true;
}

bool CSubmitDialog::AskPassword() {
  const QString user = m_pUniqueName->text() + QString::fromStdString(m_deployment.authUserSuffix);
  std::optional<QString> password = platform::CurrentDialogs().Password(
      this, "Mail Server Login", "Password of " + user + " for the mail server:");
  if (!password) return false;
  // The old password is wiped before the assignment, which may move to a new buffer and leave the
  // old bytes behind. The UTF-8 bytes and the typed text are overwritten below for the same
  // reason, so m_settings keeps the copy for the worker.
  WipeSecret(m_settings.password);
  QByteArray bytes = password->toUtf8();
  m_settings.password.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  std::fill(bytes.begin(), bytes.end(), '\0');
  platform::WipeText(*password);
  return true;
}

void CSubmitDialog::StartWorker() {
  // A finished thread still has to be joined: assigning to a joinable std::thread ends the
  // program.
  JoinWorker();
  // Set before the thread exists. Set afterwards, it could overwrite the false of a worker that
  // had already finished, and the form would refuse every later submission.
  m_bWorkerRunning = true;
  m_workerThread = std::thread([this] {
    m_worker(m_settings, m_deployment, *this);
    // The password was for this one submission.
    WipeSecret(m_settings.password);
    // Cleared last, after the wipe, because from here on OnSubmit may write m_settings again.
    m_bWorkerRunning = false;
  });
}

void CSubmitDialog::JoinWorker() {
  // Called on the dialog's thread, which runs no posted calls while it waits. The callers
  // therefore first see that the worker has finished or, in the destructor, release it through
  // m_bClosing.
  if (m_workerThread.joinable()) m_workerThread.join();
}

void CSubmitDialog::OnFindFile() {
  // With the focus off this button, Enter after the choice means Submit again.
  setFocus();
  platform::FileDialogRequest request;
  request.title = "Find Source Code";
  request.filters = {{"Source Code (*.bin, *.hex, *.asm, *.c)", "*.bin;*.hex;*.asm;*.c"},
                     {"All Files (*.*)", "*"}};
  request.initialName = m_pFileName->text();
  request.defaultSuffix = "obj";
  request.fileMustExist = true;
  // The box would cut a longer path down to the name of another file; such a choice counts as none.
  const auto path = platform::CurrentDialogs().OpenFile(this, request);
  if (path && path->size() <= kFormTextLimit) m_pFileName->setText(*path);
}

void CSubmitDialog::OnHelp() {
  if (m_pServerNameDialog) {
    m_pServerNameDialog->raise();
    m_pServerNameDialog->activateWindow();
    return;
  }
  // Not modal, so this dialog stays usable beside it, also while a worker runs.
  m_pServerNameDialog = new CServerNameDialog(QString::fromStdString(MailServerName()), this);
  connect(m_pServerNameDialog, &CServerNameDialog::nameEntered, this, &CSubmitDialog::SetMailServerName);
  connect(m_pServerNameDialog, &QDialog::finished, this, [this] {
    // The signal comes from inside that dialog's own code, so its deletion waits for the event
    // loop. With the pointer cleared, the next F1 makes a new one.
    m_pServerNameDialog->deleteLater();
    m_pServerNameDialog = nullptr;
  });
  m_pServerNameDialog->show();
}

void CSubmitDialog::SetMailServerName(const QString& name) {
  std::lock_guard lock(m_serverNameMutex);
  m_mailServerName = name.toStdString();
}

void CSubmitDialog::CallOnDialogThread(const std::function<void()>& call) {
  // Queued from its own thread, the call would wait for an event loop that this very wait holds
  // up.
  if (QThread::currentThread() == thread()) {
    call();
    return;
  }
  // Shared with the posted call, not kept on this stack: when m_bClosing ends the wait early, this
  // function returns while the posted call may still exist. `call` is captured by value for the
  // same reason.
  auto finished = std::make_shared<bool>(false);
  std::unique_lock lock(m_callMutex);
  // Posted under the lock, so the destructor cannot begin between the check and the post.
  if (m_bClosing) return;
  QMetaObject::invokeMethod(
      this,
      [this, call, finished] {
        call();
        // The mutex is taken after the call, not around it, since a message box may stay open for
        // as long as the user likes.
        std::lock_guard done(m_callMutex);
        *finished = true;
        m_callDone.notify_all();
      },
      Qt::QueuedConnection);
  // The wait gives up the mutex, so the dialog's thread can take it to report the end; the
  // condition is tested again at each wake-up.
  m_callDone.wait(lock, [&] { return *finished || m_bClosing; });
}
