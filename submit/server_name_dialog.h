#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

/// The longest text any box of Carrowby's dialogs takes.
inline constexpr int kFormTextLimit = 1023;

/// The small dialog in which the student replaces the mail server name; it ends only through OK.
class CServerNameDialog : public QDialog {
  Q_OBJECT

 public:
  CServerNameDialog(const QString& currentName, QWidget* parent);

  QLineEdit* NameBox() const { return m_pNameBox; }
  QPushButton* OkButton() const { return m_pOkButton; }

  void accept() override;
  /// Escape and the window manager's close request end nothing.
  void reject() override {}

 signals:
  /// A name the student entered; an empty box sends nothing.
  void nameEntered(const QString& name);

 private:
  QLineEdit* m_pNameBox;
  QPushButton* m_pOkButton;
};
