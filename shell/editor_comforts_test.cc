#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "command_ids.h"
#include "quarvel_fixture.h"

namespace {

// Errors on lines 3 and 5; line 2 and line 4 are sound.
const char kTwoErrors[] = ".ORIG x3000\nADD R1, R1, #1\nADD R8, R1, R1\nHALT\nBR R1\n.END\n";

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  QFile file(dir.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
  return file.fileName();
}

// The pane's entries that name `line`, joined as a mark's tooltip shows them.
QString EntriesOfLine(const CErrorView& pane, int line) {
  QStringList texts;
  for (int i = 0; i < pane.MessageCount(); ++i) {
    if (pane.MessageLine(i) == line) texts << pane.MessageText(i);
  }
  return texts.join('\n');
}

// Which lines (from 1) of the editor carry an error mark.
QList<int> MarkedLines(const CQuarvelView& editor) {
  QList<int> lines;
  for (int line = 0; line < editor.blockCount(); ++line) {
    if (editor.LineHasMark(line, editor::MarkKind::Error)) lines << line + 1;
  }
  return lines;
}

}  // namespace

class EditorComfortsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

 private slots:
  // After a run every line with a message is marked, the mark telling its messages; an edit takes
  // the edited line's mark away, and the next run replaces all marks with its own.
  void errorMarksFollowTheRun() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    QVERIFY(q.doc()->OpenDocumentFile(Write(dir, "marks.asm", kTwoErrors)));
    q.Press(q.editor(), Qt::Key_F7);
    QCOMPARE(MarkedLines(*q.editor()), QList<int>({3, 5}));
    QCOMPARE(q.editor()->LineMarkTips(2), EntriesOfLine(*q.pane(), 3));
    QVERIFY(q.editor()->LineMarkTips(2).contains("Register 8 does not exist"));

    QTextCursor line2(q.editor()->document()->findBlockByNumber(1));
    line2.movePosition(QTextCursor::EndOfBlock);
    q.editor()->setTextCursor(line2);
    q.Type(" ; sound");
    QCOMPARE(MarkedLines(*q.editor()), QList<int>({3, 5}));
    QTextCursor line5(q.editor()->document()->findBlockByNumber(4));
    line5.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    q.editor()->setTextCursor(line5);
    q.Type("HALT");
    QCOMPARE(MarkedLines(*q.editor()), QList<int>({3}));

    q.Press(q.editor(), Qt::Key_F7);
    QCOMPARE(MarkedLines(*q.editor()), QList<int>({3}));
    QCOMPARE(q.editor()->LineMarkTips(2), EntriesOfLine(*q.pane(), 3));
    // Opening another file starts without marks.
    QVERIFY(q.doc()->OpenDocumentFile(Write(dir, "other.asm", kTwoErrors)));
    QCOMPARE(MarkedLines(*q.editor()), QList<int>());
  }

  // F4 walks forward through the entries that name a line and round to the first, Shift+F4 back,
  // each going to its line as a double-click does; from the pane as from the editor.
  void nextAndPreviousMessage() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    QVERIFY(q.doc()->OpenDocumentFile(Write(dir, "steps.asm", kTwoErrors)));
    q.Press(q.editor(), Qt::Key_F7);
    QCOMPARE(q.Messages().size(), 5);
    auto where = [&q] {
      return QString("entry %1, caret on line %2, '%3'")
          .arg(q.pane()->m_wndList->currentIndex().row())
          .arg(q.editor()->LineFromCaret() + 1)
          .arg(q.editor()->textCursor().selectedText());
    };
    const std::pair<int, const char*> steps[] = {
        {Qt::Key_F4, "entry 2, caret on line 3, 'ADD R8, R1, R1'"},
        {Qt::Key_F4, "entry 3, caret on line 5, 'BR R1'"},
        {Qt::Key_F4, "entry 2, caret on line 3, 'ADD R8, R1, R1'"},
        {Qt::Key_F4 | Qt::SHIFT, "entry 3, caret on line 5, 'BR R1'"},
        {Qt::Key_F4 | Qt::SHIFT, "entry 2, caret on line 3, 'ADD R8, R1, R1'"},
    };
    for (const auto& [key, expected] : steps) {
      q.Press(q.editor(), key & ~Qt::SHIFT, (key & Qt::SHIFT) ? Qt::ShiftModifier : Qt::NoModifier);
      QCOMPARE(where(), QString(expected));
      QVERIFY(q.editor()->hasFocus());
    }
    q.Press(q.pane(), Qt::Key_F4);
    QCOMPARE(where(), QString("entry 3, caret on line 5, 'BR R1'"));
  }

  // Without an entry that names a line, F4 and Shift+F4 are disabled and leave the caret alone.
  void noLineMessagesNoSteps() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    QVERIFY(q.doc()->OpenDocumentFile(Write(dir, "clean.asm", ".ORIG x3000\nHALT\n.END\n")));
    q.Press(q.editor(), Qt::Key_F7);
    QVERIFY(q.Messages().size() >= 3);
    q.editor()->SetSel(3, 3);
    q.Press(q.editor(), Qt::Key_F4);
    QVERIFY(!q.frame()->Action(ID_NEXT_MESSAGE)->isEnabled());
    QVERIFY(!q.frame()->Action(ID_PREV_MESSAGE)->isEnabled());
    QCOMPARE(q.editor()->textCursor().position(), 3);
  }

  // Enter on a pane entry does what a double-click does; on an entry without a line, nothing.
  void enterOnEntry() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    QVERIFY(q.doc()->OpenDocumentFile(Write(dir, "enter.asm", kTwoErrors)));
    q.Press(q.editor(), Qt::Key_F7);
    q.editor()->SetSel(0, 0);
    q.pane()->m_wndList->setCurrentIndex(q.pane()->m_wndList->model()->index(0, 0));
    q.Press(q.pane(), Qt::Key_Return);
    QCOMPARE(q.editor()->textCursor().position(), 0);
    QVERIFY(q.pane()->m_wndList->hasFocus());
    q.pane()->m_wndList->setCurrentIndex(q.pane()->m_wndList->model()->index(3, 0));
    q.Press(q.pane(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(q.editor()->textCursor().selectedText(), QString("BR R1"));
    QVERIFY(q.editor()->hasFocus());
  }

  // Ctrl+G asks for a line in the range of the text, the caret's offered, and goes to its start;
  // Cancel leaves the caret.
  void goToLine() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    QStringList lines;
    for (int i = 1; i <= 300; ++i) lines << QString("        ADD R1, R1, #%1").arg(i % 16);
    q.Type(lines.join('\n'));
    q.editor()->SetSel(q.editor()->LineIndex(4) + 3, q.editor()->LineIndex(4) + 3);
    q.dialogs.integerAnswers = {250, std::nullopt};
    q.Press(q.editor(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(q.dialogs.integerRequests.size(), size_t(1));
    const platform::IntegerRequest& asked = q.dialogs.integerRequests[0];
    QCOMPARE(asked.title, QString("Go to Line"));
    QCOMPARE(asked.label, QString("Line number (1 - 300):"));
    QCOMPARE(asked.value, 5);
    QCOMPARE(asked.minimum, 1);
    QCOMPARE(asked.maximum, 300);
    QCOMPARE(q.editor()->textCursor().position(), q.editor()->LineIndex(249));
    QVERIFY(!q.editor()->textCursor().hasSelection());
    // A line out of sight comes into the middle of the view, not to its edge.
    const int middle = q.editor()->GetFirstVisibleLine() + q.editor()->GetVisibleLineCount() / 2;
    QVERIFY2(std::abs(middle - 249) <= 1, qPrintable(QString::number(middle)));
    q.Press(q.editor(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(q.dialogs.integerRequests.size(), size_t(2));
    QCOMPARE(q.dialogs.integerRequests[1].value, 250);
    QCOMPARE(q.editor()->textCursor().position(), q.editor()->LineIndex(249));
  }

  // Redo is enabled only after an Undo and brings the edit back by either key; Select All needs text
  // and selects all of it.
  void redoAndSelectAll() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    platform::CommandRouter& router = q.app->Router();
    QVERIFY(!router.Update(ID_EDIT_REDO).enabled);
    QVERIFY(!router.Update(ID_EDIT_SELECT_ALL).enabled);
    q.Type("HALT");
    QVERIFY(router.Update(ID_EDIT_SELECT_ALL).enabled);
    QVERIFY(!router.Update(ID_EDIT_REDO).enabled);
    q.Press(q.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(q.editor()->toPlainText(), QString());
    QVERIFY(router.Update(ID_EDIT_REDO).enabled);
    q.Press(q.editor(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(q.editor()->toPlainText(), QString("HALT"));
    QVERIFY(!router.Update(ID_EDIT_REDO).enabled);
    q.Press(q.editor(), Qt::Key_Z, Qt::ControlModifier);
    q.Press(q.editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(q.editor()->toPlainText(), QString("HALT"));
    q.Type("\nRET");
    q.Press(q.editor(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(q.editor()->textCursor().selectedText(), QString("HALT") + QChar::ParagraphSeparator + "RET");
    QVERIFY(q.frame()->Action(ID_EDIT_REDO)->isEnabled() == router.Update(ID_EDIT_REDO).enabled);
  }
};

QTEST_MAIN(EditorComfortsTest)
#include "editor_comforts_test.moc"
