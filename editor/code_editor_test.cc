#include "code_editor.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "line_margin.h"

namespace {

// `count` numbered lines.
QString Lines(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines << QStringLiteral("line %1").arg(i);
  return lines.join(QChar(u'\n'));
}

// The middle of line `line` (from 0) in margin coordinates.
int MarginY(CCodeEditor& editor, int line) {
  const QTextBlock block = editor.document()->findBlockByNumber(line);
  const QRect box = editor.cursorRect(QTextCursor(block));
  return editor.Margin()->mapFromGlobal(editor.viewport()->mapToGlobal(box.center())).y();
}

}  // namespace

class CodeEditorTest : public QObject {
  Q_OBJECT

  std::unique_ptr<CCodeEditor> editor;

 private slots:
  void init() {
    editor = std::make_unique<CCodeEditor>(nullptr);
    editor->resize(400, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
  }
  void cleanup() { editor.reset(); }

  // The margin holds the last line's number: one digit wider at 10, 100 and 1000 lines, narrower again
  // when lines go, and the text never starts under it.
  void marginWidthFollowsLineCount_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("digits");
    QTest::newRow("1 line") << 1 << 1;
    QTest::newRow("9 lines") << 9 << 1;
    QTest::newRow("10 lines") << 10 << 2;
    QTest::newRow("99 lines") << 99 << 2;
    QTest::newRow("100 lines") << 100 << 3;
    QTest::newRow("1000 lines") << 1000 << 4;
  }
  void marginWidthFollowsLineCount() {
    QFETCH(int, lines);
    QFETCH(int, digits);
    editor->setPlainText(Lines(1));
    const int oneDigit = editor->Margin()->width();
    editor->setPlainText(Lines(lines));
    const int digit = QFontMetrics(editor->font()).horizontalAdvance(QLatin1Char('9'));
    QCOMPARE(editor->Margin()->width(), oneDigit + (digits - 1) * digit);
    QVERIFY(editor->Margin()->width() >=
            QFontMetrics(editor->font()).horizontalAdvance(QString::number(lines)));
    QVERIFY(editor->viewport()->geometry().left() >= editor->Margin()->geometry().right());
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QCOMPARE(editor->Margin()->width(), oneDigit);
  }

  // The numbers are drawn in the editor's font, and a bigger font widens the margin.
  void marginUsesEditorFont() {
    editor->setPlainText(Lines(50));
    const int before = editor->Margin()->width();
    QFont big = editor->font();
    big.setPointSize(big.pointSize() * 2);
    editor->setFont(big);
    QCOMPARE(editor->Margin()->font(), editor->font());
    QVERIFY(editor->Margin()->width() > before);
    QVERIFY(editor->viewport()->geometry().left() >= editor->Margin()->geometry().right());
  }

  // A click beside a line reports that line, for marks a later feature sets by clicking.
  void marginClickNamesTheLine() {
    editor->setPlainText(Lines(20));
    QSignalSpy clicks(editor->Margin(), &CLineMargin::clicked);
    QTest::mouseClick(editor->Margin(), Qt::LeftButton, {}, QPoint(2, MarginY(*editor, 3)));
    QTest::mouseClick(editor->Margin(), Qt::LeftButton, {},
                      QPoint(editor->Margin()->width() - 2, MarginY(*editor, 0)));
    QCOMPARE(clicks.size(), 2);
    QCOMPARE(clicks[0][0].toInt(), 3);
    QCOMPARE(clicks[1][0].toInt(), 0);
    QCOMPARE(editor->Margin()->LineAt(editor->Margin()->height() - 1), -1);
  }

  // The caret's line is tinted across the whole width, and the tint follows the caret.
  void caretLineIsLit() {
    editor->setPlainText(Lines(10));
    const QColor base = editor->palette().color(QPalette::Base);
    auto tintAt = [&](int line) {
      const QImage shot = editor->viewport()->grab().toImage();
      const QTextBlock block = editor->document()->findBlockByNumber(line);
      const int y = editor->cursorRect(QTextCursor(block)).center().y();
      return shot.pixelColor(shot.width() - 5, y);
    };
    editor->setTextCursor(QTextCursor(editor->document()->findBlockByNumber(2)));
    QVERIFY(tintAt(2) != base);
    QCOMPARE(tintAt(5), base);
    editor->setTextCursor(QTextCursor(editor->document()->findBlockByNumber(5)));
    QVERIFY(tintAt(5) != base);
    QCOMPARE(tintAt(2), base);
  }

