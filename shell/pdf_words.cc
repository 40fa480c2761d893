/*
 * Reads a PDF back through the external pdftotext and pdfinfo programs and picks words, page size
 * and title out of their text output with regular expressions. Each reader starts its own process
 * and waits for it, so nothing is kept between calls. The margin check runs no process: it
 * compares word boxes already read with a rectangle in the same points.
 */
#include "pdf_words.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// An empty result also covers a program that did not start, so callers see it as text without a
// match.
QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

std::vector<PdfWord> ReadPdfWords(const QString& path) {
  // One expression matches both page tags and words, so the matches come in document order and
  // each word follows the tag of its page.
  static const QRegularExpression kElement(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  const QString html = Run("pdftotext", {"-bbox", path, "-"});
  std::vector<PdfWord> words;
  // The first page tag raises this to 0.
  int page = -1;
  for (const QRegularExpressionMatch& match : kElement.globalMatch(html)) {
    if (match.captured(0) == "<page ") {
      ++page;
      continue;
    }
    const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
    const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
    words.push_back({page, match.captured(5), QRectF(topLeft, bottomRight)});
  }
  return words;
}

QSizeF PdfPageSize(const QString& path) {
  static const QRegularExpression kSize("^Page size:\\s*([\\d.]+) x ([\\d.]+) pts",
                                        QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = kSize.match(Run("pdfinfo", {path}));
  // Without a match both captures are empty and convert to 0, giving a size of 0 by 0.
  return QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
}

QString PdfTitle(const QString& path) {
  static const QRegularExpression kTitle("^Title:\\s*(.*)$", QRegularExpression::MultilineOption);
  return kTitle.match(Run("pdfinfo", {path})).captured(1).trimmed();
}

QStringList MarginViolations(const std::vector<PdfWord>& words, const QRectF& printable, qreal margin) {
  // Device pixels and the PDF's own rounding may move a box by a hundredth of a point.
  constexpr qreal kSlack = 0.05;
  // With a margin of 36 each side moves inward by 35.95; right and bottom need the negative offset
  // for that.
  const QRectF allowed =
      printable.adjusted(margin - kSlack, margin - kSlack, kSlack - margin, kSlack - margin);
  QStringList violations;
  for (const PdfWord& word : words) {
    if (!allowed.contains(word.box)) {
      violations << QString("page %1 \"%2\" at %3,%4-%5,%6")
                        .arg(word.page + 1)
                        .arg(word.text)
                        .arg(word.box.left())
                        .arg(word.box.top())
                        .arg(word.box.right())
                        .arg(word.box.bottom());
    }
  }
  return violations;
}
