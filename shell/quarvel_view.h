#pragma once

#include <QPointer>

#include "code_editor.h"
#include "command.h"
#include "source_text.h"

class DOZ2Iro;
class CFindDialog;

/// The source editor: the top pane. It holds the document's text; the document keeps no copy.
class CQuarvelView : public CCodeEditor, public platform::CommandTarget {
  Q_OBJECT

 public:
  /// Records itself in `owner` as its editor.
  CQuarvelView(DOZ2Iro* owner, QWidget* parent);

  /// Replaces the whole text; not a user edit, so the document's modified state is left alone.
  void SetSourceText(const SourceText& text);
  /// The text with the line end of each line, in `encoding` for saving.
  SourceText GetSourceText(TextEncoding encoding, LineEnd style) const;

  /// Edit-view services: lines counted from 0, positions in characters.
  int GetFirstVisibleLine() const;
  int GetVisibleLineCount() const;
  void LineScroll(int lines);
  /// The position where `line` starts, or -1 past the last line.
  int LineIndex(int line) const;
  /// The length of the line that holds `position`, without its line break.
  int LineLength(int position) const;
  /// Selects from `start` to `end`, clamped to the text, the caret at `end`.
  void SetSel(int start, int end);
  /// The line that holds the caret, or the start of the selection.
  int LineFromCaret() const;

  /// Searches from the selection; false, after a beep, when `what` is not found.
  bool FindText(const QString& what, bool matchCase, bool wholeWord, bool forward = true);
  /// Replaces the selection when it matches, then finds the next match.
  bool ReplaceSelection(const QString& what, const QString& with, bool matchCase, bool wholeWord);
  /// Replaces every match; returns how many.
  int ReplaceAll(const QString& what, const QString& with, bool matchCase, bool wholeWord);

  /// The overwrite indicator of the status bar; the Insert key flips it, typing always inserts.
  bool m_bOverwrite = false;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void OnTextChanged();
  void OnEditFind();
  void OnEditReplace();
  /// Brings up the Find or the Replace dialog, reusing one that is already open.
  void ShowFindDialog(bool replace);
  void OnEditRepeat();
  void NeedText(platform::CommandUI& ui) const { ui.Enable(!document()->isEmpty()); }

  DOZ2Iro* m_pDocument;
  bool m_bReplacingText = false;
  bool m_bClipboardHasText = false;
  QString m_strFind;
  bool m_bMatchCase = false;
  bool m_bWholeWord = false;
  bool m_bForward = true;
  QPointer<CFindDialog> m_pFindDialog;
};
