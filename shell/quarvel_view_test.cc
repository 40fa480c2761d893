#include <QClipboard>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>

#include "command_ids.h"
#include "editor_font.h"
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

  // The x position at which the character `column` of editor line `line` is drawn.
  int XOf(int line, int column) const {
    QTextCursor cursor(f->editor()->document()->findBlockByNumber(line));
    cursor.setPosition(cursor.position() + column);
    return f->editor()->cursorRect(cursor).x();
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

  // No wrapping, typing inserts, and the document's views are the two panes the window shows.
  void editorSettings() {
    CQuarvelView* editor = f->editor();
    QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(!editor->overwriteMode());
    const CSplitter* splitter = f->frame()->m_wndSplitter;
    QCOMPARE(splitter->count(), 2);
    QCOMPARE(splitter->widget(0), static_cast<QWidget*>(f->doc()->m_pEditView));
    QCOMPARE(splitter->widget(1), static_cast<QWidget*>(f->doc()->m_pErrorView));
  }

  // Guards a font whose characters differ in width: a column of any character lines up under any other.
  // Run with Noto Sans Mono installed (which fontconfig calls proportional) and with it hidden.
  void columnsLineUp() {
    const bool hidden = qEnvironmentVariable("QUARVEL_TEST_FONTS") == "without-noto-mono";
    QVERIFY2(QFontDatabase::families().contains("Noto Sans Mono") != hidden,
             hidden ? "Noto Sans Mono is not hidden" : "fonts-noto-mono is not installed");
    QStringList lines;
    for (char c = ' '; c <= '~'; ++c) lines << QString(20, QLatin1Char(c)) + "|";
    f->editor()->setPlainText(lines.join('\n'));
    const int bar = XOf(0, 20);
    for (int line = 1; line < lines.size(); ++line) {
      QVERIFY2(XOf(line, 20) == bar, qPrintable(QString("after 20 x '%1'").arg(lines[line][0])));
    }
  }

  // Guards a proportional platform font kept as it is: a monospace family of the same size takes over.
  void proportionalFontGivesWay() {
    const QFont chosen = EditorFont(QFont("DejaVu Sans", 10));
    const QFontMetricsF metrics(chosen);
    QCOMPARE(metrics.horizontalAdvance("iiiiiiiiii|"), metrics.horizontalAdvance("MMMMMMMMMM|"));
    QCOMPARE(QFontInfo(chosen).pointSize(), 10);
  }

  void tabStops_data() {
    QTest::addColumn<QString>("tabbed");
    QTest::addColumn<QString>("spaced");
    QTest::newRow("leading tab") << "\tX"
                                 << "12345678X";
    QTest::newRow("after three") << "abc\tX"
                                 << "abcdefghX";
    QTest::newRow("after seven") << "1234567\tX"
                                 << "12345678X";
    QTest::newRow("at a stop") << "12345678\tX" << QString(16, 'a') + "X";
    QTest::newRow("two tabs") << "\t\tX" << QString(16, 'a') + "X";
  }
  // Guards tab stops that are not eight columns of the editor's font (the average width is not a column).
  void tabStops() {
    QFETCH(QString, tabbed);
    QFETCH(QString, spaced);
    f->editor()->setPlainText(tabbed + "\n" + spaced);
    const int tabbedX = XOf(0, tabbed.indexOf('X'));
    const int spacedX = XOf(1, spaced.indexOf('X'));
    QVERIFY2(qAbs(tabbedX - spacedX) <= 1, qPrintable(QString("%1 vs %2").arg(tabbedX).arg(spacedX)));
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
