#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "message_sink.h"
#include "quarvel_fixture.h"

class ErrorViewTest : public QObject {
  Q_OBJECT

  QuarvelFixture* f = nullptr;

  // An editor of 200 lines "line N" (line 17 empty) that shows exactly 20 lines.
  bool ShowTwentyOf200Lines() {
    QStringList lines;
    for (int i = 1; i <= 200; ++i) lines << (i == 17 ? QString() : QString("line %1").arg(i));
    f->editor()->setPlainText(lines.join('\n'));
    const int lineHeight = QFontMetrics(f->editor()->font()).lineSpacing();
    const int chrome = f->editor()->height() - f->editor()->viewport()->height();
    f->frame()->m_wndSplitter->SetRowHeight(20 * lineHeight + chrome + lineHeight / 2);
    QCoreApplication::processEvents();
    f->editor()->moveCursor(QTextCursor::Start);
    f->editor()->verticalScrollBar()->setValue(0);
    return f->editor()->GetVisibleLineCount() == 20 && f->editor()->GetFirstVisibleLine() == 0;
  }

  void DoubleClick(int index) {
    QListView* list = f->pane()->m_wndList;
    // The list lays out its entries when it next gets to the event loop.
    QCoreApplication::processEvents();
    const QRect rect = list->visualRect(list->model()->index(index, 0));
    // The events a real double-click delivers: press, release, double-click, release.
    const QPoint at = rect.center();
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(list->viewport(), &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
  }

 private slots:
  void init() {
    f = new QuarvelFixture;
    QVERIFY(f->Start());
    f->frame()->resize(800, 900);
    QCoreApplication::processEvents();
  }
  void cleanup() {
    delete f;
    f = nullptr;
  }

  // Messages reach the pane through the sink; only those with a line count as errors.
  void sinkAddsEntries() {
    {
      ScopedTranslationTarget target(*f->doc());
      ReportMessage(0, "Starting Pass %d...", 1);
      ReportMessage(12, "%s", "Invalid opcode");
    }
    ReportMessage(3, "outside any translation");
    QCOMPARE(f->pane()->MessageCount(), 2);
    QCOMPARE(f->pane()->MessageText(0), QString("Starting Pass 1..."));
    QCOMPARE(f->pane()->MessageLine(0), 0);
    QCOMPARE(f->pane()->MessageText(1), QString("Line 12: Invalid opcode"));
    QCOMPARE(f->pane()->MessageLine(1), 12);
    QCOMPARE(f->doc()->m_nErrors, 1);
    // The list neither scrolls to nor selects a new entry.
    QVERIFY(!f->pane()->m_wndList->currentIndex().isValid());
  }

  // Bytes of a Latin-1 source quoted in a message still show as their characters.
  void latin1MessageText() {
    ScopedTranslationTarget target(*f->doc());
    ReportMessage(2, "Bad label %s", "caf\xe9");
    QCOMPARE(f->pane()->MessageText(0), QString::fromLatin1("Line 2: Bad label caf\xe9"));
  }

  void goToMessageLine_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("scrolledTo");
    QTest::addColumn<int>("firstVisible");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<int>("caretColumn");
    QTest::addColumn<bool>("editorFocused");
    QTest::newRow("visible: no scroll") << 15 << 0 << 0 << "line 15" << 14 << -1 << true;
    QTest::newRow("below: centred") << 100 << 0 << 89 << "line 100" << 99 << -1 << true;
    QTest::newRow("above: centred") << 100 << 150 << 89 << "line 100" << 99 << -1 << true;
    QTest::newRow("last shown line") << 20 << 0 << 0 << "line 20" << 19 << -1 << true;
    QTest::newRow("first hidden line") << 21 << 0 << 10 << "line 21" << 20 << -1 << true;
    QTest::newRow("empty line: its break")
        << 17 << 0 << 0 << QString(QChar::ParagraphSeparator) << 16 << -1 << true;
    QTest::newRow("last line: as far as the text allows")
        << 200 << 0 << -1 << "line 200" << 199 << -1 << true;
    // An entry without a line leaves the editor's selection and view, and the focus in the pane.
    QTest::newRow("no line: nothing changes") << 0 << 0 << 0 << "e " << 0 << 5 << false;
    // A line beyond a text shortened since the translation puts the caret at the very end.
    QTest::newRow("past the end: caret at the end") << 500 << 0 << -1 << "" << 199 << 8 << true;
  }

  // A double-click centres a line that is out of view, selects it and focuses the editor.
  void goToMessageLine() {
    QFETCH(int, line);
    QFETCH(int, scrolledTo);
    QFETCH(int, firstVisible);
    QFETCH(QString, selected);
    QFETCH(int, caretLine);
    QFETCH(int, caretColumn);
    QFETCH(bool, editorFocused);
    QVERIFY(ShowTwentyOf200Lines());
    f->editor()->SetSel(3, 5);
    f->editor()->verticalScrollBar()->setValue(scrolledTo);
    f->pane()->AddMessage(line, QString("Line %1: something").arg(line));
    f->pane()->m_wndList->setFocus();
    DoubleClick(0);
    if (firstVisible < 0) firstVisible = f->editor()->verticalScrollBar()->maximum();
    QCOMPARE(f->editor()->GetFirstVisibleLine(), firstVisible);
    QCOMPARE(f->editor()->textCursor().selectedText(), selected);
    QCOMPARE(f->editor()->LineFromCaret(), caretLine);
    if (caretColumn >= 0) QCOMPARE(f->editor()->textCursor().positionInBlock(), caretColumn);
    QCOMPARE(f->editor()->hasFocus(), editorFocused);
    QCOMPARE(f->pane()->m_wndList->hasFocus(), !editorFocused);
    if (editorFocused) {
      QCOMPARE(f->frame()->GetActiveView(), static_cast<platform::CommandTarget*>(f->editor()));
    }
  }

  // The pane holds a hundred thousand entries in order, and clearing removes them all.
  void manyEntries() {
    for (int i = 0; i < 100000; ++i) f->pane()->AddMessage(i, QString("Line %1: e").arg(i));
    QCoreApplication::processEvents();
    QCOMPARE(f->pane()->MessageCount(), 100000);
    QCOMPARE(f->pane()->MessageLine(99999), 99999);
    QCOMPARE(f->pane()->MessageText(54321), QString("Line 54321: e"));
    QVERIFY(f->pane()->m_wndList->uniformItemSizes());
    f->pane()->ClearMessages();
    QCOMPARE(f->pane()->MessageCount(), 0);
  }

  // The list's make-up: no horizontal bar, text cut at the edge, the pane filled exactly.
  void listProperties() {
    QListView* list = f->pane()->m_wndList;
    QCOMPARE(list->objectName(), QString("IDC_MESSAGE_LIST"));
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(list->frameShape(), QFrame::NoFrame);
    QCOMPARE(list->geometry(), f->pane()->rect());
  }
};

QTEST_MAIN(ErrorViewTest)
#include "error_view_test.moc"
