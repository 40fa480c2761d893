#include "print_text.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "pdf_words.h"
#include "scripted_dialogs.h"

class PrintTextTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;
  QFont m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  // Prints through the scripted print dialog into `pdf`, optionally narrowing the page range.
  PrintOutcome PrintToPdf(const QString& text, const QString& pdf, int fromPage = 0, int toPage = 0) {
    platform::ScriptedDialogs dialogs;
    dialogs.printAnswer = [&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      if (fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(fromPage, toPage);
      }
      return true;
    };
    QPrinter printer(QPrinter::HighResolution);
    const PrintOutcome outcome = PrintWithDialog(printer, text, m_font, "prog.asm", nullptr);
    m_printable = printer.pageLayout().paintRect(QPageLayout::Point);
    if (!dialogs.boxes.empty()) m_boxText = dialogs.boxes.front().text;
    return outcome;
  }

  QRectF m_printable;
  QString m_boxText;

 private slots:
  void marginRect_data() {
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("600 dpi") << 600 << 600 << QRect(300, 300, 5100 - 600, 6600 - 600);
    QTest::newRow("odd dpi drops the half") << 301 << 203 << QRect(150, 101, 5100 - 300, 6600 - 202);
  }
  // Guards margins measured from the paper instead of the printable area, or rounded up.
  void marginRect() {
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(QRect, expected);
    QCOMPARE(PrintMarginRect(dpiX, dpiY, 5100, 6600), expected);
  }

  void expandTabs_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("leading") << "\tADD"
                             << "        ADD";
    QTest::newRow("after text") << "abc\td"
                                << "abc     d";
    QTest::newRow("at a stop") << "12345678\tx"
                               << "12345678        x";
    QTest::newRow("two") << "a\t\tb" << QString("a") + QString(15, ' ') + "b";
    QTest::newRow("none") << "LD R1, X"
                          << "LD R1, X";
  }
  // Guards tabs that jump a fixed 8 blanks instead of reaching the next 8-column stop.
  void expandTabs() {
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(ExpandTabs(line), expected);
  }

  // Guards a long line cut off at the margin, and a final line break printing an extra blank line.
  void wrapLines() {
    const QFontMetricsF metrics(m_font);
    const qreal width = metrics.horizontalAdvance('x') * 10.5;
    QCOMPARE(WrapLines("0123456789ABCDEFGHIJ01234\r\nshort\n\n", metrics, width),
             QStringList({"0123456789", "ABCDEFGHIJ", "01234", "short", ""}));
    QCOMPARE(WrapLines("\tTAB", metrics, width), QStringList({"        TA", "B"}));
    QCOMPARE(WrapLines("", metrics, width), QStringList({""}));
  }

  void splitPages() {
    QCOMPARE(SplitPages({"a", "b", "c"}, 2), std::vector<QStringList>({{"a", "b"}, {"c"}}));
    QCOMPARE(SplitPages({}, 2).size(), size_t{1});
  }

  // Guards glyphs printed in the margins and a long line running off the page.
  void printsBetweenMarginsAndWraps() {
    const QString longLine = QString("abcdefghij").repeated(40);
    QString text = "\tTAB\n123456789\n" + longLine + "\n";
    for (int i = 1; i <= 150; ++i) text += QString("line%1\n").arg(i);
    const QString pdf = m_dir.filePath("margins.pdf");
    QCOMPARE(PrintToPdf(text, pdf), PrintOutcome::Printed);
    QVERIFY(m_boxText.isEmpty());

    const std::vector<PdfWord> words = ReadPdfWords(pdf);
    QVERIFY(!words.empty());
    const int pages = words.back().page + 1;
    QVERIFY2(pages >= 2, "150 lines fit on one page");
    const QStringList violations = MarginViolations(words, m_printable, 36.0);
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join('\n')));

    // The long line comes back whole, spread over several printed lines.
    static const QRegularExpression kLongLinePiece("^[a-j]+$");
    QString joined;
    int pieces = 0;
    qreal widest = 0;
    qreal tabX = -1, nineX = -1;
    for (const PdfWord& word : words) {
      if (word.text == "TAB") tabX = word.box.left();
      if (word.text == "123456789") nineX = word.box.left() + word.box.width() * 8 / 9;
      if (kLongLinePiece.match(word.text).hasMatch()) {
        joined += word.text;
        ++pieces;
        widest = std::max(widest, word.box.width());
      }
    }
    QCOMPARE(joined, longLine);
    QVERIFY(pieces >= 2);
    // The break comes at the margin, not some characters before it.
    const qreal textWidth = m_printable.width() - 72;
    const qreal charWidth = widest * pieces / joined.size();
    QVERIFY2(widest > textWidth - 2 * charWidth, qPrintable(QString::number(widest)));
    // A tab reaches column 8, where the ninth character of the next line stands.
    QVERIFY2(qAbs(tabX - nineX) < 1.0, qPrintable(QString("%1 vs %2").arg(tabX).arg(nineX)));

    // Every line arrives once and in order across the pages.
    QStringList numbered;
    for (const PdfWord& word : words) {
      if (word.text.startsWith("line")) numbered << word.text;
    }
    QCOMPARE(numbered.size(), 150);
    QCOMPARE(numbered.front(), "line1");
    QCOMPARE(numbered.back(), "line150");
    QCOMPARE(PdfTitle(pdf), "prog.asm");

    // The editor's font keeps its size in points on paper, not its size in screen pixels.
    const qreal points = QFontInfo(m_font).pointSizeF();
    const qreal height = words.front().box.height();
    QVERIFY2(height > points * 0.8 && height < points * 2, qPrintable(QString("%1 pt high").arg(height)));
  }

  // Guards Qt's own page margins coming before the half inch: measured from the paper's edges, the text
  // starts half an inch in at the left and top, and ends no nearer than that at the right and bottom.
  void halfInchFromThePaperEdges() {
    QString text = QString(400, 'M') + "\n";
    for (int i = 0; i < 200; ++i) text += "MMMM\n";
    const QString pdf = m_dir.filePath("paper.pdf");
    QCOMPARE(PrintToPdf(text, pdf), PrintOutcome::Printed);
    const QSizeF paper = PdfPageSize(pdf);
    QRectF inked;
    qreal charWidth = 0, lineHeight = 0, lastTop = -1;
    for (const PdfWord& word : ReadPdfWords(pdf)) {
      if (word.page != 0) continue;
      inked = inked.isNull() ? word.box : inked.united(word.box);
      if (word.text == "MMMM") charWidth = word.box.width() / 4;
      if (lastTop >= 0) lineHeight = word.box.top() - lastTop;
      lastTop = word.box.top();
    }
    QVERIFY(charWidth > 0 && lineHeight > 0);
    const QString sides = QString("left %1, top %2, right %3, bottom %4 pt")
                              .arg(inked.left())
                              .arg(inked.top())
                              .arg(paper.width() - inked.right())
                              .arg(paper.height() - inked.bottom());
    QVERIFY2(qAbs(inked.left() - 36) <= 1, qPrintable(sides));
    QVERIFY2(qAbs(inked.top() - 36) <= 1, qPrintable(sides));
    QVERIFY2(paper.width() - inked.right() >= 35 && paper.width() - inked.right() <= 36 + charWidth,
             qPrintable(sides));
    QVERIFY2(paper.height() - inked.bottom() >= 35 && paper.height() - inked.bottom() <= 36 + lineHeight,
             qPrintable(sides));
  }

  // Guards a page range that prints from the start of the text instead of the requested page.
  void honoursPageRange() {
    QString text;
    for (int i = 1; i <= 300; ++i) text += QString("line%1\n").arg(i);
    const QString all = m_dir.filePath("all.pdf");
    const QString second = m_dir.filePath("second.pdf");
    QCOMPARE(PrintToPdf(text, all), PrintOutcome::Printed);
    QCOMPARE(PrintToPdf(text, second, 2, 2), PrintOutcome::Printed);
    QStringList onSecondPage, printed;
    for (const PdfWord& word : ReadPdfWords(all)) {
      if (word.page == 1) onSecondPage << word.text;
    }
    for (const PdfWord& word : ReadPdfWords(second)) {
      QCOMPARE(word.page, 0);
      printed << word.text;
    }
    QVERIFY(!printed.isEmpty());
    QCOMPARE(printed, onSecondPage);
  }

  // Guards a printer that cannot print being taken for a finished job.
  void refusedJobSaysSo() {
    platform::ScriptedDialogs dialogs;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath("no-such-folder/out.pdf"));
    QCOMPARE(PrintText(printer, "text", m_font, "prog.asm", nullptr), PrintOutcome::Failed);
    QCOMPARE(dialogs.boxes.size(), size_t{1});
    QCOMPARE(dialogs.boxes[0].text, "Could not start print job.");
    QCOMPARE(dialogs.boxes[0].caption, "Quarvel");
    QCOMPARE(dialogs.boxes[0].buttons, platform::Buttons::Ok);
  }

  // Guards a cancelled print dialog still printing, or saying something.
  void cancelInDialogPrintsNothing() {
    platform::ScriptedDialogs dialogs;
    QPrinter printer(QPrinter::HighResolution);
    QCOMPARE(PrintWithDialog(printer, "text", m_font, "prog.asm", nullptr), PrintOutcome::Cancelled);
    QCOMPARE(dialogs.printCalls, 1);
    QVERIFY(dialogs.boxes.empty());
  }

  // Guards a status box whose Cancel does not stop the job, or stops it with a message.
  void cancelInStatusBoxStopsQuietly() {
    platform::ScriptedDialogs dialogs;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath("cancelled.pdf"));
    bool clicked = false;
    QTimer::singleShot(0, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != "printStatusBox" || !widget->isVisible()) continue;
        for (QPushButton* button : widget->findChildren<QPushButton*>()) {
          if (button->text() == "Cancel") {
            button->click();
            clicked = true;
          }
        }
      }
    });
    QCOMPARE(PrintText(printer, "text\nmore", m_font, "prog.asm", nullptr), PrintOutcome::Cancelled);
    QVERIFY(clicked);
    QVERIFY(dialogs.boxes.empty());
  }

  // Guards the setup dialog working on a printer other than the one the jobs use.
  void printSetupUsesTheGivenPrinter() {
    platform::ScriptedDialogs dialogs;
    dialogs.printSetupAnswer = [](QPrinter& printer) {
      printer.setPageOrientation(QPageLayout::Landscape);
      return true;
    };
    QPrinter printer(QPrinter::HighResolution);
    PrintSetup(printer, nullptr);
    QCOMPARE(dialogs.printSetupCalls, 1);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
  }
};

QTEST_MAIN(PrintTextTest)
#include "print_text_test.moc"
