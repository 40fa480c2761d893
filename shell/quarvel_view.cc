/*
 * Runs the source editor pane. The constructor ties the edit commands to handlers and, for nearly
 * all of them, to a check that enables or disables the command. Text comes in through
 * SetSourceText and goes out through GetSourceText, with each line's ending kept in the user state
 * of its text block. The searches share one remembered text, which the find dialog offers again
 * and the repeat command reuses. User edits mark the document as modified through OnTextChanged,
 * which stays silent while a whole text is being loaded.
 */
#include "quarvel_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "command_ids.h"
#include "editor_font.h"
#include "find_dialog.h"
#include "go_to_line.h"
#include "print_text.h"
#include "quarvel_doc.h"
#include "resources.h"

namespace {
// The document's search options for the find dialog's choices.
QTextDocument::FindFlags SearchFlags(bool matchCase, bool wholeWord, bool forward) {
  QTextDocument::FindFlags flags;
  if (matchCase) flags |= QTextDocument::FindCaseSensitively;
  if (wholeWord) flags |= QTextDocument::FindWholeWords;
  if (!forward) flags |= QTextDocument::FindBackward;
  return flags;
}
}  // namespace

CQuarvelView::CQuarvelView(DOZ2Iro* owner, QWidget* parent) : CCodeEditor(parent), m_pDocument(owner) {
  m_pDocument->m_pEditView = this;
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The font has to be set before the tab stops, since their distance is measured with font().
  setFont(EditorFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)));
  // A column is the advance of a blank, not the font's average character width.
  setTabStopDistance(kTabColumns * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
  connect(this, &QPlainTextEdit::textChanged, this, &CQuarvelView::OnTextChanged);

  MapCommand(ID_EDIT_UNDO, [this] { undo(); });
  MapUpdate(ID_EDIT_UNDO, [this](platform::CommandUI& ui) { ui.Enable(document()->isUndoAvailable()); });
  MapCommand(ID_EDIT_REDO, [this] { redo(); });
  MapUpdate(ID_EDIT_REDO, [this](platform::CommandUI& ui) { ui.Enable(document()->isRedoAvailable()); });
  MapCommand(ID_EDIT_SELECT_ALL, [this] { selectAll(); });
  MapUpdate(ID_EDIT_SELECT_ALL, [this](platform::CommandUI& ui) { NeedText(ui); });
  MapCommand(ID_EDIT_GOTO_LINE, [this] { AskGoToLine(*this); });
  MapCommand(ID_EDIT_CUT, [this] { cut(); });
  MapUpdate(ID_EDIT_CUT, [this](platform::CommandUI& ui) { ui.Enable(textCursor().hasSelection()); });
  MapCommand(ID_EDIT_COPY, [this] { copy(); });
  MapUpdate(ID_EDIT_COPY, [this](platform::CommandUI& ui) { ui.Enable(textCursor().hasSelection()); });
  MapCommand(ID_EDIT_PASTE, [this] { paste(); });
  // Asking the clipboard can mean a round trip to its owner, too slow for every idle update.
  auto noteClipboard = [this] { m_bClipboardHasText = canPaste(); };
  // dataChanged reports later changes only, so the flag needs this first reading for what the
  // clipboard already holds.
  noteClipboard();
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, noteClipboard);
  MapUpdate(ID_EDIT_PASTE, [this](platform::CommandUI& ui) { ui.Enable(m_bClipboardHasText); });
  MapCommand(ID_EDIT_FIND, [this] { OnEditFind(); });
  MapUpdate(ID_EDIT_FIND, [this](platform::CommandUI& ui) { NeedText(ui); });
  MapCommand(ID_EDIT_REPLACE, [this] { OnEditReplace(); });
  MapUpdate(ID_EDIT_REPLACE, [this](platform::CommandUI& ui) { NeedText(ui); });
  MapCommand(ID_EDIT_REPEAT, [this] { OnEditRepeat(); });
  // Repeating needs a text to search in and a text to search for; m_strFind stays empty until a
  // search sets it.
  MapUpdate(ID_EDIT_REPEAT,
            [this](platform::CommandUI& ui) { ui.Enable(!document()->isEmpty() && !m_strFind.isEmpty()); });
}

