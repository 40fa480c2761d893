/*
 * Drives the real submit dialog with simulated keys and clicks while the real worker talks to a
 * mail server on loopback. Each submission test starts its server or refusing port first, because
 * the deployment settings need the port number, then builds the dialog and waits for the worker.
 * Results are read from three sides: the boxes recorded by ScriptedDialogs, the dialog's own
 * state, and, where a server runs, what it captured. The last test skips the form and calls
 * RunCarrowby with a settings file it must refuse.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>

#include "carrowby_start.h"
#include "scripted_dialogs.h"
#include "scripted_smtp_peer.h"
#include "smtp_capture_server.h"
#include "stable_mail_text.h"
#include "submit_dialog.h"
#include "test_certificates.h"

namespace {

constexpr char kSentText[] =
    "Your project has been sent.\nCHECK YOUR EMAIL to verify that the project was received correctly.\n"
    "If you do not receive a response with the next few hours, contact your GSI.";
// Longer than the 20-second connect and reply timeouts of LoopbackDeployment, so one of those can
// run out before the test stops waiting.
constexpr int kSubmitLimitMs = 30000;
constexpr char kFailedText[] = "Submit failed.  Be sure you are connected to the internet.\n";

// Fills the form through its controls for jdoe and `path`, with the mail server named by F1.
void FillForm(CSubmitDialog& dialog, const QString& server, const QString& path) {
  QTest::keyClick(&dialog, Qt::Key_F1);
  QVERIFY(dialog.ServerNameDialog());
  dialog.ServerNameDialog()->NameBox()->setText(server);
  QTest::mouseClick(dialog.ServerNameDialog()->OkButton(), Qt::LeftButton);
  QTest::keyClicks(dialog.UniqueNameBox(), "jdoe");
  // Set in one step, replacing whatever the box held.
  dialog.FileNameBox()->setText(path);
}

// The built-in deployment, mailing to `port` on loopback with time for a loaded machine.
DeploymentSettings LoopbackDeployment(int port) {
  DeploymentSettings deployment = DefaultDeploymentSettings();
  deployment.port = port;
  deployment.connectTimeoutSeconds = deployment.replyTimeoutSeconds = 20;
  return deployment;
}

// A source file in `folder`.
QString WriteSource(const QTemporaryDir& folder) {
  const QString path = folder.filePath("p1.asm");
  QFile source(path);
  // Written with bare LF line ends; the login test expects them to arrive as CRLF.
  if (source.open(QIODevice::WriteOnly)) source.write(".ORIG x3000\nHALT\n.END\n");
  return path;
}

}  // namespace

/// The whole program but its entry: the real dialog and worker, mailing to aiosmtpd on loopback.
class CarrowbyEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  // Guards the road of one student: a refused file, then the real submission and the end of the dialog.
  void submitsAFileThroughTheLoopbackServer() {
    SmtpCaptureServer server;
    std::string error;
    QVERIFY2(server.Start(&error), error.c_str());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("p3.asm");
    QFile source(path);
    QVERIFY(source.open(QIODevice::WriteOnly));
    // These lines already end in CRLF and must arrive unchanged, with no second CR added.
    source.write(".ORIG x3000\r\n.STRINGZ \"hi\"\r\nHALT\r\n.END\r\n");
    // Closing flushes the text to disk, so the worker finds the whole file when it opens it by
    // name.
    source.close();

    const DeploymentSettings deployment = LoopbackDeployment(server.Port());
    // While this object lives, message boxes and file questions are recorded or answered from its
    // lists and nothing waits for a person. It is never passed to the dialog, so it has to exist
    // before the first box could appear.
    platform::ScriptedDialogs dialogs;
    CSubmitDialog dialog(deployment, SubmitWorker);
    // Attached before the dialog is shown, so its count covers the dialog's whole life.
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    // Simulated typing depends on the window having the focus, so the test waits for that before
    // the first key.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QTest::keyClick(&dialog, Qt::Key_F1);
    QVERIFY(dialog.ServerNameDialog());
    dialog.ServerNameDialog()->NameBox()->setText("127.0.0.1");
    QTest::mouseClick(dialog.ServerNameDialog()->OkButton(), Qt::LeftButton);

    // Typed in mixed case on purpose: the envelope and the From line below must hold jdoe.
    QTest::keyClicks(dialog.UniqueNameBox(), "JDoe");
    QTest::mouseClick(dialog.DomainButton(1), Qt::LeftButton);
    // Indexes count from 0. The two choices come back in the subject, as "003 - Instructor 2" for
    // the discussion and "4ASM" for the program.
    dialog.DiscussionList()->setCurrentIndex(1);
    dialog.ProgramList()->setCurrentIndex(4);
    // No such file is created in the folder, so the submission must end at opening it. The session
    // count of 0 below shows that the server was never contacted.
    QTest::keyClicks(dialog.FileNameBox(), QDir(folder.path()).filePath("missing.asm"));
    QTest::mouseClick(dialog.SubmitButton(), Qt::LeftButton);
    // The wait keeps the event loop turning, which lets the worker's result reach the dialog; a
    // plain sleep here would block it.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.WorkerRunning(), kSubmitLimitMs);
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    QCOMPARE(dialogs.boxes[0].text, QString("Unable to open specified file."));
    QCOMPARE(dialogs.boxes[0].caption, QString("Submit error"));
    QVERIFY(dialog.SubmitButton()->isEnabled());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(server.SessionCount(), 0);

    // Queued before the click because the file question is answered at once from this list. The
    // answer has to replace the missing path left in the box by the first try.
    dialogs.fileAnswers.push_back(path);
    QTest::mouseClick(dialog.FindFileButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.SubmitButton(), Qt::LeftButton);
    // Success is awaited through the finished signal, since a delivered submission closes the
    // dialog, while a failed one leaves it open.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kSubmitLimitMs);
    QCOMPARE(finished[0][0].toInt(), 0);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialogs.boxes.size(), size_t(2));
    QCOMPARE(dialogs.boxes[1].text, QString(kSentText));
    QCOMPARE(dialogs.boxes[1].caption, QString("Submit complete"));

    QCOMPARE(server.MessageCount(), 1);
    QCOMPARE(server.Envelope(),
             "helo [127.0.0.1]\nfrom jdoe@eecs.example.edu\nto " + deployment.recipientMailbox + "\n");
    // Checked apart from the message because the temporary folder gives the path, and so the
    // subject, a new value on each run.
    QCOMPARE(server.Subject(), path.toStdString() + " -- 4ASM -- 003 - Instructor 2");
    // The subject, date and message id vary from run to run and are replaced by markers;
    // everything else is compared byte for byte, header order included.
    QCOMPARE(WithSubjectMarked(StableMailText(server.Message())),
             "To: " + deployment.recipientMailbox +
                 "\r\nSubject: <subject>\r\nFrom: jdoe@eecs.example.edu\r\nDate: <date>\r\n"
                 "Message-ID: <id>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
                 ".ORIG x3000\r\n.STRINGZ \"hi\"\r\nHALT\r\n.END\r\n");
  }

  // Guards the failure road through the real worker: the box names the step, the code and the
  // server tried, and the form stays open for another try.
  void showsSubmitFailedForARefusedPort() {
    // Lives to the end of the test, so the port stays refusing while the worker tries it.
    const RefusingLoopbackPort refusing;
    QVERIFY(refusing.Port() != 0);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const DeploymentSettings deployment = LoopbackDeployment(refusing.Port());
    platform::ScriptedDialogs dialogs;
    CSubmitDialog dialog(deployment, SubmitWorker);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    FillForm(dialog, "127.0.0.1", WriteSource(folder));
    QTest::mouseClick(dialog.SubmitButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.WorkerRunning(), kSubmitLimitMs);
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    // The number in brackets is the errno of the connect. It is taken from the macro because its
    // value differs between platforms, for example 111 on Linux and 61 on macOS.
    QCOMPARE(dialogs.boxes[0].text, QString(kFailedText) + "Unable to connect to server (" +
                                        QString::number(ECONNREFUSED) + ")\n\nServer: 127.0.0.1, port " +
                                        QString::number(refusing.Port()));
    QCOMPARE(dialogs.boxes[0].caption, QString("Submit failed"));
    QCOMPARE(dialogs.boxes[0].icon, platform::Icon::None);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.SubmitButton()->isEnabled());
    QCOMPARE(finished.count(), 0);
  }

  // Guards a deployment through a provider's submission port: STARTTLS and a login with the
  // password asked for at Submit; a wrong one refused with its own text, a right one delivered, and
  // the password in no box and no message.
  void logsInThroughStartTls() {
    TestCertificates certificates;
    std::string error;
    // The certificate files must exist before the server starts, as its options name them, and the
    // client is given the matching CA file below.
    QVERIFY2(certificates.Make(&error), error.c_str());
    SmtpCaptureServer server;
    CaptureServerOptions options;
    options.security = "starttls";
    options.certFile = certificates.CertFile();
    options.keyFile = certificates.KeyFile();
    // User and password joined by a colon. The user must equal what the client builds from the
    // form: jdoe plus the suffix @example.edu.
    options.login = "jdoe@example.edu:Tr0ub4dor";
    QVERIFY2(server.Start(options, &error), error.c_str());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    DeploymentSettings deployment = LoopbackDeployment(server.Port());
    deployment.security = MailSecurity::StartTls;
    deployment.caFile = certificates.CaFile();
    deployment.login = true;
    deployment.authUserSuffix = "@example.edu";
    platform::ScriptedDialogs dialogs;
    // Used up in order, one for each Submit: the first is refused, the second accepted.
    dialogs.passwordAnswers = {QString("wrong-one"), QString("Tr0ub4dor")};
    CSubmitDialog dialog(deployment, SubmitWorker);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    FillForm(dialog, "localhost", WriteSource(folder));

    QTest::mouseClick(dialog.SubmitButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.WorkerRunning(), kSubmitLimitMs);
    QCOMPARE(dialogs.passwordRequests.size(), size_t(1));
    QCOMPARE(dialogs.passwordRequests[0].caption, QString("Mail Server Login"));
    QCOMPARE(dialogs.passwordRequests[0].prompt,
             QString("Password of jdoe@example.edu for the mail server:"));
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    // The code is 0 because no system call failed; the reason is the server's reply, shown on the
    // last line.
    QCOMPARE(dialogs.boxes[0].text, QString(kFailedText) +
                                        "Server refused the login (0)\n\nServer: localhost, port " +
                                        QString::number(server.Port()) +
                                        "\nThe server said: 535 5.7.8 Authentication credentials invalid");
    QCOMPARE(server.MessageCount(), 0);

    QTest::mouseClick(dialog.SubmitButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kSubmitLimitMs);
    // A second request shows that the refused password was not used again for the new try.
    QCOMPARE(dialogs.passwordRequests.size(), size_t(2));
    QCOMPARE(dialogs.boxes.size(), size_t(2));
    QCOMPARE(dialogs.boxes[1].text, QString(kSentText));
    QCOMPARE(server.MessageCount(), 1);
    // The blank line ends the headers, so this compares the whole body, now with CRLF line ends.
    QVERIFY(server.Message().ends_with("\r\n\r\n.ORIG x3000\r\nHALT\r\n.END\r\n"));
    for (const auto& box : dialogs.boxes) {
      QVERIFY(!box.text.contains("Tr0ub4dor") && !box.text.contains("wrong-one"));
    }
    // The first password belongs to the first try and the second to the second, hence the numbers
    // 1 and 2.
    QVERIFY(server.RawBytes(1).find("wrong-one") == std::string::npos);
    QVERIFY(server.RawBytes(2).find("Tr0ub4dor") == std::string::npos);
  }

  // Guards the start with a bad settings file: a box that names the file and the line, and status 1
  // without the main dialog (whose exec would not return here).
  void refusesABadSettingsFile() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("carrowby.conf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# course\nport = 587\nsecurity = starttls\nauth = login\nprot = 25\n");
    file.close();
    platform::ScriptedDialogs dialogs;
    QCOMPARE(RunCarrowby(path.toStdString()), 1);
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    QCOMPARE(dialogs.boxes[0].text, path + ":5: unknown key prot");
    QCOMPARE(dialogs.boxes[0].caption, QString("Carrowby"));
    QCOMPARE(dialogs.boxes[0].icon, platform::Icon::Error);
  }
};

// Supplies main with a QApplication and runs each private slot as a test. The moc include below is
// needed because the Q_OBJECT class is defined in a source file, and linking would fail without
// its meta-object code.
QTEST_MAIN(CarrowbyEndToEndTest)
#include "carrowby_end_to_end_test.moc"
