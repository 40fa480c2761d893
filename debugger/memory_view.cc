/*
 * Shows 65,536 memory words as a table with one row per address, so a row number and an address
 * are the same number throughout. The model works on its own copy of the words, which Show
 * replaces as a whole; an accepted edit goes to the wordEdited callback and into that copy.
 * Breakpoint marks are not stored here but asked for through hasBreakpoint whenever a cell is
 * drawn, so MarksChanged has to be called after they change. The view adds a field that turns a
 * label or number into a row, and reports clicks in the mark column as a signal.
 */
#include "memory_view.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "disassembler.h"
#include "lc2_number.h"

// A valid parent is a cell, and the cells of a table have no children.
int CMemoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 65536; }

int CMemoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant CMemoryModel::data(const QModelIndex& index, int role) const {
  const auto address = static_cast<uint16_t>(index.row());
  const uint16_t word = m_words[address];
  if (role == Qt::BackgroundRole && address == m_pc) return QColor(0xff, 0xe0, 0x66);
  if (role == Qt::ForegroundRole && index.column() == kMark) return QColor(0xd3, 0x2f, 0x2f);
  // Display and edit share one text, so an editor opens with a value that ParseLc2Number accepts
  // unchanged.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (index.column()) {
    case kMark:
      return hasBreakpoint && hasBreakpoint(address) ? QStringLiteral("\u25cf") : QString();
    case kAddress:
      return HexText(address);
    case kHex:
      return HexText(word);
    case kDecimal:
      return SignedText(word);
    case kChar: {
      const int low = word & 0xFF;
      // The high byte must be zero: x0041 shows "A", while x1041 shows nothing although its low
      // byte is the same.
      return word < 0x100 && low >= 0x20 && low < 0x7F ? QString(QChar(low)) : QString();
    }
    case kDisassembly:
      return QString::fromStdString(Disassemble(word));
    case kLabel: {
      const auto found = m_labels.find(address);
      return found == m_labels.end() ? QString() : QString::fromStdString(found->second);
    }
  }
  return {};
}

QVariant CMemoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kTitles[kColumnCount] = {"",     "Address",     "Hex",  "Decimal",
                                                    "Char", "Instruction", "Label"};
  return QString::fromLatin1(kTitles[section]);
}

Qt::ItemFlags CMemoryModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (m_bEditable && (index.column() == kHex || index.column() == kDecimal)) flags |= Qt::ItemIsEditable;
  return flags;
}

bool CMemoryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Checked here too, because setData can be called directly, without the table's editor and its
  // own look at the flags.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const std::optional<uint16_t> word = ParseLc2Number(value.toString());
  if (!word) return false;
  const auto address = static_cast<uint16_t>(index.row());
  if (wordEdited) wordEdited(address, *word);
  m_words[address] = *word;
  // The whole row is announced, since the hex, decimal, character and instruction cells all derive
  // from the one word.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1));
  return true;
}

void CMemoryModel::Show(const std::vector<uint16_t>& words, uint16_t pc, bool editable) {
  m_words = words;
  // Pads with zeros or cuts to the full address range, so that data() can index the copy with any
  // 16-bit address.
  m_words.resize(65536);
  m_pc = pc;
  m_bEditable = editable;
  // The number of rows stays the same, so a change notice is enough; a model reset would lose the
  // selection.
  emit dataChanged(index(0, 0), index(65535, kColumnCount - 1));
}

void CMemoryModel::SetLabels(std::map<uint16_t, std::string> labels) {
  m_labels = std::move(labels);
  emit dataChanged(index(0, kLabel), index(65535, kLabel));
}

void CMemoryModel::MarksChanged() { emit dataChanged(index(0, kMark), index(65535, kMark)); }

CMemoryView::CMemoryView(QWidget* parent)
    : QWidget(parent), m_pTable(new QTableView), m_pGoTo(new QLineEdit) {
  setObjectName(QStringLiteral("memoryView"));
  m_pGoTo->setPlaceholderText(QStringLiteral("Go to address or label"));
  m_pGoTo->setClearButtonEnabled(true);
  m_pTable->setModel(&m_model);
  m_pTable->verticalHeader()->hide();
  // Every row the same height: the view need not measure 65,536 rows.
  m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 4);
  m_pTable->horizontalHeader()->setStretchLastSection(true);
  m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  // Widths from sample texts: measuring 65,536 rows would take long.
  const QFontMetrics metrics = m_pTable->fontMetrics();
  const int padding = 2 * metrics.averageCharWidth();
  m_pTable->setColumnWidth(CMemoryModel::kMark, metrics.height() + 6);
  for (auto [column, sample] :
       {std::pair{CMemoryModel::kAddress, "Address"}, std::pair{CMemoryModel::kHex, "xFFFF"},
        std::pair{CMemoryModel::kDecimal, "Decimal"}, std::pair{CMemoryModel::kChar, "Char"}}) {
    m_pTable->setColumnWidth(column, metrics.horizontalAdvance(QString::fromLatin1(sample)) + padding);
  }
  // About the widest text an instruction takes.
  m_pTable->setColumnWidth(CMemoryModel::kDisassembly,
                           metrics.horizontalAdvance(QString::fromStdString(Disassemble(0x1DB0))) + padding);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pGoTo);
  layout->addWidget(m_pTable);
  connect(m_pTable, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == CMemoryModel::kMark) emit breakpointClicked(static_cast<uint16_t>(index.row()));
  });
  connect(m_pGoTo, &QLineEdit::returnPressed, this, [this] {
    // Text that leads nowhere is selected, so that the next typing replaces it.
    if (!GoTo(m_pGoTo->text())) m_pGoTo->selectAll();
  });
}

int CMemoryView::WidthNeeded() const {
  int width = 2 * m_pTable->frameWidth() + m_pTable->verticalScrollBar()->sizeHint().width();
  // Stops before the label column: that one stretches to fill the pane, so its current width says
  // nothing about the room it needs. A sample label stands in for it below.
  for (int column = 0; column < CMemoryModel::kLabel; ++column) width += m_pTable->columnWidth(column);
  return width + m_pTable->fontMetrics().horizontalAdvance(QStringLiteral("LABEL12"));
}

void CMemoryView::GoTo(uint16_t address) {
  const QModelIndex row = m_model.index(address, CMemoryModel::kMark);
  m_pTable->scrollTo(row, QAbstractItemView::PositionAtCenter);
  m_pTable->selectRow(address);
}

bool CMemoryView::GoTo(const QString& where) {
  // Labels come first, so a label spelled like a number, such as x10, wins over that address.
  // Decimals wrap as they do in a cell: -1 goes to xFFFF.
  std::optional<uint16_t> address = findLabel ? findLabel(where.trimmed()) : std::nullopt;
  if (!address) address = ParseLc2Number(where);
  if (!address) return false;
  GoTo(*address);
  return true;
}
