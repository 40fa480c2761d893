#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>
#include <atomic>
#include <thread>

#include "command_ids.h"
#include "console_view.h"
#include "debug_console.h"
#include "debug_session.h"
#include "line_margin.h"
#include "line_marks.h"
#include "memory_view.h"
#include "quarvel_fixture.h"
#include "registers_view.h"

namespace {

// Calls and returns, to step over and out of: line numbers in the comments.
const char kCalls[] =
    "        .ORIG x3000\n"       // 1
    "        LEA   R0, MSG\n"     // 2  x3000
    "        PUTS\n"              // 3  x3001
    "        JSR   SUB\n"         // 4  x3002
    "        ADD   R2, R2, #1\n"  // 5  x3003
    "        HALT\n"              // 6  x3004
    "SUB     ADD   R1, R1, #1\n"  // 7  x3005
    "        ADD   R1, R1, #1\n"  // 8  x3006
    "        RET\n"               // 9  x3007
    "MSG     .STRINGZ \"hi\"\n"   // 10
    "        .END\n";

// The same JSR called again from inside its subroutine, so the word after it is reached once
// inside the outer call before the outer call returns to it.
const char kRecursion[] =
    "        .ORIG x3000\n"
    "        LEA   R6, STACK\n"
    "        ADD   R1, R1, #2\n"
    "CALL    JSR   SUB\n"  // line 4, x3002
    "AFTER   ADD   R2, R2, #1\n"
    "        LDR   R7, R6, #0\n"
    "        ADD   R6, R6, #-1\n"
    "        ADD   R7, R7, #0\n"
    "        BRz   DONE\n"
    "        RET\n"
    "DONE    HALT\n"
    "SUB     ADD   R6, R6, #1\n"
    "        STR   R7, R6, #0\n"
    "        ADD   R1, R1, #-1\n"
    "        BRp   CALL\n"
    "        RET\n"
    "STACK   .FILL #0\n"
    "        .BLKW 8\n"
    "        .END\n";

// Reads three keys with GETC and writes each back with OUT.
const char kEcho[] =
    "        .ORIG x3000\n"
    "        AND   R1, R1, #0\n"
    "        ADD   R1, R1, #3\n"
    "AGAIN   GETC\n"
    "        OUT\n"
    "        ADD   R1, R1, #-1\n"
    "        BRp   AGAIN\n"
    "        HALT\n"
    "        .END\n";

// Never ends by itself.
const char kRunaway[] =
    "        .ORIG x3000\n"
    "LOOP    ADD   R1, R1, #1\n"
    "        BRnzp LOOP\n"
    "        .END\n";

// Never ends by itself, and writes a character with every few instructions: far more than the
// window can show.
const char kPrinter[] =
    "        .ORIG x3000\n"
    "        LD    R0, CHAR\n"
    "LOOP    OUT\n"
    "        BRnzp LOOP\n"
    "CHAR    .FILL x0041\n"
    "        .END\n";

const char kHaltText[] = "\n----- Halting the processor ----- \n";

}  // namespace

class DebuggerTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;
  int m_nCase = 0;
  std::unique_ptr<QuarvelFixture> q;

  // A source in a fresh folder, opened in the editor.
  QString Open(const QByteArray& source, const QString& name = QStringLiteral("prog.asm")) {
    const QString folder = m_dir.filePath(QString::number(++m_nCase));
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size()) return {};
    file.close();
    if (!q->doc()->OpenDocumentFile(path)) return {};
    return path;
  }

  CDebugSession& session() const { return q->frame()->Debugger(); }
  CMachine& machine() const { return session().Controller().Machine(); }
  // The first pane after the idle update that follows every change.
  QString status() const {
    q->frame()->UpdateCommandUI();
    return q->frame()->Pane(0)->text();
  }
  QString console() const { return session().Console().toPlainText(); }

  // A Debug key pressed in the editor, as the user would.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    q->Press(q->editor(), key, modifiers);
  }
  // Presses `key` and waits until the run it starts has ended.
  bool PressAndWait(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Press(key, modifiers);
    return QTest::qWaitFor([this] { return !session().IsRunning(); }, 10000);
  }
  void BreakOnLine(int line) {
    q->editor()->setTextCursor(QTextCursor(q->editor()->document()->findBlockByNumber(line - 1)));
    Press(Qt::Key_F9);
  }
  QList<int> BreakpointLines() const {
    QList<int> lines;
    for (QTextBlock block = q->editor()->document()->firstBlock(); block.isValid(); block = block.next()) {
      if (editor::HasMark(block, editor::MarkKind::Breakpoint)) lines << block.blockNumber() + 1;
    }
    return lines;
  }
  int ExecutionLine() const { return q->editor()->ExecutionLine() + 1; }
  // How many pixels of the margin are painted in the breakpoint's red.
  int RedPixelsInMargin() const {
    const QImage margin = q->editor()->Margin()->grab().toImage();
    int count = 0;
    for (int y = 0; y < margin.height(); ++y) {
      for (int x = 0; x < margin.width(); ++x) count += margin.pixel(x, y) == qRgb(0xd3, 0x2f, 0x2f);
    }
    return count;
  }

 private slots:
  void init() {
    q = std::make_unique<QuarvelFixture>();
    QVERIFY(q->Start());
  }
  void cleanup() { q.reset(); }

  // The first run of the bundled example: assembled, run with our OS, its output and end shown.
  void runHello() {
    QFile example(QStringLiteral(EXAMPLES_DIR "/hello.asm"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    QVERIFY(!Open(example.readAll(), "hello.asm").isEmpty());
    QVERIFY(session().RegistersDock()->isHidden());
    QVERIFY(PressAndWait(Qt::Key_F8));
    QCOMPARE(console(), QString("Hello, LC-2!\n") + kHaltText);
    QCOMPARE(status(), QString("Halted"));
    for (QDockWidget* dock : {session().RegistersDock(), session().MemoryDock(), session().ConsoleDock()}) {
      QVERIFY2(dock->isVisible(), qPrintable(dock->objectName()));
    }
    // The program ended: it can run again, not go on.
    q->frame()->UpdateCommandUI();
    QVERIFY(q->frame()->Action(ID_DEBUG_RUN)->isEnabled());
    QVERIFY(!q->frame()->Action(ID_DEBUG_STEP_INTO)->isEnabled());
    QVERIFY(q->frame()->Pane(ID_INDICATOR_STEPS)->text().endsWith(" steps"));
  }

  // Stopped at a breakpoint, the line is lit and the registers are those lc2sim has after as many steps.
  void breakpointMatchesLc2sim() {
    QFile example(QStringLiteral(EXAMPLES_DIR "/hello.asm"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QString path = Open(example.readAll(), "hello.asm");
    BreakOnLine(7);  // LOOP ADD R1, R1, #-1
    QCOMPARE(BreakpointLines(), QList<int>{7});
    QVERIFY(PressAndWait(Qt::Key_F8));
    QVERIFY(PressAndWait(Qt::Key_F8));  // the second time round the loop
    QCOMPARE(status(), QString("Breakpoint at x3004"));
    QCOMPARE(ExecutionLine(), 7);

    QProcess lc2sim;
    lc2sim.start(QStringLiteral(LC2SIM_PATH),
                 {"--json", "--max-steps", QString::number(machine().Steps()), path});
    QVERIFY(lc2sim.waitForFinished(10000));
    const QJsonObject want = QJsonDocument::fromJson(lc2sim.readAllStandardOutput()).object();
    QCOMPARE(want["pc"].toInt(), int{machine().Pc()});
    for (int i = 0; i < 8; ++i) {
      QCOMPARE(want["r"].toArray()[i].toInt(), int{machine().Reg(i)});
      QCOMPARE(
          session().Registers().item(i, 0)->text(),
          QString("x%1").arg(want["r"].toArray()[i].toInt(), 4, 16, QChar('0')).toUpper().replace('X', 'x'));
    }
    QCOMPARE(want["cc"].toString(), session().Registers().item(CRegistersView::kCcRow, 0)->text());
    // R1 went down by one since the last stop, and is marked.
    QVERIFY(session().Registers().IsMarked(1));
    QVERIFY(!session().Registers().IsMarked(2));
  }

  // A breakpoint on the first instruction stops a fresh run before it, on Run and on Restart alike;
  // Run then goes on from there.
  void breakpointOnTheFirstInstruction() {
    QFile example(QStringLiteral(EXAMPLES_DIR "/hello.asm"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    QVERIFY(!Open(example.readAll(), "hello.asm").isEmpty());
    BreakOnLine(3);  // LEA R0, MSG at x3000
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F8, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier}}) {
      QVERIFY(PressAndWait(key, modifiers));
      QCOMPARE(status(), QString("Breakpoint at x3000"));
      QCOMPARE(ExecutionLine(), 3);
      QCOMPARE(machine().Steps(), uint64_t{0});
      QCOMPARE(console(), QString());
    }
    QVERIFY(PressAndWait(Qt::Key_F8));
    QCOMPARE(status(), QString("Halted"));
    QCOMPARE(console(), QString("Hello, LC-2!\n") + kHaltText);
  }

  // Another document opened while a program is stopped: no step goes on with the old program, and
  // Run builds and runs the new one.
  void anotherDocumentIsNotSteppedThroughTheOldProgram() {
    QFile example(QStringLiteral(EXAMPLES_DIR "/hello.asm"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    QVERIFY(!Open(example.readAll(), "hello.asm").isEmpty());
    BreakOnLine(7);
    QVERIFY(PressAndWait(Qt::Key_F8));
    QCOMPARE(status(), QString("Breakpoint at x3004"));
    const uint64_t steps = machine().Steps();

    QVERIFY(!Open(kCalls).isEmpty());
    q->frame()->UpdateCommandUI();
    for (int id : {ID_DEBUG_STEP_INTO, ID_DEBUG_STEP_OVER, ID_DEBUG_STEP_OUT})
      QVERIFY2(!q->frame()->Action(id)->isEnabled(), qPrintable(QString::number(id)));
    QVERIFY(PressAndWait(Qt::Key_F11));
    QVERIFY(PressAndWait(Qt::Key_F10));
    QCOMPARE(machine().Steps(), steps);
    QVERIFY(PressAndWait(Qt::Key_F8));
    QCOMPARE(status(), QString("Halted"));
    QVERIFY(console().startsWith("hi"));
  }

  // Step Over runs a TRAP and a JSR as one step each; Step Out leaves a subroutine and the OS; Restart
  // starts again from the top.
  void stepOverOutAndRestart() {
    Open(kCalls);
    BreakOnLine(3);
    QVERIFY(PressAndWait(Qt::Key_F8));
    QCOMPARE(status(), QString("Breakpoint at x3001"));

    QVERIFY(PressAndWait(Qt::Key_F10));  // PUTS
    QCOMPARE(machine().Pc(), uint16_t{0x3002});
    QCOMPARE(console(), QString("hi"));
    QCOMPARE(status(), QString("Stepped to x3002"));
    QVERIFY(PressAndWait(Qt::Key_F10));  // JSR SUB
    QCOMPARE(machine().Pc(), uint16_t{0x3003});
    QCOMPARE(machine().Reg(1), uint16_t{2});
    QCOMPARE(ExecutionLine(), 5);

    QVERIFY(PressAndWait(Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier));  // Restart
    QCOMPARE(status(), QString("Breakpoint at x3001"));
    QCOMPARE(machine().Reg(1), uint16_t{0});
    QCOMPARE(console(), QString());

    QVERIFY(PressAndWait(Qt::Key_F11));  // into PUTS: the OS has no source line
    QCOMPARE(machine().Pc(), uint16_t{0x0450});
    QCOMPARE(ExecutionLine(), 0);
    QCOMPARE(session().Memory().Table()->currentIndex().row(), 0x0450);
    q->frame()->UpdateCommandUI();
    QVERIFY(q->frame()->Action(ID_DEBUG_STEP_OUT)->isEnabled());
    QVERIFY(PressAndWait(Qt::Key_F11, Qt::ShiftModifier));
    QCOMPARE(machine().Pc(), uint16_t{0x3002});
    QCOMPARE(console(), QString("hi"));
    q->frame()->UpdateCommandUI();
    QVERIFY(!q->frame()->Action(ID_DEBUG_STEP_OUT)->isEnabled());

    QVERIFY(PressAndWait(Qt::Key_F11));  // into SUB
    QCOMPARE(ExecutionLine(), 7);
    QVERIFY(PressAndWait(Qt::Key_F11));
    QVERIFY(PressAndWait(Qt::Key_F11, Qt::ShiftModifier));
    QCOMPARE(machine().Pc(), uint16_t{0x3003});
    QCOMPARE(machine().Reg(1), uint16_t{2});
  }

  // Step Over a call that its subroutine makes again: the word after it, reached first from the
  // inner call, is passed by until the outer call returns.
  void stepOverRecursiveCall() {
    Open(kRecursion);
    BreakOnLine(3);
    QVERIFY(PressAndWait(Qt::Key_F8));
    QVERIFY(PressAndWait(Qt::Key_F11));
    QCOMPARE(machine().Pc(), uint16_t{0x3002});
    QVERIFY(PressAndWait(Qt::Key_F10));
    QCOMPARE(status(), QString("Stepped to x3003"));
    QCOMPARE(machine().Reg(2), uint16_t{1});
    QVERIFY(machine().OpenCalls().empty());
  }

  // A program that never ends stops within 100 ms of Stop, by the run's own clock, and the window
  // goes on handling events while it runs, also while the program floods the console.
  void runawayStops_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("silent loop") << QString(kRunaway);
    QTest::newRow("printing loop") << QString(kPrinter);
  }
  void runawayStops() {
    QFETCH(QString, source);
    Open(source.toLatin1());
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    Press(Qt::Key_F8);
    QVERIFY(session().IsRunning());
    QTRY_VERIFY(ticks >= 5 && session().Steps() > 0);
    QCOMPARE(status(), QString("Running"));
    Press(Qt::Key_F8, Qt::ShiftModifier);
    QTRY_VERIFY(!session().IsRunning());
    QCOMPARE(status(), QString("Stopped"));
    const auto latency = session().Controller().EndedAt() - session().Controller().StopAskedAt();
    QVERIFY2(latency < std::chrono::milliseconds(100),
             qPrintable(QString::number(std::chrono::duration<double, std::milli>(latency).count()) + " ms"));
    // Stopped, not ended: it can go on.
    QVERIFY(session().IsPaused());
  }

  // A breakpoint set while the program runs stops it there; Stop ends a wait for a key.
  void breakpointWhileRunningAndStopWhileWaiting() {
    Open(kRunaway);
    Press(Qt::Key_F8);
    QTRY_VERIFY(session().Steps() > 0);
    BreakOnLine(3);  // BRnzp LOOP
    QTRY_VERIFY(!session().IsRunning());
    QCOMPARE(status(), QString("Breakpoint at x3001"));

    Open(kEcho);
    Press(Qt::Key_F8);
    QTRY_COMPARE(status(), QString("Waiting for input"));
    Press(Qt::Key_F8, Qt::ShiftModifier);
    QTRY_VERIFY(!session().IsRunning());
    QCOMPARE(status(), QString("Stopped"));
  }

  // Output without line feeds, in pieces of every size: held in lines of at most the longest line, so
  // the line limit bounds the pane; nothing lost or reordered, and real line feeds start lines.
  void consoleCutsEndlessLines() {
    CConsoleView console;
    std::string written;
    for (int size = 1; written.size() < 5 * CConsoleView::kMaxLineLength; size = size * 2 + 1) {
      const std::string piece(static_cast<size_t>(size), static_cast<char>('A' + size % 26));
      console.AppendOutput(piece);
      written += piece;
    }
    console.AppendOutput("\nend");
    written += "\nend";
    QVERIFY(console.document()->blockCount() > 5);
    for (QTextBlock block = console.document()->firstBlock(); block.isValid(); block = block.next())
      QVERIFY(block.text().size() <= CConsoleView::kMaxLineLength);
    QCOMPARE(console.document()->lastBlock().text(), QString("end"));
    QString shown = console.toPlainText();
    QCOMPARE(shown.remove(QLatin1Char('\n')), QString::fromStdString(written).remove(QLatin1Char('\n')));
  }

  // A program that writes faster than the window takes its output waits at the full console: the
  // window never has more than the limit to take at once, and nothing is lost or reordered.
  void fullConsoleWaitsForTheWindow() {
    CDebugConsole console;
    const size_t written = 3 * CDebugConsole::kPendingOutput + 1000;
    std::atomic<bool> done = false;
    std::thread writer([&] {
      for (size_t i = 0; i < written; ++i) console.Write(static_cast<uint8_t>(i % 251));
      done = true;
    });
    QTest::qWait(100);
    QVERIFY(!done);
    std::string taken;
    while (taken.size() < written) {
      const std::string piece = console.TakeOutput();
      QVERIFY(piece.size() <= CDebugConsole::kPendingOutput);
      taken += piece;
    }
    writer.join();
    for (size_t i = 0; i < written; ++i) {
      if (static_cast<uint8_t>(taken[i]) != i % 251) QFAIL(qPrintable(QString::number(i)));
    }
  }

  // Stop must reach a program that waits at a full console with no window taking its output.
  void wakeReleasesAFullConsole() {
    CDebugConsole console;
    for (size_t i = 0; i < CDebugConsole::kPendingOutput; ++i) console.Write('A');
    std::thread writer([&] { console.Write('B'); });
    console.Wake();
    writer.join();
    QCOMPARE(console.TakeOutput().size(), CDebugConsole::kPendingOutput + 1);
  }

    // Keys typed into the console reach a GETC loop one at a time, in order, even when typed ahead.
  void consoleKeysReachGetc() {
    Open(kEcho);
    Press(Qt::Key_F8);
    QTRY_COMPARE(status(), QString("Waiting for input"));
    q->frame()->SetActiveView(&session().Console());
    QTest::keyClicks(&session().Console(), "ab");
    QTRY_COMPARE(console(), QString("ab"));
    QVERIFY(session().IsRunning());
    QTest::keyClick(&session().Console(), Qt::Key_Return);
    QTRY_VERIFY(!session().IsRunning());
    QCOMPARE(console(), QString("ab\n") + kHaltText);
    QCOMPARE(status(), QString("Halted"));
  }

  // Run on a modified document saves and assembles it first; with errors nothing runs.
  void runAssemblesFirst() {
    const QString path = Open(kRunaway);
    q->editor()->moveCursor(QTextCursor::End);
    q->Type("        .END\n");
    q->editor()->setPlainText(kCalls);
    QVERIFY(q->doc()->IsModified());
    QVERIFY(PressAndWait(Qt::Key_F8));
    QVERIFY(!q->doc()->IsModified());
    QCOMPARE(q->Messages().first(), "Assembling " + path + "...");
    QCOMPARE(status(), QString("Halted"));
    QCOMPARE(console(), QString("hi") + kHaltText);

    // An object file up to date from that run is loaded as it is, without a second assembly.
    q->pane()->ClearMessages();
    QVERIFY(PressAndWait(Qt::Key_F8));
    QCOMPARE(q->Messages(), QStringList());
    QCOMPARE(status(), QString("Halted"));

    q->editor()->setPlainText(".ORIG x3000\nADD R8, R1, #1\n.END\n");
    const uint64_t steps = session().Steps();
    Press(Qt::Key_F8);
    QVERIFY(!session().IsRunning());
    QVERIFY(q->Messages().contains("Line 2: Register 8 does not exist"));
    QCOMPARE(session().Steps(), steps);
    QCOMPARE(status(), QString("Halted"));
  }

  // A .bin document is converted, not assembled, and runs without source lines to show.
  void runConvertsDigitText() {
    QFile example(QStringLiteral(EXAMPLES_DIR "/double.bin"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QString path = Open(example.readAll(), "double.bin");
    QVERIFY(PressAndWait(Qt::Key_F8));
    QCOMPARE(q->Messages().first(), "Converting " + path + " from base 2...");
    QCOMPARE(status(), QString("Halted"));
    QCOMPARE(machine().Reg(1), uint16_t{10});
    QCOMPARE(ExecutionLine(), 0);
  }

  // While stopped, values typed into the Registers pane go into the machine and the next run uses
  // them; a value that is no number leaves the register alone.
  void editRegisters() {
    Open(kCalls);
    BreakOnLine(5);
    QVERIFY(PressAndWait(Qt::Key_F8));
    CRegistersView& registers = session().Registers();
    QVERIFY(registers.editTriggers() != QAbstractItemView::NoEditTriggers);
    registers.item(2, 0)->setText("x0041");
    QCOMPARE(machine().Reg(2), uint16_t{0x41});
    registers.item(2, 1)->setText("-2");
    QCOMPARE(machine().Reg(2), uint16_t{0xFFFE});
    QCOMPARE(registers.item(2, 0)->text(), QString("xFFFE"));
    registers.item(2, 1)->setText("lots");
    QCOMPARE(machine().Reg(2), uint16_t{0xFFFE});
    registers.item(CRegistersView::kCcRow, 0)->setText("n");
    QCOMPARE(machine().Condition(), Cc::N);
    QVERIFY(PressAndWait(Qt::Key_F11));  // ADD R2, R2, #1
    QCOMPARE(machine().Reg(2), uint16_t{0xFFFF});
    Press(Qt::Key_F8);
    QVERIFY(!session().IsPaused() &&
            session().Registers().editTriggers() == QAbstractItemView::NoEditTriggers);
    QTRY_VERIFY(!session().IsRunning());
  }

  // A run on a document edited since it was loaded asks before restarting; No goes on as loaded.
  void editWhileLoadedAsksToRestart() {
    Open(kCalls);
    BreakOnLine(3);
    QVERIFY(PressAndWait(Qt::Key_F8));
    q->editor()->moveCursor(QTextCursor::End);
    q->Type("; more\n");
    q->dialogs.boxAnswers = {platform::Answer::No};
    QVERIFY(PressAndWait(Qt::Key_F8));
    QCOMPARE(q->dialogs.boxes.size(), size_t{1});
    QCOMPARE(status(), QString("Halted"));
    QVERIFY(q->doc()->IsModified());
  }

  // Breakpoints move with lines inserted above them, go with their deleted line, and still stop at
  // their statement after the program is assembled again.
  void breakpointsFollowLines() {
    Open(kCalls);
    QCOMPARE(RedPixelsInMargin(), 0);
    BreakOnLine(1);  // .ORIG: no statement of its own until assembled, so it may take one
    BreakOnLine(5);
    BreakOnLine(8);
    QCOMPARE(BreakpointLines(), QList<int>({1, 5, 8}));
    QVERIFY(RedPixelsInMargin() > 0);
    BreakOnLine(1);
    QCOMPARE(BreakpointLines(), QList<int>({5, 8}));
    QTextCursor top(q->editor()->document());
    top.insertText("; two lines\n; above\n");
    QCOMPARE(BreakpointLines(), QList<int>({7, 10}));
    // The whole of line 7 deleted, its line break included.
    QTextCursor line(q->editor()->document()->findBlockByNumber(6));
    line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    line.removeSelectedText();
    QCOMPARE(BreakpointLines(), QList<int>({9}));
    QVERIFY(PressAndWait(Qt::Key_F8));
    QCOMPARE(status(), QString("Breakpoint at x3005"));
    QCOMPARE(ExecutionLine(), 9);
    // Once assembled, a line without a statement takes no breakpoint.
    BreakOnLine(1);
    QCOMPARE(BreakpointLines(), QList<int>({9}));
  }

  // The memory pane: labels from the assembly, Go to by label, a breakpoint set there stops the run.
  void memoryPane() {
    Open(kCalls);
    BreakOnLine(2);
    QVERIFY(PressAndWait(Qt::Key_F8));
    CMemoryView& memory = session().Memory();
    QVERIFY(memory.GoTo(QStringLiteral("SUB")));
    QCOMPARE(memory.Table()->currentIndex().row(), 0x3005);
    const QAbstractItemModel& model = *memory.Table()->model();
    QCOMPARE(model.index(0x3005, CMemoryModel::kLabel).data().toString(), QString("SUB"));
    QCOMPARE(model.index(0x3005, CMemoryModel::kDisassembly).data().toString().simplified(),
             QString("ADD R1, R1, #1"));
    QCOMPARE(model.index(0x3008, CMemoryModel::kChar).data().toString(), QString("h"));
    QVERIFY(memory.GoTo(QStringLiteral("x0450")));
    QVERIFY(!memory.GoTo(QStringLiteral("NOWHERE")));
    // A breakpoint in the OS, set in the pane, where no source line is.
    const QModelIndex mark = model.index(0x0450, CMemoryModel::kMark);
    memory.Table()->scrollTo(mark);
    QTest::mouseClick(memory.Table()->viewport(), Qt::LeftButton, {},
                      memory.Table()->visualRect(mark).center());
    QCOMPARE(model.index(0x0450, CMemoryModel::kMark).data().toString(), QString("\u25cf"));
    QVERIFY(PressAndWait(Qt::Key_F8));
    QCOMPARE(status(), QString("Breakpoint at x0450"));
    // A word typed while stopped goes into memory.
    QVERIFY(memory.Table()->model()->setData(model.index(0x3006, CMemoryModel::kHex), "x1262"));
    QCOMPARE(machine().Word(0x3006), uint16_t{0x1262});
  }
};

QTEST_MAIN(DebuggerTest)
#include "debugger_test.moc"
