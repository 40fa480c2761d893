#include "print_text.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs.h"

namespace {

// The small box that shows which page is printing; its Cancel ends the job.
class PrintStatusBox : public QDialog {
 public:
  PrintStatusBox(QWidget* owner, const QString& title, const QString& printerName) : QDialog(owner) {
    setObjectName("printStatusBox");
    setWindowTitle("Quarvel");
    // Only this box answers while the job runs, as the main window must not change the text under it.
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Printing", this));
    layout->addWidget(new QLabel(title, this));
    if (!printerName.isEmpty()) layout->addWidget(new QLabel("on the " + printerName, this));
    m_pPage = new QLabel(this);
    layout->addWidget(m_pPage);
    auto* cancel = new QPushButton("Cancel", this);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, [this] { m_bCancelled = true; });
  }

  void ShowPage(int page) {
    m_pPage->setText(QString("Page %1").arg(page));
    QApplication::processEvents();
  }

  bool IsCancelled() const { return m_bCancelled; }

 protected:
  // Closing the box asks for the same as its Cancel button.
  void reject() override { m_bCancelled = true; }

 private:
  QLabel* m_pPage = nullptr;
  bool m_bCancelled = false;
};

// The editor's font at its size in points, so that it prints as large as it shows.
QFont PrinterFont(const QFont& font, QPrinter& printer) {
  QFont scaled(font);
  if (scaled.pointSizeF() <= 0) scaled.setPointSizeF(QFontInfo(font).pointSizeF());
  return QFont(scaled, &printer);
}

}  // namespace

void ReportCouldNotStartPrintJob(QWidget* owner) {
  platform::CurrentDialogs().MessageBox(owner, "Could not start print job.", "Quarvel", platform::Buttons::Ok,
                                        platform::Icon::Warning);
}

QRect PrintMarginRect(int dpiX, int dpiY, int printableWidth, int printableHeight) {
  const int left = dpiX / 2, top = dpiY / 2;
  return QRect(left, top, printableWidth - dpiX / 2 - left, printableHeight - dpiY / 2 - top);
}

QString ExpandTabs(const QString& line) {
  QString expanded;
  expanded.reserve(line.size());
  for (QChar c : line) {
    if (c == '\t') {
      expanded.append(QString(kTabColumns - expanded.size() % kTabColumns, ' '));
    } else {
      expanded.append(c);
    }
  }
  return expanded;
}

QStringList WrapLines(const QString& text, const QFontMetricsF& metrics, qreal width) {
  static const QRegularExpression kLineBreak("\r\n|[\r\n\u2028\u2029]");
  QStringList sourceLines = text.split(kLineBreak);
  // A final line break ends the last line; it does not start one more.
  if (sourceLines.size() > 1 && sourceLines.back().isEmpty()) sourceLines.pop_back();

  QStringList printed;
  for (const QString& source : sourceLines) {
    const QString line = ExpandTabs(source);
    qsizetype start = 0;
    qreal x = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
      const qreal advance = metrics.horizontalAdvance(line[i]);
      // A character wider than the whole line still takes a line of its own rather than none.
      if (x + advance > width && i > start) {
        printed << line.mid(start, i - start);
        start = i;
        x = 0;
      }
      x += advance;
    }
    printed << line.mid(start);
  }
  return printed;
}

std::vector<QStringList> SplitPages(const QStringList& lines, int linesPerPage) {
  linesPerPage = std::max(linesPerPage, 1);
  std::vector<QStringList> pages;
  for (qsizetype first = 0; first < lines.size(); first += linesPerPage) {
    pages.push_back(lines.mid(first, linesPerPage));
  }
  if (pages.empty()) pages.emplace_back();
  return pages;
}

PrintOutcome PrintText(QPrinter& printer, const QString& text, const QFont& font, const QString& title,
                       QWidget* owner) {
  printer.setDocName(title);
  // The half inch is the only margin: Qt's default page margins would come before it. What the
  // printer cannot reach stays outside the printable area all the same.
  printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
  QPainter painter;
  if (!printer.isValid() || !painter.begin(&printer)) {
    ReportCouldNotStartPrintJob(owner);
    return PrintOutcome::Failed;
  }

  const QFont printerFont = PrinterFont(font, printer);
  painter.setFont(printerFont);
  const QFontMetricsF metrics(printerFont, &printer);
  const QRect area =
      PrintMarginRect(printer.logicalDpiX(), printer.logicalDpiY(), printer.width(), printer.height());
  const qreal lineHeight = std::max<qreal>(metrics.lineSpacing(), 1);
  const int linesPerPage = static_cast<int>(area.height() / lineHeight);
  const std::vector<QStringList> pages = SplitPages(WrapLines(text, metrics, area.width()), linesPerPage);

  int first = 1;
  int last = static_cast<int>(pages.size());
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = printer.fromPage();
    last = std::min(last, std::max(printer.toPage(), first));
  }

  PrintStatusBox status(owner, title, printer.printerName());
  status.show();
  bool anyPage = false;
  for (int page = first; page <= last; ++page) {
    status.ShowPage(page);
    if (status.IsCancelled()) {
      printer.abort();
      painter.end();
      return PrintOutcome::Cancelled;
    }
    if (anyPage && !printer.newPage()) {
      painter.end();
      ReportCouldNotStartPrintJob(owner);
      return PrintOutcome::Failed;
    }
    anyPage = true;
    qreal baseline = area.top() + metrics.ascent();
    for (const QString& line : pages[page - 1]) {
      painter.drawText(QPointF(area.left(), baseline), line);
      baseline += lineHeight;
    }
  }
  painter.end();
  return PrintOutcome::Printed;
}

PrintOutcome PrintWithDialog(QPrinter& printer, const QString& text, const QFont& font, const QString& title,
                             QWidget* owner) {
  printer.setPrintRange(QPrinter::AllPages);
  printer.setFromTo(0, 0);
  if (!platform::CurrentDialogs().Print(owner, printer)) return PrintOutcome::Cancelled;
  return PrintText(printer, text, font, title, owner);
}

void PrintSetup(QPrinter& printer, QWidget* owner) { platform::CurrentDialogs().PrintSetup(owner, printer); }
