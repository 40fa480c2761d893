/*
 * Runs printing through the application and, for jobs that succeed, reads the words, title or page
 * size back from a PDF file. The scripted dialogs answer in place of the user and count how often
 * they were asked. Every test builds its own application, while the temporary folder is shared, so
 * files of one name overwrite each other.
 */
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "command_ids.h"
#include "pdf_words.h"
#include "quarvel_fixture.h"

namespace {

QStringList Texts(const std::vector<PdfWord>& words) {
  QStringList texts;
  for (const PdfWord& word : words) texts << word.text;
  return texts;
}

}  // namespace

class PrintingTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;

  // Answers the print dialog by printing into `pdf`.
  static void PrintInto(platform::ScriptedDialogs& dialogs, const QString& pdf) {
    // The lambda runs only when a print command asks, so it holds its own copy of the path.
    dialogs.printAnswer = [pdf](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    };
  }

  // An empty result means the file could not be opened or was written short; otherwise the QFile
  // closes on return, so the bytes are written out before the path is used.
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
  }

 private slots:
  void fromEitherPane_data() {
    QTest::addColumn<bool>("fromPane");
    QTest::newRow("editor active") << false;
    QTest::newRow("message pane active") << true;
  }
  // Guards Print from the message pane printing the messages, and printing saving the text.
  void fromEitherPane() {
    QFETCH(bool, fromPane);
    QuarvelFixture q;
    QVERIFY(q.Start());
    q.Type("ADD R1, R1, #1\nHALT\n");
    q.pane()->AddMessage(0, "Starting Pass 1...");
    const QString pdf = m_dir.filePath(fromPane ? "pane.pdf" : "editor.pdf");
    PrintInto(q.dialogs, pdf);
    q.Press(fromPane ? static_cast<QWidget*>(q.pane()) : q.editor(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(q.dialogs.printCalls, 1);
    // None of the pane's words, such as Starting or Pass, may appear, whichever widget got the
    // key.
    QCOMPARE(Texts(ReadPdfWords(pdf)), QStringList({"ADD", "R1,", "R1,", "#1", "HALT"}));
    QCOMPARE(PdfTitle(pdf), "Untitled");
    QVERIFY(q.doc()->IsModified());
    QVERIFY(q.dialogs.saveRequests.empty());
  }

  // Guards Print running on an empty text, from the key or the menu.
  void disabledWithEmptyEditor() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    QVERIFY(!q.app->Router().Update(ID_FILE_PRINT).enabled);
    q.Press(q.editor(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(!q.app->Router().Execute(ID_FILE_PRINT));
    QCOMPARE(q.dialogs.printCalls, 0);
    // One character is enough to turn the command on, so the empty text was what had kept it off.
    q.Type("x");
    QVERIFY(q.app->Router().Update(ID_FILE_PRINT).enabled);
  }

  // Guards Print Setup's choice being lost before the next job.
  void setupServesLaterJobs() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    q.Type("HALT\n");
    q.dialogs.printSetupAnswer = [](QPrinter& printer) {
      printer.setPageOrientation(QPageLayout::Landscape);
      return true;
    };
    QVERIFY(q.app->Router().Execute(ID_FILE_PRINT_SETUP));
    QCOMPARE(q.dialogs.printSetupCalls, 1);
    const QString pdf = m_dir.filePath("landscape.pdf");
    // This answer sets only the format and the file name, so a landscape page can come only from
    // the setup choice above.
    PrintInto(q.dialogs, pdf);
    QVERIFY(q.app->Router().Execute(ID_FILE_PRINT));
    const std::vector<PdfWord> words = ReadPdfWords(pdf);
    QCOMPARE(Texts(words), QStringList({"HALT"}));
    QVERIFY(PdfPageSize(pdf).width() > PdfPageSize(pdf).height());
  }

  // Guards the command line's print run asking for a dialog, or printing something else.
  void printFileWithoutDialog() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString source = WriteFile("prog.asm", ".ORIG x3000\r\n\tHALT\r\n.END\r\n");
    const QString pdf = m_dir.filePath("file.pdf");
    // No dialog will set the output here, so it goes on the document's printer, the one PrintFile
    // uses.
    q.doc()->Printer().setOutputFormat(QPrinter::PdfFormat);
    q.doc()->Printer().setOutputFileName(pdf);
    QVERIFY(q.app->PrintFile(source));
    QCOMPARE(q.dialogs.printCalls, 0);
    QCOMPARE(Texts(ReadPdfWords(pdf)), QStringList({".ORIG", "x3000", "HALT", ".END"}));
    QCOMPARE(PdfTitle(pdf), "prog.asm");
  }

  void switchWithoutPrinter_data() {
    QTest::addColumn<QStringList>("arguments");
    // The switches order their arguments differently: --print-to takes the printer first, /pt the
    // file first.
    QTest::newRow("--print-to") << QStringList({"--print-to", "No Such Printer 42", "prog.asm"});
    QTest::newRow("/pt") << QStringList({"/pt", "prog.asm", "No Such Printer 42", "winspool", "LPT1:"});
    QTest::newRow("--print") << QStringList({"--print", "prog.asm"});
  }
  // Guards a print switch whose printer cannot be reached ending the program as a success.
  void switchWithoutPrinter() {
    QFETCH(QStringList, arguments);
    // With a default printer, --print would reach it and send a real job.
    if (arguments[0] == "--print" && !QPrinterInfo::defaultPrinter().isNull()) {
      QSKIP("this machine has a default printer");
    }
    WriteFile("prog.asm", "HALT\n");
    for (QString& argument : arguments) {
      if (argument == "prog.asm") argument = m_dir.filePath(argument);
    }
    platform::ScriptedDialogs dialogs;
    CQuarvelApp app;
    QVERIFY(!app.InitInstance(ParseCommandLine(arguments)));
    // InitInstance returns false after a successful print run too, so the exit code is what shows
    // the failure.
    QCOMPARE(app.ExitCode(), 1);
    QCOMPARE(dialogs.boxes.size(), size_t{1});
    QCOMPARE(dialogs.boxes[0].text, "Could not start print job.");
    QCOMPARE(dialogs.boxes[0].caption, "Quarvel");
    // The frame exists by now, but a print run returns before show().
    QVERIFY(!app.GetMainFrame()->isVisible());
  }
};

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
