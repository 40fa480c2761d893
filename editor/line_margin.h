#pragma once

#include <QWidget>

class CCodeEditor;

/// The strip left of the editor's text: a column for line marks, then the line numbers, in the
/// editor's font.
class CLineMargin : public QWidget {
  Q_OBJECT

 public:
  explicit CLineMargin(CCodeEditor* editor);

  /// The width that holds the mark column and the number of the last line.
  int WidthNeeded() const;
  /// The line (from 0) shown at height `y` of the margin, or -1 where no line is.
  int LineAt(int y) const;
  /// The square cell of a mark on a line `height` pixels high, `top` its top.
  QRect MarkCell(int top, int height) const;

  QSize sizeHint() const override { return {WidthNeeded(), 0}; }

 signals:
  /// The user clicked beside `line` (counted from 0): in the mark column or on its number.
  void clicked(int line);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int MarkColumnWidth() const;

  CCodeEditor* m_pEditor;
};
