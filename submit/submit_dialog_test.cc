#include "submit_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "scripted_dialogs.h"

Q_DECLARE_METATYPE(platform::Answer)

namespace {

DeploymentSettings TestDeployment() {
  DeploymentSettings settings;
  settings.recipientMailbox = "submit@course.test";
  settings.serverSuffix = ".mail.test";
  settings.domainLabels = {"@campus.test", "@engin.campus.test"};
  settings.instructors = {"Ames", "Bell", "Cole", "Dunn", "Eddy", "Ford", "Gray",
                          "Hale", "Ives", "Jott", "Kerr", "Lund", "Moss", "Nash"};
  return settings;
}

/// A point that the worker's thread passes only while the gate is not held.
class Gate {
 public:
  void Hold() {
    std::lock_guard lock(m_mutex);
    m_bHeld = true;
  }
  void Release() {
    {
      std::lock_guard lock(m_mutex);
      m_bHeld = false;
    }
    m_released.notify_all();
  }
  void Pass() {
    std::unique_lock lock(m_mutex);
    m_released.wait(lock, [this] { return !m_bHeld; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_bHeld = false;
};

/// A worker that records its form settings, passes `start`, then runs `body` on its thread.
class StubWorker {
 public:
  std::function<void(ISubmitForm&)> body;
  Gate start;
  Gate midway;  // for a body that stops between two calls

  CSubmitDialog::Worker Function() {
    return [this](const FormSettings& settings, const DeploymentSettings&, ISubmitForm& form) {
      {
        std::lock_guard lock(m_mutex);
        m_runs.push_back(settings);
        m_lastSettings = &settings;
      }
      start.Pass();
      if (body) body(form);
      return 0;
    };
  }
  std::vector<FormSettings> Runs() {
    std::lock_guard lock(m_mutex);
    return m_runs;
  }
  /// The dialog's own settings that the last run was given, as they are now.
  FormSettings LastSettingsNow() {
    std::lock_guard lock(m_mutex);
    return m_lastSettings ? *m_lastSettings : FormSettings();
  }

 private:
  std::mutex m_mutex;
  std::vector<FormSettings> m_runs;
  const FormSettings* m_lastSettings = nullptr;
};

// A box text and title that the dialog cannot have of its own.
constexpr char kStubBoxText[] = "stub failure text\nsecond line";
constexpr char kStubBoxTitle[] = "stub failure title";

/// The worker's way to give the form back after a failure.
void FailSubmission(ISubmitForm& form) {
  form.SetFormBusy(false);
  form.ShowBox(kStubBoxText, kStubBoxTitle);
}

void Fill(CSubmitDialog& dialog, const QString& name, const QString& file) {
  dialog.UniqueNameBox()->setText(name);
  dialog.FileNameBox()->setText(file);
}

QPoint CentreInWindow(const QWidget* widget) {
  return widget->mapTo(widget->window(), widget->rect().center());
}

QList<QWidget*> SwitchedControls(const CSubmitDialog& dialog) {
  return {dialog.SubmitButton(), dialog.FindFileButton(), dialog.ProgramList(), dialog.FileNameBox(),
          dialog.UniqueNameBox()};
}

}  // namespace

class SubmitDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<platform::ScriptedDialogs> m_dialogs;
  std::unique_ptr<StubWorker> m_stub;
  std::unique_ptr<CSubmitDialog> m_form;

  StubWorker& Worker() { return *m_stub; }

  CSubmitDialog& Form() { return *m_form; }
  void WaitForWorker() { QTRY_VERIFY(!m_form->WorkerRunning()); }

 private slots:
  void init() {
    m_dialogs = std::make_unique<platform::ScriptedDialogs>();
    m_stub = std::make_unique<StubWorker>();
    m_form = std::make_unique<CSubmitDialog>(TestDeployment(), m_stub->Function());
    m_form->show();
  }

  void cleanup() {
    m_stub->start.Release();
    m_stub->midway.Release();
    m_form.reset();
    m_stub.reset();
    m_dialogs.reset();
  }

  // Guards the lists, the first entries selected, the domain labels and the box limits.
  void startsWithItsListsAndDefaults() {
    QCOMPARE(Form().windowTitle(), QString("Carrowby - Winter 2000"));
    QComboBox* program = Form().ProgramList();
    QStringList programs;
    for (int i = 0; i < program->count(); ++i) programs << program->itemText(i);
    QCOMPARE(programs, (QStringList{"0", "1", "2", "3", "4ASM", "4C", "5"}));
    QCOMPARE(program->currentText(), QString("0"));
    QVERIFY(!program->isEditable());

    QComboBox* discussion = Form().DiscussionList();
    QStringList sections;
    for (int i = 0; i < discussion->count(); ++i) sections << discussion->itemText(i);
    QCOMPARE(sections, (QStringList{"002 - Ames", "003 - Bell", "004 - Cole", "005 - Dunn", "006 - Eddy",
                                    "007 - Ford", "009 - Gray", "011 - Hale", "012 - Ives", "013 - Jott",
                                    "014 - Kerr", "015 - Lund", "017 - Moss", "018 - Nash"}));
    QCOMPARE(discussion->currentIndex(), 0);
    QVERIFY(!discussion->isEditable());

    QCOMPARE(Form().DomainButton(0)->text(), QString("@campus.test"));
    QCOMPARE(Form().DomainButton(1)->text(), QString("@engin.campus.test"));
    QVERIFY(Form().DomainButton(0)->isChecked());
    QVERIFY(!Form().DomainButton(1)->isChecked());
    QCOMPARE(Form().UniqueNameBox()->maxLength(), 1023);
    QCOMPARE(Form().FileNameBox()->maxLength(), 1023);
    QCOMPARE(Form().FindFileButton()->text(), QString("Find File"));
    QCOMPARE(Form().SubmitButton()->text(), QString("Submit"));
    QVERIFY(Form().SubmitButton()->isDefault());

    QStringList labels;
    for (const QLabel* label : Form().findChildren<QLabel*>()) labels << label->text();
    labels.sort();
    QCOMPARE(labels, (QStringList{"Discussion:", "File Name:", "Program Number:", "Unique Name:"}));
  }

  // Guards the tab order, which skips the domain buttons.
  void tabsThroughTheControlsInOrder() {
    QVERIFY(QTest::qWaitForWindowActive(&Form()));
    Form().UniqueNameBox()->setFocus();
    const QList<QWidget*> order = {Form().FileNameBox(), Form().FindFileButton(), Form().DiscussionList(),
                                   Form().ProgramList(), Form().SubmitButton(),   Form().UniqueNameBox()};
    for (QWidget* expected : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), expected);
    }
  }

