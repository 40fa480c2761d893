/*
 * Checks how ParseCommandLine sorts command lines into print, print-to, open and error commands,
 * and that choosing a printer fails when there is none to choose. The rows of parse_data feed
 * parse, which compares the command, the file and the printer. Rows that expect an error still
 * state which operands were stored before it was found.
 */
#include <QPrinter>
#include <QPrinterInfo>
#include <QtTest>

#include "command_line.h"
#include "printer_choice.h"

class PrintSwitchesTest : public QObject {
  Q_OBJECT

 private slots:
  void parse_data() {
    QTest::addColumn<QStringList>("arguments");
    // The enumerators are stored as int, and the rows convert them with int{} because the streamed
    // type has to match the column type exactly.
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("printer");
    QTest::newRow("/p") << QStringList({"/p", "prog.asm"}) << int{CCommandLineInfo::FilePrint} << "prog.asm"
                        << "";
    QTest::newRow("/P") << QStringList({"/P", "prog.asm"}) << int{CCommandLineInfo::FilePrint} << "prog.asm"
                        << "";
    QTest::newRow("--print") << QStringList({"--print", "prog.asm"}) << int{CCommandLineInfo::FilePrint}
                             << "prog.asm"
                             << "";
    QTest::newRow("/pt") << QStringList({"/pt", "prog.asm", "Laser", "drv", "lpt1"})
                         << int{CCommandLineInfo::FilePrintTo} << "prog.asm"
                         << "Laser";
    QTest::newRow("--print-to") << QStringList({"--print-to", "Laser", "prog.asm"})
                                << int{CCommandLineInfo::FilePrintTo} << "prog.asm"
                                << "Laser";
    QTest::newRow("/p alone") << QStringList({"/p"}) << int{CCommandLineInfo::Error} << ""
                              << "";
    // Two operands are too few for this form, while the "/pt" row above passes with four; file and
    // printer are still filled in.
    QTest::newRow("/pt short") << QStringList({"/pt", "prog.asm", "Laser"}) << int{CCommandLineInfo::Error}
                               << "prog.asm"
                               << "Laser";
    // A second file makes the command an error, yet the first one stays as the file name.
    QTest::newRow("--print two files")
        << QStringList({"--print", "a.asm", "b.asm"}) << int{CCommandLineInfo::Error} << "a.asm"
        << "";
    QTest::newRow("a file to open") << QStringList({"prog.asm"}) << int{CCommandLineInfo::FileOpen}
                                    << "prog.asm"
                                    << "";
  }
  // Guards the printer and file operands of the two forms being swapped, and "/p" taken for a file.
  void parse() {
    QFETCH(QStringList, arguments);
    QFETCH(int, command);
    QFETCH(QString, file);
    QFETCH(QString, printer);
    const CCommandLineInfo info = ParseCommandLine(arguments);
    QCOMPARE(int{info.m_nShellCommand}, command);
    QCOMPARE(info.m_strFileName, file);
    QCOMPARE(info.m_strPrinterName, printer);
  }

  // Guards a printer that is not installed being replaced by some other printer.
  void missingPrinterIsRefused() {
    QPrinter printer;
    const QString before = printer.printerName();
    QVERIFY(!SelectNamedPrinter(printer, "No Such Printer 42"));
    // An empty name counts as a printer that does not exist, not as a request for the default one.
    QVERIFY(!SelectNamedPrinter(printer, ""));
    QCOMPARE(printer.printerName(), before);
    // The checks above have already run by now; only the last one needs a machine without a
    // default printer, and the skip marks the test as skipped rather than passed.
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer to fall back on");
    QVERIFY(!SelectDefaultPrinter(printer));
  }
};

QTEST_MAIN(PrintSwitchesTest)
#include "print_switches_test.moc"
