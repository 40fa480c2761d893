/*
 * Paints small icons in code with QPainter, so no image files are loaded. A command id selects
 * shapes laid out on a grid 16 pixels wide and 15 high, with helpers for the motifs that several
 * images share. Shapes cover one another in call order, and pen and brush stay on the painter
 * until changed, so the order of calls matters. The program icon is instead scaled from its size
 * and painted at three sizes.
 */
#include "toolbar_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

#include "command_ids.h"

namespace {

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kShade(128, 128, 128);
const QColor kFolder(255, 255, 0);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);

// The polygon closes itself and cuts the top right corner by 4 pixels; the two lines then draw the
// fold, so w and h must exceed 4. Both far edges are included: x 3 and w 10 cover columns 3 to 13.
void Page(QPainter& p, int x, int y, int w, int h) {
  QPolygon outline;
  outline << QPoint(x, y) << QPoint(x + w - 4, y) << QPoint(x + w, y + 4) << QPoint(x + w, y + h)
          << QPoint(x, y + h);
  p.setPen(kInk);
  p.setBrush(kPaper);
  p.drawPolygon(outline);
  p.drawLine(x + w - 4, y, x + w - 4, y + 4);
  p.drawLine(x + w - 4, y + 4, x + w, y + 4);
}

// Rows lie 2 apart, so y 4 and count 3 give rows 4, 6 and 8. The grey pen stays set for whatever
// is drawn next.
void Lines(QPainter& p, int x, int y, int w, int count) {
  p.setPen(kShade);
  for (int i = 0; i < count; ++i) p.drawLine(x, y + 2 * i, x + w, y + 2 * i);
}

// The translate images: a letter or word above an arrow pointing right.
void ArrowWith(QPainter& p, const QString& label, int pixelSize) {
  QFont font(QStringLiteral("Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(true);
  p.setFont(font);
  p.setPen(kNavy);
  p.drawText(QRect(0, 0, 16, 9), Qt::AlignCenter, label);
  p.setPen(QPen(kInk, 1));
  p.drawLine(1, 12, 13, 12);
  p.setBrush(kInk);
  QPolygon head;
  head << QPoint(11, 9) << QPoint(15, 12) << QPoint(11, 15);
  p.drawPolygon(head);
}

void Draw(QPainter& p, int id) {
  switch (id) {
    case ID_FILE_NEW:
      Page(p, 3, 1, 10, 13);
      break;
    case ID_FILE_OPEN: {
      p.setPen(kInk);
      p.setBrush(kFolder);
      p.drawRect(1, 4, 10, 9);
      p.drawRect(1, 3, 4, 1);
      QPolygon flap;
      flap << QPoint(3, 8) << QPoint(14, 8) << QPoint(11, 13) << QPoint(1, 13);
      p.setBrush(QColor(192, 192, 0));
      p.drawPolygon(flap);
      // Angles are in sixteenths of a degree, so this is the upper half of a circle.
      p.drawArc(8, 0, 6, 6, 0, 180 * 16);
      p.drawLine(14, 3, 15, 1);
      break;
    }
    case ID_FILE_SAVE:
      p.setPen(kInk);
      p.setBrush(kNavy);
      p.drawRect(1, 1, 13, 13);
      p.setBrush(kPaper);
      p.drawRect(3, 1, 9, 6);
      p.setBrush(kShade);
      p.drawRect(4, 10, 7, 4);
      // fillRect ignores the pen and covers exactly 2 by 2 pixels, where drawRect's outline would
      // add one each way.
      p.fillRect(5, 11, 2, 2, kInk);
      break;
    case ID_FILE_PRINT:
      Page(p, 4, 0, 8, 6);
      p.setPen(kInk);
      p.setBrush(QColor(192, 192, 192));
      p.drawRect(1, 6, 14, 6);
      p.setBrush(kPaper);
      p.drawRect(3, 10, 10, 4);
      p.fillRect(12, 8, 2, 1, QColor(0, 255, 0));
      break;
    case ID_EDIT_CUT:
      p.setPen(QPen(kInk, 1));
      p.drawLine(5, 0, 9, 8);
      p.drawLine(10, 0, 6, 8);
      p.setPen(QPen(kNavy, 1));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(2, 8, 4, 5);
      p.drawEllipse(9, 8, 4, 5);
      break;
    case ID_EDIT_COPY:
      Page(p, 1, 1, 8, 9);
      Lines(p, 3, 4, 4, 3);
      // Painted second so that its white fill hides the first page where they overlap, columns 6
      // to 9 and rows 5 to 10.
      Page(p, 6, 5, 8, 9);
      Lines(p, 8, 8, 4, 3);
      break;
    case ID_EDIT_PASTE:
      p.setPen(kInk);
      p.setBrush(QColor(128, 64, 0));
      p.drawRect(1, 2, 10, 12);
      p.setBrush(QColor(192, 192, 192));
      p.drawRect(4, 0, 4, 3);
      Page(p, 6, 5, 8, 9);
      Lines(p, 8, 8, 4, 3);
      break;
    case ID_EDIT_UNDO: {
      QPainterPath path;
      path.moveTo(4, 6);
      path.cubicTo(8, 1, 15, 3, 13, 10);
      p.setPen(QPen(kNavy, 2));
      // With a brush set, drawPath would also fill the area between the open curve and its chord.
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
      p.setPen(kNavy);
      p.setBrush(kNavy);
      QPolygon head;
      head << QPoint(1, 4) << QPoint(7, 3) << QPoint(4, 9);
      p.drawPolygon(head);
      break;
    }
    case ID_EDIT_FIND:
      p.setPen(kInk);
      p.setBrush(kInk);
      p.drawRect(1, 6, 5, 7);
      p.drawRect(9, 6, 5, 7);
      p.drawRect(5, 7, 5, 3);
      p.setBrush(kTeal);
      p.drawRect(2, 2, 3, 4);
      p.drawRect(10, 2, 3, 4);
      p.fillRect(2, 8, 3, 4, kTeal);
      p.fillRect(10, 8, 3, 4, kTeal);
      break;
    case ID_TRANSLATE_BASE2:
      ArrowWith(p, QStringLiteral("B"), 9);
      break;
    case ID_TRANSLATE_BASE16:
      ArrowWith(p, QStringLiteral("X"), 9);
      break;
    case ID_TRANSLATE_ASSEMBLE:
      ArrowWith(p, QStringLiteral("asm"), 7);
      break;
    // An unknown id paints nothing, so its image stays fully transparent.
    default:
      break;
  }
}

}  // namespace

QIcon ToolBarImage(int id) {
  QPixmap image(16, 15);
  // A new pixmap's content is undefined until it is filled.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  Draw(painter, id);
  painter.end();
  return QIcon(image);
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap image(size, size);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kInk, size / 16.0));
    painter.setBrush(kPaper);
    painter.drawRect(QRectF(size * 0.1, size * 0.05, size * 0.8, size * 0.9));
    QFont font(QStringLiteral("Sans"));
    // Integer arithmetic gives 6, 12 and 18 pixels for sizes 16, 32 and 48.
    font.setPixelSize(std::max(6, size * 3 / 8));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kNavy);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("LC2"));
    painter.end();
    icon.addPixmap(image);
  }
  return icon;
}
