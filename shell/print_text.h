#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class QFont;
class QFontMetricsF;
class QPrinter;
class QWidget;

/// The drawing rectangle of a printed page: half an inch inside the printable area on every side,
/// in the printer's pixels, each half inch rounded down.
QRect PrintMarginRect(int dpiX, int dpiY, int printableWidth, int printableHeight);

/// Tab stops, in the editor and on paper alike, stand every this many columns.
constexpr int kTabColumns = 8;

/// `line` with every tab replaced by the blanks that reach the next column that is a multiple of 8.
QString ExpandTabs(const QString& line);

/// The printed lines of `text`: one per source line, tabs expanded, and a line wider than `width`
/// continued on as many further lines as it needs, broken at the character that would cross it.
QStringList WrapLines(const QString& text, const QFontMetricsF& metrics, qreal width);

/// The printed lines cut into pages of `linesPerPage` (at least 1); an empty text gives one empty page.
std::vector<QStringList> SplitPages(const QStringList& lines, int linesPerPage);

/// The box of a printer that refuses the job: "Could not start print job.", caption "Quarvel".
void ReportCouldNotStartPrintJob(QWidget* owner);

enum class PrintOutcome { Printed, Cancelled, Failed };

/// Prints `text` on `printer` as the job `title`, in `font` scaled to the printer, page after page
/// between the margins of PrintMarginRect, honouring the printer's page range. A status box owned by
/// `owner` shows the progress and its Cancel ends the job quietly. When the printer refuses the job,
/// reports "Could not start print job." and gives Failed.
PrintOutcome PrintText(QPrinter& printer, const QString& text, const QFont& font, const QString& title,
                       QWidget* owner);

/// The Print command: the print dialog on `printer` (its page range reset to all pages), then the job.
/// Cancel in the dialog prints nothing.
PrintOutcome PrintWithDialog(QPrinter& printer, const QString& text, const QFont& font, const QString& title,
                             QWidget* owner);

/// The Print Setup command: the page and printer setup dialog on `printer`, kept for the later jobs.
void PrintSetup(QPrinter& printer, QWidget* owner);