void CQuarvelView::SetSourceText(const SourceText& text) {
  // setPlainText emits textChanged before it returns, so the flag must already be set or loading
  // would mark the document as modified.
  m_bReplacingText = true;
  setPlainText(text.lines.join(QChar(u'\n')));
  QTextBlock block = document()->firstBlock();
  for (size_t i = 0; block.isValid(); block = block.next(), ++i) {
    // Block i is line i, because the lines were joined with single line feeds. The last line has
    // no ending and gets -1, which is also Qt's default for a block without a state. A text of
    // "a", CR LF, "b" gives the states 1 and -1.
    block.setUserState(i < text.ends.size() ? static_cast<int>(text.ends[i]) : -1);
  }
  m_bReplacingText = false;
}

SourceText CQuarvelView::GetSourceText(TextEncoding encoding, LineEnd style) const {
  SourceText text;
  text.encoding = encoding;
  text.style = style;
  // The raw text keeps every character; only its block breaks come back as paragraph separators.
  text.lines = document()->toRawText().split(QChar::ParagraphSeparator);
  QTextBlock block = document()->firstBlock();
  // Stops before the last line, so three lines give two endings. A negative state means that no
  // ending was recorded for the block, and the line gets `style` instead.
  for (qsizetype i = 0; i + 1 < text.lines.size() && block.isValid(); ++i, block = block.next()) {
    const int state = block.userState();
    text.ends.push_back(state < 0 ? style : static_cast<LineEnd>(state));
  }
  return text;
}

// QPlainTextEdit scrolls vertically in lines, not pixels, and without wrapping a line is one
// block, so the scroll value serves as a line number.
int CQuarvelView::GetFirstVisibleLine() const { return verticalScrollBar()->value(); }

int CQuarvelView::GetVisibleLineCount() const {
  // The integer division drops a line that is only partly visible: 310 pixels at 16 per line count
  // as 19.
  return viewport()->height() / QFontMetrics(font()).lineSpacing();
}

void CQuarvelView::LineScroll(int lines) {
  // The scroll bar clamps the value to its range, so a step too far stops at the first or last
  // position.
  verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
}

int CQuarvelView::LineIndex(int line) const {
  const QTextBlock block = document()->findBlockByNumber(line);
  return block.isValid() ? block.position() : -1;
}

int CQuarvelView::LineLength(int position) const {
  const QTextBlock block = document()->findBlock(position);
  // A block's length includes its separator: "abc" has length 4 and yields 3. A position outside
  // the text yields 0.
  return block.isValid() ? block.length() - 1 : 0;
}