  // Guards the lower-casing of typed letters and the cursor staying where the student types.
  void lowerCasesTheUniqueNameAsTyped() {
    QLineEdit* box = Form().UniqueNameBox();
    QTest::keyClicks(box, "JDoe");
    QCOMPARE(box->text(), QString("jdoe"));
    box->setCursorPosition(1);
    QTest::keyClicks(box, "XY");
    QCOMPARE(box->text(), QString("jxydoe"));
    QCOMPARE(box->cursorPosition(), 3);
  }

  void refusesInvalidEntries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    const QString badName = "Invalid unique name specified";
    // clang-format off
    QTest::newRow("digit") << "jdoe2" << "p3.asm" << badName;
    QTest::newRow("blank") << "j doe" << "p3.asm" << badName;
    QTest::newRow("period") << "j.doe" << "p3.asm" << badName;
    QTest::newRow("hyphen") << "j-doe" << "p3.asm" << badName;
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("jos\u00e9") << "p3.asm" << badName;
    QTest::newRow("empty name") << "" << "p3.asm" << badName;
    QTest::newRow("empty name before empty file") << "" << "" << badName;
    QTest::newRow("empty file") << "jdoe" << "" << "Invalid file name specified";
    // clang-format on
  }

  // Guards the checks: the first failing one alone is shown, and nothing is submitted.
  void refusesInvalidEntries() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QString, message);
    Fill(Form(), name, file);
    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    QCOMPARE(m_dialogs->boxes.size(), size_t(1));
    const auto& box = m_dialogs->boxes[0];
    QCOMPARE(box.text, message);
    QCOMPARE(box.caption, QString("Invalid Input"));
    QCOMPARE(box.icon, platform::Icon::Error);
    QCOMPARE(box.buttons, platform::Buttons::Ok);
    QVERIFY(!Form().WorkerRunning());
    QVERIFY(Worker().Runs().empty());
    for (QWidget* control : SwitchedControls(Form())) QVERIFY(control->isEnabled());
  }

  void asksAboutObjectFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<platform::Answer>("answer");
    QTest::addColumn<bool>("submits");
    QTest::newRow("object file, yes") << "p3.obj" << true << platform::Answer::Yes << true;
    QTest::newRow("object file, no") << "/home/jdoe/p3.obj" << true << platform::Answer::No << false;
    QTest::newRow("five characters") << "a.obj" << true << platform::Answer::No << false;
    QTest::newRow("the extension alone") << ".obj" << false << platform::Answer::No << true;
    QTest::newRow("upper case") << "p3.OBJ" << false << platform::Answer::No << true;
    QTest::newRow("mixed case") << "p3.Obj" << false << platform::Answer::No << true;
    QTest::newRow("source file") << "p3.asm" << false << platform::Answer::No << true;
    QTest::newRow("obj not an extension") << "p3obj" << false << platform::Answer::No << true;
  }

  // Guards the object-file question: only a lower-case ".obj" after at least one character asks.
  void asksAboutObjectFiles() {
    QFETCH(QString, file);
    QFETCH(bool, asks);
    QFETCH(platform::Answer, answer);
    QFETCH(bool, submits);
    m_dialogs->boxAnswers.push_back(answer);
    Fill(Form(), "jdoe", file);
    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    WaitForWorker();
    QCOMPARE(m_dialogs->boxes.size(), size_t(asks ? 1 : 0));
    if (asks) {
      const auto& box = m_dialogs->boxes[0];
      QCOMPARE(box.text,
               QString("You have specified a .obj file.  You are required\nto submit your source code "
                       "(the file you typed in\nthe editor).  Are you this is the correct file?"));
      QCOMPARE(box.caption, QString("Object File Detected"));
      QCOMPARE(box.icon, platform::Icon::Warning);
      QCOMPARE(box.buttons, platform::Buttons::YesNo);
    }
    QCOMPARE(Worker().Runs().size(), size_t(submits ? 1 : 0));
    if (submits) QCOMPARE(Worker().Runs()[0].fileName, file.toStdString());
  }

  // Guards the settings handed to the worker: name and the checked domain, file, and the shown texts.
  void fillsTheFormSettings() {
    Fill(Form(), "jdoe", "/home/jdoe/p3.asm");
    QTest::mouseClick(Form().DomainButton(1), Qt::LeftButton);
    Form().ProgramList()->setCurrentIndex(4);
    Form().DiscussionList()->setCurrentIndex(13);
    QTest::keyClick(Form().FileNameBox(), Qt::Key_Return);
    WaitForWorker();
    QCOMPARE(Worker().Runs().size(), size_t(1));
    const FormSettings settings = Worker().Runs()[0];
    QCOMPARE(settings.senderAddress, std::string("jdoe@engin.campus.test"));
    QCOMPARE(settings.fileName, std::string("/home/jdoe/p3.asm"));
    QCOMPARE(settings.programNumber, std::string("4ASM"));
    QCOMPARE(settings.discussion, std::string("018 - Nash"));
    QCOMPARE(settings.password, std::string());
    QVERIFY(m_dialogs->passwordRequests.empty());
  }

  // Guards the login: the password asked for at each Submit with the user name, Cancel submitting
  // nothing, the worker given what was typed, and the dialog's copy wiped once the worker is done.
  void asksForThePasswordAtEachSubmit() {
    DeploymentSettings deployment = TestDeployment();
    deployment.security = MailSecurity::StartTls;
    deployment.login = true;
    deployment.authUserSuffix = "@login.test";
    m_form = std::make_unique<CSubmitDialog>(deployment, m_stub->Function());
    m_form->show();
    Worker().body = FailSubmission;
    m_dialogs->passwordAnswers = {std::nullopt, QString::fromUtf8("p\u00e4ss w0rd"), QString("second")};
    Fill(Form(), "jdoe", "p3.asm");

    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    QCOMPARE(m_dialogs->passwordRequests.size(), size_t(1));
    QCOMPARE(m_dialogs->passwordRequests[0].caption, QString("Mail Server Login"));
    QCOMPARE(m_dialogs->passwordRequests[0].prompt,
             QString("Password of jdoe@login.test for the mail server:"));
    QVERIFY(!Form().WorkerRunning());
    QVERIFY(Worker().Runs().empty());
    for (QWidget* control : SwitchedControls(Form())) QVERIFY(control->isEnabled());

    for (const char* typed : {"p\xc3\xa4ss w0rd", "second"}) {
      QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
      WaitForWorker();
      QCOMPARE(Worker().Runs().back().password, std::string(typed));
      QCOMPARE(Worker().LastSettingsNow().password, std::string());
    }
    QCOMPARE(m_dialogs->passwordRequests.size(), size_t(3));
    QVERIFY(m_dialogs->boxes.size() == 2);
  }

  // Guards the domain being appended to a fresh copy of the name on every Submit.
  void appendsTheDomainOnceAfterAFailedTry() {
    Worker().body = FailSubmission;
    Fill(Form(), "jdoe", "p3.asm");
    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    WaitForWorker();
    // The worker's box as it gave it, with no icon and an OK button.
    QCOMPARE(m_dialogs->boxes.size(), size_t(1));
    QCOMPARE(m_dialogs->boxes[0].text, QString(kStubBoxText));
    QCOMPARE(m_dialogs->boxes[0].caption, QString(kStubBoxTitle));
    QCOMPARE(m_dialogs->boxes[0].icon, platform::Icon::None);
    QCOMPARE(m_dialogs->boxes[0].buttons, platform::Buttons::Ok);
    QCOMPARE(Form().UniqueNameBox()->text(), QString("jdoe"));
    QVERIFY(Form().isVisible());

    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    WaitForWorker();
    const auto runs = Worker().Runs();
    QCOMPARE(runs.size(), size_t(2));
    QCOMPARE(runs[0].senderAddress, std::string("jdoe@campus.test"));
    QCOMPARE(runs[1].senderAddress, std::string("jdoe@campus.test"));
  }

  // Guards against a second worker (and a wait for the first) while the first is still on its way out.
  void ignoresSubmitUntilThePreviousWorkerHasEnded() {
    Worker().midway.Hold();
    Worker().body = [this](ISubmitForm& form) {
      form.SetFormBusy(false);
      Worker().midway.Pass();
      form.ShowBox("Submit failed.", "Submit failed");
    };
    Fill(Form(), "jdoe", "p3.asm");
    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    QTRY_VERIFY(Form().SubmitButton()->isEnabled());
    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    QCOMPARE(Worker().Runs().size(), size_t(1));

    Worker().midway.Release();
    WaitForWorker();
    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    WaitForWorker();
    QCOMPARE(Worker().Runs().size(), size_t(2));
  }

  // Guards the busy form: the five controls off with the wait cursor, the rest left alone, and back.
  void switchesTheFormWhileAWorkerRuns() {
    Worker().start.Hold();
    Worker().body = FailSubmission;
    Fill(Form(), "jdoe", "p3.asm");
    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    QVERIFY(Form().WorkerRunning());
    for (QWidget* control : SwitchedControls(Form())) {
      QVERIFY(!control->isEnabled());
      QCOMPARE(control->cursor().shape(), Qt::WaitCursor);
    }
    QCOMPARE(Form().cursor().shape(), Qt::WaitCursor);
    QVERIFY(Form().DiscussionList()->isEnabled());
    QVERIFY(Form().DomainButton(0)->isEnabled());
    QVERIFY(Form().DomainButton(1)->isEnabled());

    Worker().start.Release();
    WaitForWorker();
    for (QWidget* control : SwitchedControls(Form())) QVERIFY(control->isEnabled());
    QCOMPARE(Form().cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(Form().SubmitButton()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(Form().FindFileButton()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(Form().ProgramList()->cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(Form().FileNameBox()->cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(Form().UniqueNameBox()->cursor().shape(), Qt::IBeamCursor);
  }

  // Guards closing: refused while the worker runs, by Escape and by the close box alike; then allowed.
  void refusesToCloseWhileAWorkerRuns() {
    QSignalSpy finished(&Form(), &QDialog::finished);
    Worker().start.Hold();
    Worker().body = FailSubmission;
    Fill(Form(), "jdoe", "p3.asm");
    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    QTest::keyClick(&Form(), Qt::Key_Escape);
    QVERIFY(!Form().close());
    QVERIFY(Form().isVisible());
    QCOMPARE(finished.count(), 0);

    Worker().start.Release();
    WaitForWorker();
    QTest::keyClick(&Form(), Qt::Key_Escape);
    QVERIFY(!Form().isVisible());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished[0][0].toInt(), 0);
  }

  // Guards the success path: the worker's box is shown on the dialog's thread, then the dialog ends.
  void endsWhenTheWorkerSucceeds() {
    QSignalSpy finished(&Form(), &QDialog::finished);
    Worker().body = [](ISubmitForm& form) {
      form.SetFormBusy(false);
      form.ShowBox(kStubBoxText, kStubBoxTitle);
      form.EndDialog(0);
    };
    Fill(Form(), "jdoe", "p3.asm");
    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished[0][0].toInt(), 0);
    QVERIFY(!Form().isVisible());
    QCOMPARE(m_dialogs->boxes.size(), size_t(1));
    QCOMPARE(m_dialogs->boxes[0].text, QString(kStubBoxText));
    QCOMPARE(m_dialogs->boxes[0].buttons, platform::Buttons::Ok);
  }

  // Guards the destructor against waiting for a worker that waits for the dialog.
  void destroysWhileTheWorkerWaitsForABox() {
    Worker().start.Hold();
    Worker().body = FailSubmission;
    Fill(Form(), "jdoe", "p3.asm");
    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    Worker().start.Release();
    m_form.reset();
    QVERIFY(m_dialogs->boxes.empty());
  }

  // Guards Find File: its request, the chosen path into the box, and Cancel or a path longer than
  // the box holds changing nothing.
  void findsTheFile() {
    Form().FileNameBox()->setText("p3.asm");
    m_dialogs->fileAnswers = {QString("/home/jdoe/lab/p4.asm"), std::nullopt,
                              "/home/jdoe/" + QString(1006, 'd') + "/p5.asm"};
    QTest::mouseClick(Form().FindFileButton(), Qt::LeftButton);
    QCOMPARE(Form().FileNameBox()->text(), QString("/home/jdoe/lab/p4.asm"));
    QTest::mouseClick(Form().FindFileButton(), Qt::LeftButton);
    QCOMPARE(Form().FileNameBox()->text(), QString("/home/jdoe/lab/p4.asm"));
    QTest::mouseClick(Form().FindFileButton(), Qt::LeftButton);
    QCOMPARE(Form().FileNameBox()->text(), QString("/home/jdoe/lab/p4.asm"));

    QCOMPARE(m_dialogs->openRequests.size(), size_t(3));
    const platform::FileDialogRequest& request = m_dialogs->openRequests[0];
    QCOMPARE(request.title, QString("Find Source Code"));
    QCOMPARE(request.filters.size(), size_t(2));
    QCOMPARE(request.filters[0],
             platform::FileFilter("Source Code (*.bin, *.hex, *.asm, *.c)", "*.bin;*.hex;*.asm;*.c"));
    QCOMPARE(request.filters[1], platform::FileFilter("All Files (*.*)", "*"));
    QCOMPARE(request.initialName, QString("p3.asm"));
    QCOMPARE(request.defaultSuffix, QString("obj"));
    QVERIFY(request.fileMustExist);
    QCOMPARE(m_dialogs->openRequests[1].initialName, QString("/home/jdoe/lab/p4.asm"));
  }

  // Guards what the student reads in the real file dialog of Find File, its title and filter texts,
  // and that it leaves no settings behind, as Qt's file dialog would by itself: the user's
  // configuration and home folders are a fresh folder for the test, which must stay empty.
  void showsFindFileTextsAsGiven() {
    m_dialogs.reset();
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("HOME", QFile::encodeName(home.path()));
    // A desktop's own file dialog would have no widgets to read and no way to close it from here.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QString title;
    QStringList filters;
    QTimer::singleShot(0, &Form(), [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      title = dialog->windowTitle();
      if (const auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo")) {
        for (int i = 0; i < combo->count(); ++i) filters << combo->itemText(i);
      }
      dialog->reject();
    });
    QTest::mouseClick(Form().FindFileButton(), Qt::LeftButton);
    // The dialog's settings are written when it goes; the event loop runs once more for any left.
    m_form.reset();
    QCoreApplication::processEvents();
    const QStringList left =
        QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (hadConfig) {
      qputenv("XDG_CONFIG_HOME", savedConfig);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
    qputenv("HOME", savedHome);
    QCOMPARE(title, QString("Find Source Code"));
    QCOMPARE(filters, (QStringList{"Source Code (*.bin, *.hex, *.asm, *.c)", "All Files (*.*)"}));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
  }

  // Guards the focus leaving Find File, so that Enter after the choice submits instead of searching again.
  void submitsOnEnterAfterFindFile() {
    QVERIFY(QTest::qWaitForWindowActive(&Form()));
    Form().UniqueNameBox()->setText("jdoe");
    m_dialogs->fileAnswers = {QString("/home/jdoe/p3.asm")};
    Form().FindFileButton()->setFocus();
    QTest::keyClick(Form().FindFileButton(), Qt::Key_Space);
    QCOMPARE(m_dialogs->openRequests.size(), size_t(1));
    QTest::keyClick(Form().windowHandle(), Qt::Key_Return);
    WaitForWorker();
    QCOMPARE(m_dialogs->openRequests.size(), size_t(1));
    QCOMPARE(Worker().Runs().size(), size_t(1));
  }

  // Guards the server-name dialog: its look, the default pattern, Escape, and a name kept for the run.
  void changesTheServerNameWithF1() {
    QVERIFY(QTest::qWaitForWindowActive(&Form()));
    QCOMPARE(Form().MailServerName(), std::string("?.mail.test"));
    QTest::keyClick(&Form(), Qt::Key_F1);
    CServerNameDialog* server = Form().ServerNameDialog();
    QVERIFY(server);
    QVERIFY(server->isVisible());
    QVERIFY(!server->isModal());
    QCOMPARE(server->windowTitle(), QString("Server Name"));
    QVERIFY(!(server->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
    QCOMPARE(server->pos(), QApplication::primaryScreen()->availableGeometry().topLeft());
    QCOMPARE(server->findChild<QLabel*>()->text(), QString("Mail server name:"));
    QCOMPARE(server->OkButton()->text(), QString("OK"));
    QCOMPARE(server->NameBox()->maxLength(), 1023);
    QCOMPARE(server->NameBox()->text(), QString("?.mail.test"));

    QTest::keyClick(server, Qt::Key_Escape);
    QVERIFY(server->isVisible());
    server->NameBox()->setText("smtp.course.test");
    QTest::mouseClick(server->OkButton(), Qt::LeftButton);
    QCOMPARE(Form().MailServerName(), std::string("smtp.course.test"));
    QVERIFY(!Form().ServerNameDialog());

    QTest::keyClick(&Form(), Qt::Key_F1);
    server = Form().ServerNameDialog();
    QVERIFY(server);
    QCOMPARE(server->NameBox()->text(), QString("smtp.course.test"));
    server->NameBox()->clear();
    QTest::keyClick(server->NameBox(), Qt::Key_Return);
    QCOMPARE(Form().MailServerName(), std::string("smtp.course.test"));
  }

  // Guards the server-name dialog's tab order: OK leads, so it has the focus when the dialog opens.
  void serverNameDialogOpensOnOk() {
    QVERIFY(QTest::qWaitForWindowActive(&Form()));
    QTest::keyClick(&Form(), Qt::Key_F1);
    CServerNameDialog* server = Form().ServerNameDialog();
    QVERIFY(server);
    server->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), server);
    QCOMPARE(QApplication::focusWidget(), server->OkButton());
    QTest::keyClick(server->OkButton(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), server->NameBox());
    QTest::keyClick(server->NameBox(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), server->OkButton());
  }

  // Guards F1 while a worker runs: both dialogs take input through the window system, the main one
  // application-modal as the program runs it, and the worker reads the new name.
  void changesTheServerNameWhileAWorkerRuns() {
    Form().hide();
    Form().setWindowModality(Qt::ApplicationModal);
    Form().show();
    QVERIFY(QTest::qWaitForWindowActive(&Form()));
    auto seen = std::make_shared<std::string>();
    Worker().start.Hold();
    Worker().body = [seen](ISubmitForm& form) {
      *seen = form.MailServerName();
      FailSubmission(form);
    };
    Fill(Form(), "jdoe", "p3.asm");
    QTest::mouseClick(Form().SubmitButton(), Qt::LeftButton);
    QTest::keyClick(Form().windowHandle(), Qt::Key_F1);
    CServerNameDialog* server = Form().ServerNameDialog();
    QVERIFY(server);
    QVERIFY(QTest::qWaitForWindowExposed(server));

    QTest::mouseClick(Form().windowHandle(), Qt::LeftButton, {}, CentreInWindow(Form().DomainButton(1)));
    QVERIFY(Form().DomainButton(1)->isChecked());
    server->NameBox()->setText("relay.course.test");
    QTest::mouseClick(server->windowHandle(), Qt::LeftButton, {}, CentreInWindow(server->OkButton()));
    QVERIFY(!Form().ServerNameDialog());
    Worker().start.Release();
    WaitForWorker();
    QCOMPARE(*seen, std::string("relay.course.test"));
  }
};

QTEST_MAIN(SubmitDialogTest)
#include "submit_dialog_test.moc"
