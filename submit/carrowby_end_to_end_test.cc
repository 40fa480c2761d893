#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "scripted_dialogs.h"
#include "smtp_capture_server.h"
#include "stable_mail_text.h"
#include "submit_dialog.h"

namespace {

constexpr char kSentText[] =
    "Your project has been sent.\nCHECK YOUR EMAIL to verify that the project was received correctly.\n"
    "If you do not receive a response with the next few hours, contact your GSI.";
constexpr int kSubmitLimitMs = 30000;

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
    source.write(".ORIG x3000\r\n.STRINGZ \"hi\"\r\nHALT\r\n.END\r\n");
    source.close();

    DeploymentSettings deployment = DefaultDeploymentSettings();
    deployment.port = server.Port();
    deployment.connectTimeoutSeconds = deployment.replyTimeoutSeconds = 20;
    platform::ScriptedDialogs dialogs;
    CSubmitDialog dialog(deployment, SubmitWorker);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QTest::keyClick(&dialog, Qt::Key_F1);
    QVERIFY(dialog.ServerNameDialog());
    dialog.ServerNameDialog()->NameBox()->setText("127.0.0.1");
    QTest::mouseClick(dialog.ServerNameDialog()->OkButton(), Qt::LeftButton);

    QTest::keyClicks(dialog.UniqueNameBox(), "JDoe");
    QTest::mouseClick(dialog.DomainButton(1), Qt::LeftButton);
    dialog.DiscussionList()->setCurrentIndex(1);
    dialog.ProgramList()->setCurrentIndex(4);
    QTest::keyClicks(dialog.FileNameBox(), QDir(folder.path()).filePath("missing.asm"));
    QTest::mouseClick(dialog.SubmitButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.WorkerRunning(), kSubmitLimitMs);
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    QCOMPARE(dialogs.boxes[0].text, QString("Unable to open specified file."));
    QCOMPARE(dialogs.boxes[0].caption, QString("Submit error"));
    QVERIFY(dialog.SubmitButton()->isEnabled());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(server.SessionCount(), 0);

    dialogs.fileAnswers.push_back(path);
    QTest::mouseClick(dialog.FindFileButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.SubmitButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kSubmitLimitMs);
    QCOMPARE(finished[0][0].toInt(), 0);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialogs.boxes.size(), size_t(2));
    QCOMPARE(dialogs.boxes[1].text, QString(kSentText));
    QCOMPARE(dialogs.boxes[1].caption, QString("Submit complete"));

    QCOMPARE(server.MessageCount(), 1);
    QCOMPARE(server.Envelope(),
             "helo [127.0.0.1]\nfrom jdoe@eecs.example.edu\nto " + deployment.recipientMailbox + "\n");
    QCOMPARE(StableMailText(server.Message()),
             "To: " + deployment.recipientMailbox + "\r\nSubject:" + path.toStdString() +
                 " -- 4ASM -- 003 - Instructor 2\r\nFrom: jdoe@eecs.example.edu\r\nDate: <date>\r\n"
                 "Message-ID: <id>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
                 ".ORIG x3000\r\n.STRINGZ \"hi\"\r\nHALT\r\n.END\r\n");
  }
};

QTEST_MAIN(CarrowbyEndToEndTest)
#include "carrowby_end_to_end_test.moc"
