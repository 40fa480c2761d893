#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class CQuarvelView;

/// The modeless Find and Replace dialogs of the editor.
class CFindDialog : public QDialog {
  Q_OBJECT

 public:
  /// `replace` adds the replacement text and the Replace and Replace All buttons.
  CFindDialog(CQuarvelView* view, bool replace, const QString& what, bool matchCase, bool wholeWord);

  bool IsReplace() const { return m_bReplace; }
  QString FindWhat() const;
  QString ReplaceWith() const;
  bool MatchCase() const;
  bool WholeWord() const;
  bool Forward() const;

 private:
  void OnFindNext();
  void OnReplace();
  void OnReplaceAll();

  CQuarvelView* m_pView;
  bool m_bReplace;
  QLineEdit* m_pWhat;
  QLineEdit* m_pWith = nullptr;
  QCheckBox* m_pMatchCase;
  QCheckBox* m_pWholeWord;
  QRadioButton* m_pUp = nullptr;
};
