#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

/// One word of a PDF as pdftotext places it: its page (from 0) and its box in points from the top left.
struct PdfWord {
  int page = 0;
  QString text;
  QRectF box;
};

/// The words of the PDF at `path` in reading order, from `pdftotext -bbox`; empty when it cannot be read.
std::vector<PdfWord> ReadPdfWords(const QString& path);

/// The size of the first page of the PDF at `path`, in points.
QSizeF PdfPageSize(const QString& path);

/// The document title recorded in the PDF at `path`.
QString PdfTitle(const QString& path);

/// The words that come closer than `margin` points to the edge of `printable` (in points on the page).
QStringList MarginViolations(const std::vector<PdfWord>& words, const QRectF& printable, qreal margin);
