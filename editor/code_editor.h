#pragma once

#include <QPlainTextEdit>

#include "line_marks.h"

class CAsmHighlighter;
class CLineMargin;

/// A plain-text editor for LC-2 source: coloured, numbered lines with marks beside them, the
/// caret's line faintly lit, and Return that keeps the line's indentation.
class CCodeEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CCodeEditor(QWidget* parent);

  /// The line-number margin: where marks are drawn and clicks beside a line arrive.
  CLineMargin* Margin() const { return m_pMargin; }
  /// The colouring of the text as LC-2 assembly.
  CAsmHighlighter* Highlighter() const { return m_pHighlighter; }

  /// Marks `line` (counted from 0); `tip` is shown when the mouse rests on the mark.
  void AddLineMark(int line, editor::MarkKind kind, const QString& tip);
  /// Removes every mark of `kind`.
  void ClearLineMarks(editor::MarkKind kind);
  bool LineHasMark(int line, editor::MarkKind kind) const;
  /// The tips of the marks on `line`, one a line.
  QString LineMarkTips(int line) const;

  /// Puts the caret at the start of line `number` (counted from 1, held to the text), the line
  /// brought into the middle of the view when it was out of sight.
  void GoToLine(int number);

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class CLineMargin;

  void UpdateMarginWidth();
  void UpdateMargin(const QRect& rect, int dy);
  /// Lights the caret's line when the caret has gone to another one.
  void FollowCaret();
  void HighlightCaretLine();
  /// Takes away the marks that an edit of the lines from `position` on invalidates.
  void ClearEditedMarks(int position, int added);
  /// Inserts a line break followed by the blanks and tabs that start the caret's line.
  bool InsertIndentedLineBreak();

  CLineMargin* m_pMargin;
  CAsmHighlighter* m_pHighlighter;
  bool m_bHasMarks = false;
};
