/*
 * Builds a modeless search window in one of two layouts, Find with a direction choice or Replace
 * with a second text field. It does no searching itself: each button's slot reads the widgets
 * afresh through the small getters and passes the values to the view. The view must therefore
 * outlive the dialog, which is parented to the view's window.
 */
#include "find_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "quarvel_view.h"

CFindDialog::CFindDialog(CQuarvelView* view, bool replace, const QString& what, bool matchCase,
                         bool wholeWord)
    : QDialog(view->window()), m_pView(view), m_bReplace(replace) {
  setWindowTitle(replace ? tr("Replace") : tr("Find"));
  // Closing destroys the object, so it must be created with new and no pointer to it may be used
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);

  auto* fields = new QFormLayout;
  m_pWhat = new QLineEdit(what);
  m_pWhat->setObjectName("findWhat");
  // The mnemonic is N because F belongs to Find Next; a new label needs a letter still free in
  // both layouts.
  fields->addRow(tr("Fi&nd what:"), m_pWhat);
  if (replace) {
    m_pWith = new QLineEdit;
    m_pWith->setObjectName("replaceWith");
    fields->addRow(tr("Re&place with:"), m_pWith);
  }
  m_pWholeWord = new QCheckBox(tr("Match &whole word only"));
  m_pWholeWord->setChecked(wholeWord);
  m_pMatchCase = new QCheckBox(tr("Match &case"));
  m_pMatchCase->setChecked(matchCase);

  auto* options = new QVBoxLayout;
  options->addLayout(fields);
  options->addWidget(m_pWholeWord);
  options->addWidget(m_pMatchCase);
  if (!replace) {
    auto* direction = new QGroupBox(tr("Direction"));
    auto* row = new QHBoxLayout(direction);
    m_pUp = new QRadioButton(tr("&Up"));
    auto* down = new QRadioButton(tr("&Down"));
    // Radio buttons under one parent exclude each other, so checking Down leaves Up clear.
    down->setChecked(true);
    row->addWidget(m_pUp);
    row->addWidget(down);
    options->addWidget(direction);
  }

  auto* buttons = new QDialogButtonBox(Qt::Vertical);
  // ActionRole neither accepts nor rejects the dialog, so it stays open for repeated searches.
  auto* findNext = buttons->addButton(tr("&Find Next"), QDialogButtonBox::ActionRole);
  findNext->setDefault(true);
  connect(findNext, &QPushButton::clicked, this, &CFindDialog::OnFindNext);
  if (replace) {
    connect(buttons->addButton(tr("&Replace"), QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
            &CFindDialog::OnReplace);
    connect(buttons->addButton(tr("Replace &All"), QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
            &CFindDialog::OnReplaceAll);
  }
  connect(buttons->addButton(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::close);

  // The widgets made without a parent become the dialog's children here, which then deletes them.
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(options);
  layout->addWidget(buttons);
}

QString CFindDialog::FindWhat() const { return m_pWhat->text(); }
QString CFindDialog::ReplaceWith() const { return m_pWith ? m_pWith->text() : QString(); }
bool CFindDialog::MatchCase() const { return m_pMatchCase->isChecked(); }
bool CFindDialog::WholeWord() const { return m_pWholeWord->isChecked(); }
// Without an Up button, as in Replace, the direction is forward.
bool CFindDialog::Forward() const { return !(m_pUp && m_pUp->isChecked()); }

void CFindDialog::OnFindNext() { m_pView->FindText(FindWhat(), MatchCase(), WholeWord(), Forward()); }

void CFindDialog::OnReplace() {
  m_pView->ReplaceSelection(FindWhat(), ReplaceWith(), MatchCase(), WholeWord());
}

void CFindDialog::OnReplaceAll() { m_pView->ReplaceAll(FindWhat(), ReplaceWith(), MatchCase(), WholeWord()); }
