#include "server_name_dialog.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

CServerNameDialog::CServerNameDialog(const QString& currentName, QWidget* parent)
    // A caption and no system menu, so the window has no close box.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle("Server Name");

  // Created first, so that OK leads the tab order and has the focus when the dialog opens.
  m_pOkButton = new QPushButton("OK", this);
  m_pOkButton->setDefault(true);
  connect(m_pOkButton, &QPushButton::clicked, this, &CServerNameDialog::accept);
  auto* label = new QLabel("Mail server name:", this);
  m_pNameBox = new QLineEdit(this);
  m_pNameBox->setMaxLength(kFormTextLimit);
  m_pNameBox->setText(currentName);

  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(m_pNameBox, 0, 1);
  layout->addWidget(m_pOkButton, 1, 0, 1, 2, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // An explicit position keeps Qt from centring the dialog over its parent.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().topLeft());
}

void CServerNameDialog::accept() {
  if (!m_pNameBox->text().isEmpty()) emit nameEntered(m_pNameBox->text());
  QDialog::accept();
}
