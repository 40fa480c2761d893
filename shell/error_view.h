#pragma once

#include <QAbstractListModel>
#include <QWidget>
#include <vector>

#include "command.h"

class DOZ2Iro;
class QListView;

/// The entries of the message pane: a text and its source line (0 for none), in insertion order.
class CMessageList : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  /// Appends an entry; returns its index.
  int AddString(const QString& text);
  void SetItemData(int index, int line) { m_entries[static_cast<size_t>(index)].line = line; }
  int GetItemData(int index) const { return m_entries[static_cast<size_t>(index)].line; }
  void ResetContent();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct Entry {
    QString text;
    int line;
  };
  std::vector<Entry> m_entries;
};

/// The message pane below the editor: every message of the last translation.
class CErrorView : public QWidget, public platform::CommandTarget {
  Q_OBJECT

 public:
  /// Records itself in `document` as its message pane.
  CErrorView(DOZ2Iro* document, QWidget* parent);

  /// Lists `text` as the last entry, remembering `line`; returns the entry's index.
  int AddMessage(int line, const QString& text);
  /// Removes every entry.
  void ClearMessages();
  /// Scrolls the list so that its last entry is in sight.
  void ShowLastEntry();
  /// Paints the pane at once, without waiting for the event loop.
  void RepaintNow();
  int MessageCount() const { return m_model.rowCount(); }
  int MessageLine(int index) const { return m_model.GetItemData(index); }
  QString MessageText(int index) const;

  /// Brings the editor to the line of the selected entry, selects that line and focuses the editor.
  void GoToMessageLine();
  /// Whether some entry names a line.
  bool HasLineMessages() const { return m_nLineMessages > 0; }
  /// Selects the next entry that names a line (the previous one for `step` -1), round past the
  /// ends, and goes to its line.
  void StepToLineMessage(int step);

  QListView* m_wndList;

 private:
  DOZ2Iro* m_pDocument;
  CMessageList m_model;
  int m_nLineMessages = 0;
};
