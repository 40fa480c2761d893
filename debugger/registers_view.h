#pragma once

#include <QTableWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "machine.h"

/// What the Registers pane shows: R0-R7, PC and CC.
struct RegisterValues {
  std::array<uint16_t, 8> reg{};
  uint16_t pc = 0;
  Cc cc = Cc::Z;
};

/// The Registers pane: R0-R7, PC and CC, in hexadecimal and signed decimal. Values that changed since
/// the last Show are marked; while editing is allowed, a typed value goes to `edited`.
class CRegistersView : public QTableWidget {
  Q_OBJECT

 public:
  /// Rows 0-7 are R0-R7, then PC and CC.
  static constexpr int kPcRow = 8;
  static constexpr int kCcRow = 9;

  explicit CRegistersView(QWidget* parent = nullptr);

  /// Shows `values`, marking what differs from the values of the last KeepAsBaseline.
  void Show(const RegisterValues& values);
  /// The values shown now become those that later ones are compared with: at a load, and as a run
  /// or step starts.
  void KeepAsBaseline();
  /// Whether the user may type new values (only while the machine is stopped).
  void SetEditable(bool editable);
  /// The height that shows every row.
  int HeightNeeded() const;
  QSize sizeHint() const override { return {QTableWidget::sizeHint().width(), HeightNeeded()}; }
  /// Whether row `row` is marked as changed by the last step or run.
  bool IsMarked(int row) const;

  /// A new value typed for row `row`: a register or PC (a number), or CC (N, Z or P).
  std::function<void(int row, const QString& text)> edited;

 private:
  void SetRow(int row, const QString& hex, const QString& decimal, bool changed);
  void OnItemChanged(QTableWidgetItem* item);

  RegisterValues m_shown;
  RegisterValues m_baseline;
  bool m_bHasBaseline = false;
  bool m_bFilling = false;
  bool m_bEditable = false;
};