void CQuarvelView::SetSel(int start, int end) {
  // characterCount includes the final paragraph separator, so for "abc" it is 4 and the last valid
  // position is 3.
  const int last = document()->characterCount() - 1;
  QTextCursor cursor(document());
  // The first setPosition places the anchor and the second, with KeepAnchor, the caret, so `start`
  // may lie after `end` for a backward selection.
  cursor.setPosition(std::clamp(start, 0, last));
  cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

int CQuarvelView::LineFromCaret() const {
  return document()->findBlock(textCursor().selectionStart()).blockNumber();
}

bool CQuarvelView::FindText(const QString& what, bool matchCase, bool wholeWord, bool forward) {
  // Remembered before anything can fail, so a text that is not found can still be repeated, while
  // an empty one disables the repeat command. OnEditRepeat passes m_strFind itself as `what`;
  // assigning it to itself changes nothing.
  m_strFind = what;
  m_bMatchCase = matchCase;
  m_bWholeWord = wholeWord;
  m_bForward = forward;
  if (what.isEmpty()) return false;
  const QTextDocument::FindFlags flags = SearchFlags(matchCase, wholeWord, forward);
  // With a selection, the search starts at its end going forward and at its start going backward,
  // so a repeat moves on from the current match instead of finding it again.
  QTextCursor found = document()->find(what, textCursor(), flags);
  if (found.isNull()) {
    // Wrap around once, as a search of the whole text.
    QTextCursor from(document());
    if (!forward) from.movePosition(QTextCursor::End);
    found = document()->find(what, from, flags);
  }
  if (found.isNull()) {
    QApplication::beep();
    return false;
  }
  setTextCursor(found);
  return true;
}

bool CQuarvelView::ReplaceSelection(const QString& what, const QString& with, bool matchCase,
                                    bool wholeWord) {
  QTextCursor cursor = textCursor();
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // A first press with no match selected replaces nothing and only finds one.
  if (cursor.hasSelection() && QString::compare(cursor.selectedText(), what, cs) == 0) {
    cursor.insertText(with);
    // Puts the caret behind the inserted text, so the search that follows starts after the
    // replacement and not inside it.
    setTextCursor(cursor);
  }
  return FindText(what, matchCase, wholeWord, true);
}

int CQuarvelView::ReplaceAll(const QString& what, const QString& with, bool matchCase, bool wholeWord) {
  m_strFind = what;
  if (what.isEmpty()) return 0;
  const QTextDocument::FindFlags flags = SearchFlags(matchCase, wholeWord, true);
  int count = 0;
  QTextCursor edit(document());
  // An edit block belongs to the document, not to the cursor that opens it, so the insertions made
  // through `found` join it and are undone as one step.
  edit.beginEditBlock();
  QTextCursor found = document()->find(what, 0, flags);
  while (!found.isNull()) {
    found.insertText(with);
    ++count;
    // After insertText the cursor stands behind the new text, so replacements are not searched
    // again and the loop ends even when `with` contains `what`: "a" to "aa" in "aba" gives "aabaa"
    // and a count of 2. There is no wrapping here, since the search began at 0.
    found = document()->find(what, found, flags);
  }
  edit.endEditBlock();
  if (count == 0) QApplication::beep();
  return count;
}

bool CQuarvelView::event(QEvent* event) {
  // The frame's shortcut table comes first, as the keys of an accelerator table do; the editor
  // would otherwise claim Ctrl+Z, Shift+Insert and the like for itself.
  if (event->type() == QEvent::ShortcutOverride && IsShortcutKey(static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  return CCodeEditor::event(event);
}

void CQuarvelView::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  // Insert with Ctrl or Shift is a copy or paste key in ShortcutTable and must not flip the
  // indicator.
  if (event->key() == Qt::Key_Insert && !(mods & (Qt::ControlModifier | Qt::ShiftModifier))) {
    m_bOverwrite = !m_bOverwrite;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (mods & Qt::ShiftModifier)) {
    // Shift+Return would put a line separator inside the line, which the file cannot show as a line.
    QKeyEvent plain(event->type(), event->key(), mods & ~Qt::ShiftModifier, event->text(),
                    event->isAutoRepeat(), event->count());
    CCodeEditor::keyPressEvent(&plain);
    // The base class saw only the copy, so its verdict is carried back to the event that Qt is
    // still delivering.
    event->setAccepted(plain.isAccepted());
    return;
  }
  CCodeEditor::keyPressEvent(event);
}

void CQuarvelView::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  // A pasted line separator shows as a line break; it becomes one, so the file has the lines shown.
  QString text = source->text();
  text.replace(QChar::LineSeparator, QChar(u'\n'));
  // An edit block of its own keeps the paste one step for Undo, apart from the typing before it.
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  // Replaces the selection, if there is one, and turns each line feed into a new block.
  cursor.insertText(text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
}

void CQuarvelView::OnTextChanged() {
  if (m_bReplacingText) return;
  m_pDocument->MarkModified();
}

void CQuarvelView::OnEditFind() { ShowFindDialog(false); }

void CQuarvelView::OnEditReplace() { ShowFindDialog(true); }

void CQuarvelView::ShowFindDialog(bool replace) {
  // m_pFindDialog is a QPointer and turns null when the dialog is destroyed, so this test never
  // reads a dead dialog. An open dialog of the other kind is closed below and a new one made.
  if (m_pFindDialog && m_pFindDialog->IsReplace() == replace) {
    m_pFindDialog->raise();
    m_pFindDialog->activateWindow();
    return;
  }
  if (m_pFindDialog) m_pFindDialog->close();
  const QString selected = textCursor().selectedText();
  m_pFindDialog =
      new CFindDialog(this, replace, selected.isEmpty() ? m_strFind : selected, m_bMatchCase, m_bWholeWord);
  m_pFindDialog->show();
}

void CQuarvelView::OnEditRepeat() { FindText(m_strFind, m_bMatchCase, m_bWholeWord, m_bForward); }
