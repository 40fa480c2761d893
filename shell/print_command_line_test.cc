/*
 * Checks the parsing of print switches against a table of command lines, and the refusal of
 * printers that do not exist. Qt Test runs parse once for each row that parse_data adds, handing
 * over the columns by name. The printer test depends on the machine, since its last check applies
 * only where no default printer is set.
 */
#include "print_command_line.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QtTest>

// Lets the optional travel through a test column; the macro has to stand outside any namespace or
// class and ahead of the first use.
Q_DECLARE_METATYPE(std::optional<PrintRequest>)

class PrintCommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<std::optional<PrintRequest>>("expected");
    using R = std::optional<PrintRequest>;
    // R() holds no request at all, unlike the "/p alone" row, which expects a request with an
    // empty path.
    QTest::newRow("no arguments") << QStringList() << R();
    QTest::newRow("a file to open") << QStringList({"prog.asm"}) << R();
    QTest::newRow("/p") << QStringList({"/p", "prog.asm"}) << R(PrintRequest{"prog.asm", false, ""});
    QTest::newRow("/P") << QStringList({"/P", "prog.asm"}) << R(PrintRequest{"prog.asm", false, ""});
    QTest::newRow("/pt") << QStringList({"/pt", "prog.asm", "Laser", "drv", "lpt1"})
                         << R(PrintRequest{"prog.asm", true, "Laser"});
    QTest::newRow("/pt short") << QStringList({"/pt", "prog.asm"}) << R(PrintRequest{"prog.asm", true, ""});
    QTest::newRow("--print") << QStringList({"--print", "prog.asm"}) << R(PrintRequest{"prog.asm", false, ""});
    QTest::newRow("--print-to") << QStringList({"--print-to", "Laser", "prog.asm"})
                                << R(PrintRequest{"prog.asm", true, "Laser"});
    QTest::newRow("/p alone") << QStringList({"/p"}) << R(PrintRequest{"", false, ""});
  }
  // Guards the printer and file operands of the two forms being swapped.
  void parse() {
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<PrintRequest>, expected);
    const std::optional<PrintRequest> parsed = ParsePrintSwitches(arguments);
    // Comes first because a failed QCOMPARE leaves the function, so the expected value is
    // dereferenced only when it exists.
    QCOMPARE(parsed.has_value(), expected.has_value());
    if (parsed) {
      QCOMPARE(parsed->path, expected->path);
      QCOMPARE(parsed->bNamedPrinter, expected->bNamedPrinter);
      QCOMPARE(parsed->printerName, expected->printerName);
    }
  }

  // Guards a printer that is not installed being replaced by some other printer.
  void missingPrinterIsRefused() {
    QPrinter printer;
    const QString before = printer.printerName();
    QVERIFY(!SelectPrinter(printer, PrintRequest{"prog.asm", true, "No Such Printer 42"}));
    // An empty name with bNamedPrinter set must fail too, not fall back on the default printer.
    QVERIFY(!SelectPrinter(printer, PrintRequest{"prog.asm", true, ""}));
    QCOMPARE(printer.printerName(), before);
    if (QPrinterInfo::defaultPrinter().isNull()) QVERIFY(!SelectPrinter(printer, PrintRequest{"prog.asm", false, ""}));
  }
};

QTEST_MAIN(PrintCommandLineTest)
#include "print_command_line_test.moc"
