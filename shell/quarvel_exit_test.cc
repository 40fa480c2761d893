/*
 * Checks the command-line answers of the built program by running it as a child process. Each test
 * passes arguments to one helper, which returns the exit code and both output streams, and
 * compares them with what is expected. The rejected command lines come from a data table, one run
 * per row.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

// The real quarvel program as a script starts it: its exit status and what it prints before any
// window exists, with no display at all.
class QuarvelExitTest : public QObject {
  Q_OBJECT

  struct Run {
    // Stays -1 when the program can't start, crashes or times out, so a comparison with 0 or 2
    // fails.
    int status = -1;
    QByteArray out, err;
  };

  static Run Quarvel(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited QT_QPA_PLATFORM such as offscreen would let a GUI start without a display and
    // hide that the program needs one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUARVEL_PATH), arguments);
    Run run;
    // waitForFinished() is also false if the process never started; one still running after 30
    // seconds is killed when `process` is destroyed.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
  }

 private slots:
  void answersWithoutDisplay() {
    const Run help = Quarvel({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.startsWith("Usage: quarvel [FILE]\n"), help.out.constData());
    QCOMPARE(help.err, QByteArray());
    const Run version = Quarvel({"--version"});
    QCOMPARE(version.status, 0);
    QVERIFY2(version.out.startsWith("Quarvel v1.00"), version.out.constData());
    QCOMPARE(version.err, QByteArray());
  }

  void wrongCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("unknown option") << QStringList({"--bogus"}) << QByteArray("unknown option: --bogus");
    // The reason names the second file, the first one too many.
    QTest::newRow("two files") << QStringList({"a.asm", "b.asm"})
                               << QByteArray("more than one file given: b.asm");
    QTest::newRow("--print without file")
        << QStringList({"--print"}) << QByteArray("--print takes 1 argument(s)");
    QTest::newRow("--print-to without file")
        << QStringList({"--print-to", "P"}) << QByteArray("--print-to takes 2 argument(s)");
    QTest::newRow("/pt short") << QStringList({"/pt", "a.asm", "P"}) << QByteArray("/pt takes 4 argument(s)");
  }
  // Status 2, nothing on stdout, and on stderr the reason and then the usage that --help prints.
  void wrongCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reason);
    // Taken from a live run, so the usage text isn't duplicated here. For --bogus, stderr must be
    // "quarvel: unknown option: --bogus", a newline, then this text.
    const QByteArray usage = Quarvel({"--help"}).out;
    const Run run = Quarvel(arguments);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, "quarvel: " + reason + "\n" + usage);
  }
};

// Creates a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(QuarvelExitTest)
#include "quarvel_exit_test.moc"
