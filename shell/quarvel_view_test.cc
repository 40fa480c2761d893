#include <QClipboard>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>

#include "command_ids.h"
#include "find_dialog.h"
#include "quarvel_fixture.h"

class QuarvelViewTest : public QObject {
  Q_OBJECT

  QuarvelFixture* f = nullptr;

  CFindDialog* OpenDialog(int id) {
    f->frame()->UpdateCommandUI();
    if (!f->app->Router().Execute(id)) return nullptr;
    return f->frame()->findChild<CFindDialog*>();
  }

  static void Click(QDialog* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == text) button->click();
    }
  }

 private slots:
  void init() {
    f = new QuarvelFixture;
    QVERIFY(f->Start());
  }
  void cleanup() {
    delete f;
    f = nullptr;
  }

  // A fixed-pitch font, no wrapping and tab stops every eight characters keep columns aligned.
  void editorSettings() {
    CQuarvelView* editor = f->editor();
    QVERIFY(QFontInfo(editor->font()).fixedPitch());
    QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(editor->tabStopDistance(), 8 * QFontMetricsF(editor->font()).averageCharWidth());
    QVERIFY(!editor->overwriteMode());
    QCOMPARE(f->doc()->m_pEditView, editor);
    QCOMPARE(f->doc()->m_pErrorView, f->pane());
  }

  // Find selects the next match, F3 repeats it and wraps around; a miss leaves the selection.
  void findAndFindNext() {
    CQuarvelView* editor = f->editor();
    editor->setPlainText("ADD R1\nadd R2\nADD R3\n");
    editor->moveCursor(QTextCursor::Start);
    CFindDialog* dialog = OpenDialog(ID_EDIT_FIND);
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>("findWhat")->setText("add");
    Click(dialog, "&Find Next");
    QCOMPARE(editor->textCursor().selectionStart(), 0);
    dialog->close();
    editor->setFocus();
    f->frame()->UpdateCommandUI();
    QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(editor->textCursor().selectionStart(), 7);
    QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(editor->textCursor().selectionStart(), 14);
    QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(editor->textCursor().selectionStart(), 0);
    QVERIFY(editor->FindText("ADD", true, false));
    QCOMPARE(editor->textCursor().selectionStart(), 14);
    QVERIFY(!editor->FindText("SUB", false, false));
    QCOMPARE(editor->textCursor().selectionStart(), 14);
  }

  // Find Next is disabled until something was searched for; Find needs text.
  void findCommandsState() {
    QVERIFY(!f->app->Router().Update(ID_EDIT_FIND).enabled);
    f->editor()->setPlainText("x");
    QVERIFY(f->app->Router().Update(ID_EDIT_FIND).enabled);
    QVERIFY(!f->app->Router().Update(ID_EDIT_REPEAT).enabled);
    f->editor()->FindText("x", false, false);
    QVERIFY(f->app->Router().Update(ID_EDIT_REPEAT).enabled);
  }

  // Replace swaps the selected match and moves on; Replace All swaps every one as one undo step.
  void replace() {
    CQuarvelView* editor = f->editor();
    editor->setPlainText("LD R1\nLD R2\nLDR R3\n");
    editor->moveCursor(QTextCursor::Start);
    CFindDialog* dialog = OpenDialog(ID_EDIT_REPLACE);
    QVERIFY(dialog);
    QVERIFY(dialog->IsReplace());
    dialog->findChild<QLineEdit*>("findWhat")->setText("LD");
    dialog->findChild<QLineEdit*>("replaceWith")->setText("ST");
    Click(dialog, "&Find Next");
    Click(dialog, "&Replace");
    QCOMPARE(editor->toPlainText(), QString("ST R1\nLD R2\nLDR R3\n"));
    QCOMPARE(editor->textCursor().selectedText(), QString("LD"));
    QCOMPARE(editor->ReplaceAll("LD", "ST", true, true), 1);
    QCOMPARE(editor->toPlainText(), QString("ST R1\nST R2\nLDR R3\n"));
    QCOMPARE(editor->ReplaceAll("R", "Q", true, false), 4);
    editor->undo();
    QCOMPARE(editor->toPlainText(), QString("ST R1\nST R2\nLDR R3\n"));
    QVERIFY(f->doc()->IsModified());
  }

  // Undo, Cut and Copy follow the editor's state.
  void editCommandsState() {
    platform::CommandRouter& router = f->app->Router();
    QVERIFY(!router.Update(ID_EDIT_UNDO).enabled);
    QVERIFY(!router.Update(ID_EDIT_COPY).enabled);
    f->editor()->setFocus();
    QTest::keyClicks(f->editor(), "abc");
    QVERIFY(router.Update(ID_EDIT_UNDO).enabled);
    f->editor()->selectAll();
    QVERIFY(router.Update(ID_EDIT_CUT).enabled);
    QVERIFY(router.Execute(ID_EDIT_CUT));
    QCOMPARE(f->editor()->toPlainText(), QString());
    QVERIFY(router.Execute(ID_EDIT_UNDO));
    QCOMPARE(f->editor()->toPlainText(), QString("abc"));
    QApplication::clipboard()->clear();
    QVERIFY(!router.Update(ID_EDIT_PASTE).enabled);
    QApplication::clipboard()->setText("x");
    QVERIFY(router.Update(ID_EDIT_PASTE).enabled);
  }
};

QTEST_MAIN(QuarvelViewTest)
#include "quarvel_view_test.moc"
