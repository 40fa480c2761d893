#include "error_view.h"

#include <QListView>
#include <QShortcut>
#include <QVBoxLayout>

#include "command_ids.h"
#include "main_frame.h"
#include "quarvel_doc.h"
#include "quarvel_view.h"

int CMessageList::AddString(const QString& text) {
  const int index = static_cast<int>(m_entries.size());
  beginInsertRows(QModelIndex(), index, index);
  m_entries.push_back({text, 0});
  endInsertRows();
  return index;
}

void CMessageList::ResetContent() {
  beginResetModel();
  m_entries.clear();
  endResetModel();
}

int CMessageList::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant CMessageList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Entry& entry = m_entries[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) return entry.text;
  if (role == Qt::UserRole) return entry.line;
  return {};
}

CErrorView::CErrorView(DOZ2Iro* document, QWidget* parent) : QWidget(parent), m_pDocument(document) {
  m_pDocument->m_pErrorView = this;
  m_wndList = new QListView(this);
  m_wndList->setObjectName(QStringLiteral("IDC_MESSAGE_LIST"));
  m_wndList->setModel(&m_model);
  // Uniform sizes keep the list fast with a hundred thousand entries.
  m_wndList->setUniformItemSizes(true);
  m_wndList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_wndList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_wndList->setTextElideMode(Qt::ElideNone);
  m_wndList->setWordWrap(false);
  m_wndList->setFrameShape(QFrame::NoFrame);
  m_wndList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_wndList->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_wndList);
  setFocusProxy(m_wndList);
  connect(m_wndList, &QListView::doubleClicked, this, [this] { GoToMessageLine(); });
  // Enter on an entry does what a double-click does.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    connect(new QShortcut(key, m_wndList, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated, this,
            [this] { GoToMessageLine(); });
  }
}

int CErrorView::AddMessage(int line, const QString& text) {
  const int index = m_model.AddString(text);
  m_model.SetItemData(index, line);
  if (line > 0) {
    ++m_nLineMessages;
    // The line carries a mark in the editor's margin, the message its tooltip.
    if (m_pDocument->m_pEditView) m_pDocument->m_pEditView->AddLineMark(line - 1, editor::MarkKind::Error, text);
  }
  return index;
}

void CErrorView::ClearMessages() {
  m_model.ResetContent();
  m_nLineMessages = 0;
  if (m_pDocument->m_pEditView) m_pDocument->m_pEditView->ClearLineMarks(editor::MarkKind::Error);
}

void CErrorView::StepToLineMessage(int step) {
  const int count = m_model.rowCount();
  if (count == 0 || m_nLineMessages == 0) return;
  const QModelIndex current = m_wndList->currentIndex();
  int row = current.isValid() ? current.row() : (step > 0 ? -1 : count);
  for (int tried = 0; tried < count; ++tried) {
    row = (row + step + count) % count;
    if (m_model.GetItemData(row) != 0) break;
  }
  const QModelIndex entry = m_model.index(row);
  m_wndList->setCurrentIndex(entry);
  m_wndList->scrollTo(entry);
  GoToMessageLine();
}

void CErrorView::ShowLastEntry() {
  if (m_model.rowCount() == 0) return;
  // The list lays its entries out lazily; it must know them all before it can find the last.
  m_wndList->doItemsLayout();
  m_wndList->scrollTo(m_model.index(m_model.rowCount() - 1));
}

void CErrorView::RepaintNow() {
  // The list lays its entries out lazily; a repaint alone would still show the old ones.
  m_wndList->doItemsLayout();
  m_wndList->viewport()->repaint();
}

QString CErrorView::MessageText(int index) const {
  return m_model.data(m_model.index(index), Qt::DisplayRole).toString();
}

void CErrorView::GoToMessageLine() {
  const QModelIndex selected = m_wndList->currentIndex();
  if (!selected.isValid()) return;
  const int line = m_model.GetItemData(selected.row());
  if (line == 0) return;
  CQuarvelView* editor = m_pDocument->m_pEditView;
  const int target = line - 1;
  const int shown = editor->GetVisibleLineCount();
  const int first = editor->GetFirstVisibleLine();
  if (target < first || target >= first + shown) editor->LineScroll(target - shown / 2 - first);
  const int start = editor->LineIndex(target);
  if (start < 0) {
    // The text was shortened since the translation: the caret goes to its end.
    editor->moveCursor(QTextCursor::End);
  } else {
    // An empty line selects its line break, a single character here.
    const int length = editor->LineLength(start);
    editor->SetSel(start, start + (length == 0 ? 1 : length));
  }
  editor->ensureCursorVisible();
  if (auto* frame = qobject_cast<CMainFrame*>(window())) {
    frame->SetActiveView(editor);
  } else {
    editor->setFocus();
  }
}