  // A mark says its message as a tooltip, moves with its line and goes when its line is edited.
  void marksMoveWithLinesAndClearOnEdit() {
    editor->setPlainText(Lines(10));
    editor->AddLineMark(4, editor::MarkKind::Error, "Register 8 does not exist");
    editor->AddLineMark(4, editor::MarkKind::Error, "Second message");
    editor->AddLineMark(7, editor::MarkKind::Error, "Undefined label");
    editor->AddLineMark(99, editor::MarkKind::Error, "past the end");
    QCOMPARE(editor->LineMarkTips(4), QString("Register 8 does not exist\nSecond message"));
    QTextCursor top(editor->document());
    top.insertText("new first line\n");
    QVERIFY(!editor->LineHasMark(4, editor::MarkKind::Error));
    QVERIFY(editor->LineHasMark(5, editor::MarkKind::Error));
    QVERIFY(editor->LineHasMark(8, editor::MarkKind::Error));
    QTextCursor edit(editor->document()->findBlockByNumber(5));
    edit.insertText("x");
    QVERIFY(!editor->LineHasMark(5, editor::MarkKind::Error));
    QVERIFY(editor->LineHasMark(8, editor::MarkKind::Error));
    editor->ClearLineMarks(editor::MarkKind::Error);
    QVERIFY(!editor->LineHasMark(8, editor::MarkKind::Error));
  }

  // The margin's tooltip over a marked line is the mark's message; elsewhere there is none.
  void markTooltip() {
    editor->setPlainText(Lines(10));
    editor->AddLineMark(2, editor::MarkKind::Error, "Undefined label 'LOOP'");
    QHelpEvent onMark(QEvent::ToolTip, QPoint(2, MarginY(*editor, 2)),
                      editor->Margin()->mapToGlobal(QPoint(2, MarginY(*editor, 2))));
    QApplication::sendEvent(editor->Margin(), &onMark);
    QTRY_COMPARE(QToolTip::text(), QString("Undefined label 'LOOP'"));
    QHelpEvent offMark(QEvent::ToolTip, QPoint(2, MarginY(*editor, 6)),
                       editor->Margin()->mapToGlobal(QPoint(2, MarginY(*editor, 6))));
    QApplication::sendEvent(editor->Margin(), &offMark);
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  // Return keeps the blanks and tabs that start the caret's line, as far as the caret; one Undo
  // takes the whole break back.
  void autoIndent_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("after");
    QTest::newRow("tab") << "\tADD R1" << 7 << false << "\tADD R1\n\t";
    QTest::newRow("blanks and tabs") << "  \t LOOP" << 8 << false << "  \t LOOP\n  \t ";
    QTest::newRow("keypad Enter") << "    HALT" << 8 << true << "    HALT\n    ";
    QTest::newRow("middle of the line") << "\tADD R1, R2" << 5 << false << "\tADD \n\tR1, R2";
    QTest::newRow("caret inside the indent") << "    X" << 2 << false << "  \n    X";
    QTest::newRow("no indent") << "ADD R1" << 6 << false << "ADD R1\n";
    QTest::newRow("start of an indented line") << "\tRET" << 0 << false << "\n\tRET";
  }
  void autoIndent() {
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(bool, keypad);
    QFETCH(QString, after);
    editor->setPlainText(line);
    QTextCursor cursor(editor->document());
    cursor.setPosition(column);
    editor->setTextCursor(cursor);
    QTest::keyClick(editor.get(), keypad ? Qt::Key_Enter : Qt::Key_Return,
                    keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(editor->toPlainText(), after);
    // The caret stays before the rest of the line.
    QCOMPARE(editor->textCursor().position(), after.size() - (line.size() - column));
    editor->undo();
    QCOMPARE(editor->toPlainText(), line);
  }

  // A selection is replaced by the break, which takes the indentation of the line it starts on.
  void autoIndentReplacesSelection() {
    editor->setPlainText("\tLD R1, X\n\tST R1, Y");
    QTextCursor cursor(editor->document());
    cursor.setPosition(4);
    cursor.setPosition(14, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    QTest::keyClick(editor.get(), Qt::Key_Return);
    QCOMPARE(editor->toPlainText(), QString("\tLD \n\tR1, Y"));
  }
};

QTEST_MAIN(CodeEditorTest)
#include "code_editor_test.moc"
