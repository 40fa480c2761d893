/*
 * Drives a running Quarvel window with key, mouse and resize events and compares its menus,
 * shortcuts, status panes, pane heights and dialogs with fixed expectations. QtTest runs init
 * before and cleanup after each test function and data row, so each starts with a fresh fixture in
 * f, which gives access to the frame, the editor, the message pane, the document and the recorded
 * dialogs. A function ending in _data fills the table for the function of the same name. The frame
 * refreshes its command states from a timer, so tests that need the result at once call
 * UpdateCommandUI themselves.
 */
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>

#include "command_ids.h"
#include "quarvel_fixture.h"
#include "split_layout.h"

// QTest tables keep their values in QVariant, which needs this declaration before a list of key
// sequences can be a column.
Q_DECLARE_METATYPE(QList<QKeySequence>)

class MainFrameTest : public QObject {
  Q_OBJECT

  QuarvelFixture* f = nullptr;

  // The first and last pixel columns of `label` where its text leaves ink, as the user sees it drawn.
  static std::pair<int, int> InkColumns(QLabel& label) {
    const QImage image = label.grab().toImage();
    // The corner pixel stands for the background, so the label needs a plain background and no ink
    // or frame at its top left.
    const QRgb background = image.pixel(0, 0);
    // A label without ink returns {width, -1}, an empty range.
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x) {
      for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) == background) continue;
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
    return {first, last};
  }

  // Resizes the frame so that its splitter is `height` pixels high.
  void SetSplitterHeight(int height) {
    // The bars take the rest of the frame's height, and that rest is kept. If the frame is 540
    // high and its splitter 460, extra is 80, and a request for 400 makes the frame 480 high.
    const int extra = f->frame()->height() - f->frame()->m_wndSplitter->height();
    f->frame()->resize(f->frame()->width(), height + extra);
    // Lets pending resize and layout events run before the caller reads any heights.
    QCoreApplication::processEvents();
  }

 private slots:
  void init() {
    f = new QuarvelFixture;
    // If the program does not start, the failure is recorded here and QtTest leaves out the test
    // function, which would rely on the frame.
    QVERIFY(f->Start());
  }
  void cleanup() {
    delete f;
    f = nullptr;
  }

  // Each prompt joins two texts with a newline: the status tip before it, the tooltip after it.
  // The ids are plain numbers instead of the ID_ constants, so a renumbered constant makes a row
  // fail.
  void menus_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("New") << "&File"
                         << "&New\tCtrl+N" << 57600 << "Create a new document\nNew";
    QTest::newRow("Open") << "&File"
                          << "&Open...\tCtrl+O" << 57601 << "Open an existing document\nOpen";
    QTest::newRow("Save") << "&File"
                          << "&Save\tCtrl+S" << 57603 << "Save the active document\nSave";
    QTest::newRow("Save As") << "&File"
                             << "Save &As..." << 57604 << "Save the active document with a new name\nSave As";
    QTest::newRow("Print") << "&File"
                           << "&Print...\tCtrl+P" << 57607 << "Print the active document\nPrint";
    QTest::newRow("Print Setup") << "&File"
                                 << "P&rint Setup..." << 57606
                                 << "Change the printer and printing options\nPrint Setup";
    QTest::newRow("Exit") << "&File"
                          << "E&xit" << 57665 << "Quit the application\nExit";
    QTest::newRow("Undo") << "&Edit"
                          << "&Undo\tCtrl+Z" << 57643 << "Undo the last action\nUndo";
    QTest::newRow("Cut") << "&Edit"
                         << "Cu&t\tCtrl+X" << 57635 << "Cut the selection and put it on the Clipboard\nCut";
    QTest::newRow("Copy") << "&Edit"
                          << "&Copy\tCtrl+C" << 57634
                          << "Copy the selection and put it on the Clipboard\nCopy";
    QTest::newRow("Paste") << "&Edit"
                           << "&Paste\tCtrl+V" << 57637 << "Insert Clipboard contents\nPaste";
    QTest::newRow("Find") << "&Edit"
                          << "&Find...\tCtrl+F" << 57636 << "Find the specified text\nFind";
    QTest::newRow("Find Next") << "&Edit"
                               << "Find &Next\tF3" << 57640 << "Repeat the last action\nRepeat";
    QTest::newRow("Replace") << "&Edit"
                             << "R&eplace...\tCtrl+H" << 57641
                             << "Replace specific text with different text\nReplace";
    QTest::newRow("Base 2") << "&Translate"
                            << "Convert Base &2" << 32774
                            << "Convert a binary text file to true binary\nConvert from base 2";
    QTest::newRow("Base 16") << "&Translate"
                             << "Convert Base 1&6" << 32775
                             << "Convert a hexadecimal text file into true binary\nConvert from base 16";
    QTest::newRow("Assemble") << "&Translate"
                              << "&Assemble" << 32776 << "Assemble an LC2 assembly file\nAssemble";
    QTest::newRow("Redo") << "&Edit"
                          << "&Redo\tCtrl+Y" << 57644 << "Redo the previously undone action\nRedo";
    QTest::newRow("Select All") << "&Edit"
                                << "Select &All\tCtrl+A" << 57642 << "Select the entire document\nSelect All";
    QTest::newRow("Go to Line") << "&Edit"
                                << "&Go to Line...\tCtrl+G" << 32800
                                << "Move the caret to the start of a line given by its number\nGo to Line";
    QTest::newRow("Next Message") << "&Translate"
                                  << "Next &Message\tF4" << 32801
                                  << "Go to the line of the next message that names one\nNext Message";
    QTest::newRow("Previous Message")
        << "&Translate"
        << "Pre&vious Message\tShift+F4" << 32802
        << "Go to the line of the previous message that names one\nPrevious Message";
    QTest::newRow("About") << "&Help"
                           << "&About Quarvel...\tF1" << 57664
                           << "Display program information, version number and copyright\nAbout";
  }

  // A wrong text, id or prompt shows the student a menu that differs from the course's handouts.
  void menus() {
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(int, id);
    QFETCH(QString, prompt);
    QAction* found = nullptr;
    for (QAction* top : f->frame()->menuBar()->actions()) {
      if (top->text() != menu) continue;
      for (QAction* action : top->menu()->actions()) {
        // The whole text is compared, with its & and the key name behind the tab, so a moved
        // access key also leaves found null.
        if (action->text() == item) found = action;
      }
    }
    QVERIFY2(found, qPrintable(item));
    QCOMPARE(found->data().toInt(), id);
    // For "Create a new document\nNew", section 0 is the status tip "Create a new document" and
    // section 1 the tooltip "New".
    QCOMPARE(found->statusTip(), prompt.section('\n', 0, 0));
    QCOMPARE(found->toolTip(), prompt.section('\n', 1, 1));
  }

  // The menus, their order and the separators.
  void menuLayout() {
    QStringList layout;
    for (QAction* top : f->frame()->menuBar()->actions()) {
      QStringList items;
      // Each menu becomes one string, such as "&Help: &About Quarvel...\tF1", so a missing, extra
      // or moved item or separator breaks the same comparison.
      for (QAction* action : top->menu()->actions()) items << (action->isSeparator() ? "-" : action->text());
      layout << top->text() + ": " + items.join(" | ");
    }
    QCOMPARE(layout, QStringList({
                         "&File: &New\tCtrl+N | &Open...\tCtrl+O | &Save\tCtrl+S | Save &As... | - | "
                         "&Print...\tCtrl+P | P&rint Setup... | - | E&xit",
                         "&Edit: &Undo\tCtrl+Z | &Redo\tCtrl+Y | - | Cu&t\tCtrl+X | &Copy\tCtrl+C | "
                         "&Paste\tCtrl+V | - | Select &All\tCtrl+A | - | &Find...\tCtrl+F | Find &Next\tF3 | "
                         "R&eplace...\tCtrl+H | &Go to Line...\tCtrl+G",
                         "&Translate: Convert Base &2 | Convert Base 1&6 | &Assemble | - | "
                         "Next &Message\tF4 | Pre&vious Message\tShift+F4",
                         "&Debug: &Run / Continue\tF8 | S&top\tShift+F8 | &Restart\tCtrl+Shift+F8 | - | "
                         "Step &Into\tF11 | Step &Over\tF10 | Step O&ut\tShift+F11 | - | Toggle &Breakpoint\tF9",
                         "&Help: &About Quarvel...\tF1",
                     }));
  }

  void shortcuts_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<QKeySequence>>("keys");
    // Builds the type that QAction::shortcuts returns. The order given is kept and matters, as the
    // test compares whole lists.
    auto keys = [](std::initializer_list<QKeyCombination> list) {
      QList<QKeySequence> out;
      for (auto k : list) out << QKeySequence(k);
      return out;
    };
    QTest::newRow("New") << 57600 << keys({Qt::CTRL | Qt::Key_N});
    QTest::newRow("Open") << 57601 << keys({Qt::CTRL | Qt::Key_O});
    QTest::newRow("Save") << 57603 << keys({Qt::CTRL | Qt::Key_S});
    QTest::newRow("Print") << 57607 << keys({Qt::CTRL | Qt::Key_P});
    // Both keys must arrive, and in this order: QAction treats the first as the primary shortcut.
    QTest::newRow("Undo") << 57643 << keys({Qt::CTRL | Qt::Key_Z, Qt::ALT | Qt::Key_Backspace});
    QTest::newRow("Cut") << 57635 << keys({Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete});
    QTest::newRow("Copy") << 57634 << keys({Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert});
    QTest::newRow("Paste") << 57637 << keys({Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert});
    QTest::newRow("Find") << 57636 << keys({Qt::CTRL | Qt::Key_F});
    QTest::newRow("Find Next") << 57640 << keys({QKeyCombination(Qt::Key_F3)});
    QTest::newRow("Replace") << 57641 << keys({Qt::CTRL | Qt::Key_H});
    QTest::newRow("About") << 57664 << keys({QKeyCombination(Qt::Key_F1)});
    QTest::newRow("Base 2") << 32774 << keys({QKeyCombination(Qt::Key_F5)});
    QTest::newRow("Base 16") << 32775 << keys({QKeyCombination(Qt::Key_F6)});
    QTest::newRow("Assemble") << 32776 << keys({QKeyCombination(Qt::Key_F7)});
    // This command has no menu item. Its action comes from the loop over the shortcut table at the
    // end of CreateMenus.
    QTest::newRow("Next pane") << 57680 << keys({Qt::CTRL | Qt::Key_Tab});
    QTest::newRow("Redo") << 57644 << keys({Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z});
    QTest::newRow("Select All") << 57642 << keys({Qt::CTRL | Qt::Key_A});
    QTest::newRow("Go to Line") << 32800 << keys({Qt::CTRL | Qt::Key_G});
    QTest::newRow("Next Message") << 32801 << keys({QKeyCombination(Qt::Key_F4)});
    QTest::newRow("Previous Message") << 32802 << keys({Qt::SHIFT | Qt::Key_F4});
  }

  // A key missing from the table leaves a command the student was taught unreachable.
  void shortcuts() {
    QFETCH(int, id);
    QFETCH(QList<QKeySequence>, keys);
    QAction* action = f->frame()->Action(id);
    // Action returns null for an id it does not know; QVERIFY then leaves the function before the
    // pointer is used.
    QVERIFY(action);
    QCOMPARE(action->shortcuts(), keys);
  }

  // F1 shows the About box, not a help window.
  void aboutOnF1() {
    QTest::keyClick(f->editor(), Qt::Key_F1);
    // The fixture records each message box with its text, caption, icon and buttons, so they can
    // be compared after the key click has returned.
    QCOMPARE(f->dialogs.boxes.size(), size_t(1));
    const auto& box = f->dialogs.boxes[0];
    QCOMPARE(box.text, QString("Quarvel\n\nv1.00 -- January 11, 2000"));
    QCOMPARE(box.caption, QString("About Quarvel"));
    QCOMPARE(box.icon, platform::Icon::Information);
    QCOMPARE(box.buttons, platform::Buttons::Ok);
  }

  // The editor must not swallow the table's keys: they copy, paste, cut and undo through it and
  // leave the overwrite indicator alone.
  void editKeysGoThroughTheTable() {
    CQuarvelView* editor = f->editor();
    editor->setFocus();
    QTest::keyClicks(editor, "hello");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("hello"));
    // Drops the selection and puts the caret behind the text, so the paste appends to "hello"
    // instead of replacing it.
    editor->moveCursor(QTextCursor::End);
    f->frame()->UpdateCommandUI();
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(editor->toPlainText(), QString("hellohello"));
    // Insert on its own flips this flag, so it would be set if the editor had taken Shift+Insert
    // for a plain Insert.
    QVERIFY(!editor->m_bOverwrite);
    f->frame()->UpdateCommandUI();
    // One undo must take back the whole paste and leave the typed text alone.
    QTest::keyClick(editor, Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(editor->toPlainText(), QString("hello"));
    // Cut needs a selection, and the undo may have left none; the update after it enables the
    // command for the new state.
    editor->selectAll();
    f->frame()->UpdateCommandUI();
    QTest::keyClick(editor, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(editor->toPlainText(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QString("hello"));
  }

  // Ctrl+Tab moves the focus between the editor and the message pane, and commands follow it.
  void nextPane() {
    f->editor()->setFocus();
    QTest::keyClick(f->editor(), Qt::Key_Tab, Qt::ControlModifier);
    // SetActiveView hands the focus to the list inside the pane, so the list is checked, not the
    // pane.
    QVERIFY(f->pane()->m_wndList->hasFocus());
    // GetActiveView returns a CommandTarget pointer, and QCOMPARE wants both sides to have one
    // type, hence the cast.
    QCOMPARE(f->frame()->GetActiveView(), static_cast<platform::CommandTarget*>(f->pane()));
    QTest::keyClick(f->pane()->m_wndList, Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(f->editor()->hasFocus());
  }

  // The translate commands belong to the document, so they reach it from either pane.
  void translateCommandsReachTheDocument() {
    f->frame()->SetActiveView(f->pane());
    for (int id : {int{ID_TRANSLATE_BASE2}, int{ID_TRANSLATE_BASE16}, int{ID_TRANSLATE_ASSEMBLE}}) {
      // The message pane is active here. Only the document may claim the id: a view that claimed
      // it as well would get the command first while it is active.
      QVERIFY(f->doc()->HasCommand(id));
      QVERIFY(!f->pane()->HasCommand(id));
      QVERIFY(!f->editor()->HasCommand(id));
    }
    QVERIFY(f->doc()->HasCommand(ID_FILE_PRINT));
  }

  // The tool bar's twelve buttons, in order, with their gaps, images and tooltips.
  void toolBar() {
    QList<int> ids;
    QStringList tips;
    for (QAction* action : f->frame()->m_wndToolBar->actions()) {
      // A separator is entered as 0, the mark that ToolBarButtons uses too, so one list covers
      // buttons and gaps: 15 entries for twelve buttons and three gaps.
      ids << (action->isSeparator() ? 0 : action->data().toInt());
      if (!action->isSeparator()) {
        tips << action->toolTip();
        QVERIFY(!action->icon().isNull());
        // For an icon without sizes, value(0) gives an invalid QSize, so the comparison fails
        // instead of reading past the end of the list.
        QCOMPARE(action->icon().availableSizes().value(0), QSize(16, 15));
      }
    }
    QCOMPARE(ids, QList<int>({57600, 57601, 57603, 57607, 0, 57635, 57634, 57637, 0, 57643, 57636, 0, 32774,
                              32775, 32776}));
    QCOMPARE(tips, QStringList({"New", "Open", "Save", "Print", "Cut", "Copy", "Paste", "Undo", "Find",
                                "Convert from base 2", "Convert from base 16", "Assemble"}));
    QCOMPARE(f->frame()->m_wndToolBar->iconSize(), QSize(16, 15));
  }

  // The message pane says "Ready" when idle and a menu item's prompt while it is highlighted.
  void statusMessages() {
    QLabel* message = f->frame()->Pane(0);
    QCOMPARE(message->text(), QString("Ready"));
    // Sends the frame a status tip event with the action's text, just as highlighting the menu
    // item does, without opening a menu.
    f->frame()->Action(ID_FILE_SAVE_AS)->showStatusText(f->frame());
    QCOMPARE(message->text(), QString("Save the active document with a new name"));
    // An empty tip is what arrives when the highlight leaves an item; the frame turns it into the
    // idle text.
    QStatusTipEvent clear{QString()};
    QCoreApplication::sendEvent(f->frame(), &clear);
    QCOMPARE(message->text(), QString("Ready"));
  }

  // A tool-bar button shows its prompt only while the mouse button is held down on it.
  void toolButtonPrompt() {
    QWidget* button = f->frame()->m_wndToolBar->widgetForAction(f->frame()->Action(ID_FILE_PRINT));
    QVERIFY(button);
    QLabel* message = f->frame()->Pane(0);
    QStatusTipEvent hover(f->frame()->Action(ID_FILE_PRINT)->statusTip());
    // The event goes to the button, where the frame's filter sees it first. The button is not
    // down, so the filter stops the event before it can pass up to the frame and change the pane.
    QCoreApplication::sendEvent(button, &hover);
    QCOMPARE(message->text(), QString("Ready"));
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(message->text(), QString("Print the active document"));
    // The release also clicks the button and so triggers its action; the frame's filter has
    // restored the idle text before the button handles the event.
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(message->text(), QString("Ready"));
  }

  // A menu asks its commands' update handlers as it opens.
  void menuUpdatesBeforeOpening() {
    QMenu* edit = nullptr;
    for (QAction* top : f->frame()->menuBar()->actions()) {
      if (top->text() == "&Edit") edit = top->menu();
    }
    QVERIFY(edit);
    QAction* copy = f->frame()->Action(ID_EDIT_COPY);
    f->editor()->setPlainText("abc");
    f->editor()->selectAll();
    f->frame()->UpdateCommandUI();
    QVERIFY(copy->isEnabled());
    f->editor()->moveCursor(QTextCursor::End);
    // No event loop runs between the caret's move and the check, so the idle timer cannot fire:
    // only the handler of aboutToShow can have disabled the item.
    emit edit->aboutToShow();
    QVERIFY(!copy->isEnabled());
  }

  // The line pane centres its text; the bar holds the message pane and four indicators.
  void linePaneGeometry() {
    QLabel* line = f->frame()->Pane(ID_INDICATOR_LINE);
    QVERIFY(line);
    QCOMPARE(line->alignment(), Qt::AlignCenter);
    QCOMPARE(f->frame()->statusBar()->findChildren<QLabel*>().size(), 6);
  }

  // Guards a line pane too narrow for five digits: "Line 99999" shows whole, as wide as it is drawn
  // on its own, with blank on either side.
  void linePaneShowsFiveDigits() {
    // 99998 line breaks make 99999 lines, and the caret goes to the last of them.
    f->editor()->setPlainText(QString(99998, QLatin1Char('\n')));
    f->editor()->moveCursor(QTextCursor::End);
    f->frame()->UpdateCommandUI();
    QLabel* pane = f->frame()->Pane(ID_INDICATOR_LINE);
    QCOMPARE(pane->text(), QString("Line 99999"));
    QLabel alone(pane->text());
    alone.setFont(pane->font());
    // Twice the preferred size leaves room around the text, so the reference drawing is not cut
    // off.
    alone.resize(alone.sizeHint() * 2);
    const auto [first, last] = InkColumns(*pane);
    // Ink in the first or last column would mean that the text touches the pane's edge or is cut
    // off there.
    QVERIFY2(first > 0 && last < pane->width() - 1,
             qPrintable(QString("ink from %1 to %2 in %3").arg(first).arg(last).arg(pane->width())));
    const auto [aloneFirst, aloneLast] = InkColumns(alone);
    // Compares the widths of the ink, not its position, because the text sits elsewhere in the
    // larger label.
    QCOMPARE(last - first, aloneLast - aloneFirst);
  }

  // The line pane counts from 1 and shows the start of a selection, not its end.
  void linePane() {
    CQuarvelView* editor = f->editor();
    editor->setPlainText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
    f->frame()->UpdateCommandUI();
    QCOMPARE(f->frame()->Pane(ID_INDICATOR_LINE)->text(), QString("Line 1"));
    editor->SetSel(editor->LineIndex(4) + 1, editor->LineIndex(8));
    f->frame()->UpdateCommandUI();
    QCOMPARE(f->frame()->Pane(ID_INDICATOR_LINE)->text(), QString("Line 5"));
    // A selection made upwards starts at the same place.
    editor->SetSel(editor->LineIndex(8), editor->LineIndex(4) + 1);
    f->frame()->UpdateCommandUI();
    QCOMPARE(f->frame()->Pane(ID_INDICATOR_LINE)->text(), QString("Line 5"));
  }

  // Insert flips the OVR indicator; typing inserts in both states.
  void overwriteIndicator() {
    CQuarvelView* editor = f->editor();
    editor->setFocus();
    QTest::keyClicks(editor, "ab");
    editor->moveCursor(QTextCursor::Start);
    QLabel* ovr = f->frame()->Pane(ID_INDICATOR_OVR);
    f->frame()->UpdateCommandUI();
    QCOMPARE(ovr->text(), QString());
    QTest::keyClick(editor, Qt::Key_Insert);
    QVERIFY(editor->m_bOverwrite);
    f->frame()->UpdateCommandUI();
    QCOMPARE(ovr->text(), QString("OVR"));
    // The mode changes only the indicator: "x" typed at the start of "ab" gives "xab", while real
    // overwriting would give "xb".
    QTest::keyClick(editor, 'x');
    QCOMPARE(editor->toPlainText(), QString("xab"));
    QTest::keyClick(editor, Qt::Key_Insert);
    f->frame()->UpdateCommandUI();
    QCOMPARE(ovr->text(), QString());
    QTest::keyClick(editor, 'y');
    QCOMPARE(editor->toPlainText(), QString("xyab"));
  }

  // CAP and NUM follow the lock states that the keyboard's key events report.
  void lockIndicators() {
    // The lock state travels in the native modifiers, where this test uses bit 1 for Caps Lock and
    // bit 4 for Num Lock; Qt's own modifiers stay empty. Each event reports both locks at once.
    auto key = [&](quint32 nativeModifiers) {
      QKeyEvent event(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 'a', nativeModifiers, "a");
      QCoreApplication::sendEvent(f->editor(), &event);
      f->frame()->UpdateCommandUI();
    };
    key(1u << 1);
    QCOMPARE(f->frame()->Pane(ID_INDICATOR_CAPS)->text(), QString("CAP"));
    QCOMPARE(f->frame()->Pane(ID_INDICATOR_NUM)->text(), QString());
    // Bit 1 is gone from this event, so CAP must go out in the same update that brings NUM on.
    key(1u << 4);
    QCOMPARE(f->frame()->Pane(ID_INDICATOR_CAPS)->text(), QString());
    QCOMPARE(f->frame()->Pane(ID_INDICATOR_NUM)->text(), QString("NUM"));
    key(0);
    QCOMPARE(f->frame()->Pane(ID_INDICATOR_NUM)->text(), QString());
  }

  void lockKeyItself_data() {
    QTest::addColumn<int>("lockKey");
    QTest::addColumn<int>("indicator");
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<QString>("text");
    QTest::newRow("Caps Lock") << int{Qt::Key_CapsLock} << int{ID_INDICATOR_CAPS} << quint32{1u << 1}
                               << "CAP";
    QTest::newRow("Num Lock") << int{Qt::Key_NumLock} << int{ID_INDICATOR_NUM} << quint32{1u << 4} << "NUM";
  }

  // The lock key's own events carry the state from before them, and its release carries the lock
  // set whether it was just switched on or off: switching it off must not leave the indicator on.
  void lockKeyItself() {
    QFETCH(int, lockKey);
    QFETCH(int, indicator);
    QFETCH(quint32, mask);
    QFETCH(QString, text);
    auto press = [&](bool lockedBefore) {
      const quint32 before = lockedBefore ? mask : 0;
      // Switching on sends 0 and then the mask; switching off sends the mask twice. Only the press
      // event tells the two cases apart.
      QKeyEvent down(QEvent::KeyPress, lockKey, Qt::NoModifier, 66, 0, before);
      QKeyEvent up(QEvent::KeyRelease, lockKey, Qt::NoModifier, 66, 0, mask);
      QCoreApplication::sendEvent(f->editor(), &down);
      QCoreApplication::sendEvent(f->editor(), &up);
      f->frame()->UpdateCommandUI();
      return f->frame()->Pane(indicator)->text();
    };
    QCOMPARE(press(false), text);
    QCOMPARE(press(true), QString());
  }

  // Idle updates reach the panes without anyone asking for them.
  void idleUpdate() {
    QTest::keyClick(f->editor(), Qt::Key_Insert);
    // UpdateCommandUI is left out on purpose here: QTRY_COMPARE runs the event loop until the text
    // matches or its time is up, which lets the frame's timer fire.
    QTRY_COMPARE(f->frame()->Pane(ID_INDICATOR_OVR)->text(), QString("OVR"));
  }

  void splitHeights_data() {
    QTest::addColumn<bool>("barsReady");
    QTest::addColumn<bool>("splitSet");
    QTest::addColumn<int>("oldHeight");
    QTest::addColumn<int>("newHeight");
    QTest::addColumn<int>("editorHeight");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("splitSetAfter");
    // An expected -1 means that no height is to be set. The flag stays false, so the first real
    // layout is still to come.
    QTest::newRow("before the bars") << false << false << 400 << 400 << 10 << -1 << false;
    QTest::newRow("no height yet") << true << false << 0 << 400 << 10 << -1 << false;
    // Three quarters of 401 are 300.75, cut to 300. The editor's present height of 10 plays no
    // part in the first layout.
    QTest::newRow("first: three quarters") << true << false << 400 << 401 << 10 << 300 << true;
    // The editor had 300 of 400, so it gets 300 * 600 / 400 = 450.
    QTest::newRow("keeps the share") << true << true << 400 << 600 << 300 << 450 << true;
    QTest::newRow("dragged to half") << true << true << 400 << 600 << 200 << 300 << true;
    // 1 * 3 / 2 is 1.5 and becomes 2; in the next row 1 * 4 / 3 is about 1.33 and becomes 1.
    QTest::newRow("half rounds up") << true << true << 2 << 3 << 1 << 2 << true;
    QTest::newRow("below half rounds down") << true << true << 3 << 4 << 1 << 1 << true;
    // 451 * 300 / 600 is 225.5, which is rounded up to 226.
    QTest::newRow("shrinking") << true << true << 600 << 300 << 451 << 226 << true;
  }

  // The split keeps the editor's share; only the very first layout applies three quarters.
  void splitHeights() {
    QFETCH(bool, barsReady);
    QFETCH(bool, splitSet);
    QFETCH(int, oldHeight);
    QFETCH(int, newHeight);
    QFETCH(int, editorHeight);
    QFETCH(int, expected);
    QFETCH(bool, splitSetAfter);
    // The call may change the local splitSet, which it takes by reference, so the flag is compared
    // only afterwards.
    QCOMPARE(SplitEditorHeight(barsReady, splitSet, oldHeight, newHeight, editorHeight), expected);
    QCOMPARE(splitSet, splitSetAfter);
  }

  // The shown window starts with three quarters, then a taller window keeps the editor's share.
  void splitterOnResize() {
    CSplitter* splitter = f->frame()->m_wndSplitter;
    QVERIFY(f->frame()->m_bSplitSet);
    // The share is taken of the splitter's full height, handle included.
    QCOMPARE(f->editor()->height(), splitter->height() * 3 / 4);
    SetSplitterHeight(400);
    // Sets the share to exactly three quarters, whatever rounding the resize before it left
    // behind.
    splitter->SetRowHeight(300);
    SetSplitterHeight(600);
    QCOMPARE(splitter->height(), 600);
    QCOMPARE(f->editor()->height(), 450);
    // The handle's pixels come off the message pane, not off the editor's 450.
    QCOMPARE(f->pane()->height(), 600 - 450 - splitter->handleWidth());
  }

  // After the user drags the bar to one half, a resize keeps one half, not three quarters.
  void splitterAfterDrag() {
    CSplitter* splitter = f->frame()->m_wndSplitter;
    SetSplitterHeight(400);
    // Handle 1 lies between the editor and the message pane; QSplitter also has a handle 0 before
    // the first widget, which stays hidden.
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint start(handle->width() / 2, handle->height() / 2);
    // The way from the present split to one half of 400. With the editor at 300, dy is -100 and
    // the bar moves up.
    const int dy = 200 - f->editor()->height();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(0, dy), Qt::LeftButton);
    // The buttons argument names those still held after the event, so it is empty for a release,
    // although the left button caused it.
    send(QEvent::MouseButtonRelease, start + QPoint(0, dy), Qt::NoButton);
    QCOMPARE(f->editor()->height(), 200);
    SetSplitterHeight(600);
    // Half of 600. Applying three quarters again would give 450, so the two rules cannot be mixed
    // up here.
    QCOMPARE(f->editor()->height(), 300);
  }

  // Guards a first window larger than the screen, its message pane and status bar off the screen. Run
  // once more at scale factor 2, where 720 by 540 does not fit the offscreen screen.
  void firstWindowFitsTheScreen() {
    CMainFrame* frame = f->frame();
    const QRect available = frame->screen()->availableGeometry();
    // Checks the premise of the scaled run: on a screen with room for 720 by 540 the test would
    // pass without the window ever being too large.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2") {
      QVERIFY2(available.width() < 720 || available.height() < 540, "the window fits at any size");
    }
    // Waits, because the final geometry may arrive only after the window has been shown.
    QTRY_VERIFY2(available.contains(frame->frameGeometry()),
                 qPrintable(QString("%1x%2 on %3x%4")
                                .arg(frame->frameGeometry().width())
                                .arg(frame->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
    for (QWidget* part : {static_cast<QWidget*>(f->pane()), static_cast<QWidget*>(frame->statusBar())}) {
      QVERIFY(part->isVisible());
      // isVisible also holds for a widget beyond the screen's edge, so its rectangle is mapped to
      // global coordinates, in which the available area is given, and compared.
      QVERIFY(available.contains(QRect(part->mapToGlobal(QPoint(0, 0)), part->size())));
    }
  }

  // Closing with a modified text asks first; Cancel keeps the program running.
  void exitAsks() {
    QTest::keyClicks(f->editor(), "x");
    // The answer must be in place before Execute, because the question is asked while the command
    // runs.
    f->dialogs.boxAnswers = {platform::Answer::Cancel};
    f->app->Router().Execute(ID_APP_EXIT);
    QCOMPARE(f->dialogs.boxes.size(), size_t(1));
    QCOMPARE(f->dialogs.boxes[0].text, QString("Save changes to Untitled?"));
    QVERIFY(f->frame()->isVisible());
    // No drops the typed text and lets the window close. The fixture still holds the frame until
    // cleanup, so its visibility can be read after that.
    f->dialogs.boxAnswers = {platform::Answer::No};
    f->app->Router().Execute(ID_APP_EXIT);
    QVERIFY(!f->frame()->isVisible());
  }
};

// Supplies a main function with a QApplication. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
