/*
 * Fills a table of ten rows and two columns from a RegisterValues and hands what the user types on
 * as text. Show writes the cells and keeps the values in m_shown, which KeepAsBaseline copies as
 * the reference for later marks. Writing a cell raises the same itemChanged signal as a user's
 * edit, so m_bFilling is set around the view's own writes to make OnItemChanged ignore them.
 */
#include "registers_view.h"

#include <QHeaderView>

#include "lc2_number.h"

namespace {

QString CcText(Cc cc) {
  return cc == Cc::N ? QStringLiteral("N") : cc == Cc::Z ? QStringLiteral("Z") : QStringLiteral("P");
}

}  // namespace

CRegistersView::CRegistersView(QWidget* parent) : QTableWidget(10, 2, parent) {
  setObjectName(QStringLiteral("registersView"));
  setHorizontalHeaderLabels({QStringLiteral("Hex"), QStringLiteral("Decimal")});
  QStringList rows;
  for (int i = 0; i < 8; ++i) rows << QStringLiteral("R%1").arg(i);
  rows << QStringLiteral("PC") << QStringLiteral("CC");
  setVerticalHeaderLabels(rows);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // A new table has no items, and item() returns null for such a cell; SetRow, IsMarked and
  // OnItemChanged rely on each cell having one.
  for (int row = 0; row < rowCount(); ++row) {
    for (int column = 0; column < 2; ++column) setItem(row, column, new QTableWidgetItem);
  }
  // CC has one spelling only.
  item(kCcRow, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  SetEditable(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  connect(this, &QTableWidget::itemChanged, this, &CRegistersView::OnItemChanged);
}

void CRegistersView::Show(const RegisterValues& values) {
  m_bFilling = true;
  for (int i = 0; i < 8; ++i) {
    // Nothing is marked before the first KeepAsBaseline. With a baseline of 5, a register shown as
    // 7 is marked, and a later Show with 5 clears the mark.
    SetRow(i, HexText(values.reg[i]), SignedText(values.reg[i]),
           m_bHasBaseline && values.reg[i] != m_baseline.reg[i]);
  }
  SetRow(kPcRow, HexText(values.pc), SignedText(values.pc), m_bHasBaseline && values.pc != m_baseline.pc);
  SetRow(kCcRow, CcText(values.cc), QString(), m_bHasBaseline && values.cc != m_baseline.cc);
  m_bFilling = false;
  m_shown = values;
}

void CRegistersView::KeepAsBaseline() {
  // The cells are not redrawn, so marks already there stay until the next Show.
  m_baseline = m_shown;
  m_bHasBaseline = true;
}

void CRegistersView::SetRow(int row, const QString& hex, const QString& decimal, bool changed) {
  QFont font = this->font();
  font.setBold(changed);
  for (int column = 0; column < 2; ++column) {
    QTableWidgetItem* cell = item(row, column);
    cell->setText(column == 0 ? hex : decimal);
    cell->setFont(font);
    cell->setForeground(changed ? QBrush(QColor(0xc6, 0x28, 0x28)) : palette().brush(QPalette::Text));
    // Kept in the item for IsMarked to read back.
    cell->setData(Qt::UserRole, changed);
  }
}

int CRegistersView::HeightNeeded() const {
  // The frame counts twice, for the top and bottom edges.
  int height = horizontalHeader()->height() + 2 * frameWidth();
  for (int row = 0; row < rowCount(); ++row) height += rowHeight(row);
  return height;
}

bool CRegistersView::IsMarked(int row) const { return item(row, 0)->data(Qt::UserRole).toBool(); }

void CRegistersView::SetEditable(bool editable) {
  m_bEditable = editable;
  setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed
                           : QAbstractItemView::NoEditTriggers);
}

void CRegistersView::OnItemChanged(QTableWidgetItem* changed) {
  if (m_bFilling || !m_bEditable || !edited) return;
  const int row = changed->row();
  // Read before setText below replaces it.
  const QString text = changed->text();
  // Whatever the user typed, the view shows the machine's value again until the next Show.
  m_bFilling = true;
  if (row == kCcRow) {
    changed->setText(CcText(m_shown.cc));
  } else {
    const uint16_t value = row == kPcRow ? m_shown.pc : m_shown.reg[row];
    changed->setText(changed->column() == 0 ? HexText(value) : SignedText(value));
  }
  m_bFilling = false;
  // Comes last, so that a Show made from the callback is not overwritten by the old value.
  edited(row, text);
}
