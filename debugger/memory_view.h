#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QLineEdit;
class QTableView;

/// The 65,536 words of memory as rows: a breakpoint mark, the address, the word in hexadecimal, as a
/// signed number and as a character, its disassembly and the label defined there.
class CMemoryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kMark, kAddress, kHex, kDecimal, kChar, kDisassembly, kLabel, kColumnCount };

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  /// Replaces the words shown (all 65,536), PC's row and whether words may be edited.
  void Show(const std::vector<uint16_t>& words, uint16_t pc, bool editable);
  void SetLabels(std::map<uint16_t, std::string> labels);
  /// Asked for each row's mark.
  std::function<bool(uint16_t address)> hasBreakpoint;
  /// A word typed into the hexadecimal or decimal column.
  std::function<void(uint16_t address, uint16_t value)> wordEdited;
  /// Repaints the mark column.
  void MarksChanged();

 private:
  std::vector<uint16_t> m_words = std::vector<uint16_t>(65536);
  std::map<uint16_t, std::string> m_labels;
  uint16_t m_pc = 0;
  bool m_bEditable = false;
};

/// The Memory pane: the words around PC, a Go to field for an address or a label, and a click in
/// the mark column to set or clear a breakpoint.
class CMemoryView : public QWidget {
  Q_OBJECT

 public:
  explicit CMemoryView(QWidget* parent = nullptr);

  CMemoryModel& Model() { return m_model; }
  QTableView* Table() const { return m_pTable; }
  /// The width that shows every column but the label's in full.
  int WidthNeeded() const;
  /// Scrolls `address` into the middle of the pane and selects it.
  void GoTo(uint16_t address);
  /// Goes to the address or label typed; false when it is neither.
  bool GoTo(const QString& where);
  /// The label's address, from the program's symbols.
  std::function<std::optional<uint16_t>(const QString& label)> findLabel;

 signals:
  void breakpointClicked(uint16_t address);

 private:
  CMemoryModel m_model;
  QTableView* m_pTable;
  QLineEdit* m_pGoTo;
};
