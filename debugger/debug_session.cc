/*
 * Runs an assembled program under a run controller and shows it in the editor and three docks. A
 * load fills the maps between addresses and editor lines, counted from 0, and hands the
 * breakpoints to the controller; a launch then starts one of the controller's commands. Its
 * signals come back as refreshes, which draw a snapshot, and as the end of the run, after which
 * the machine itself is read and may be edited. Edits to the text shift the maps, so that
 * addresses still lead to the lines of their statements.
 */
#include "debug_session.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTextBlock>

#include "code_editor.h"
#include "console_view.h"
#include "debug_target.h"
#include "dialogs.h"
#include "lc2_number.h"
#include "line_margin.h"
#include "line_marks.h"
#include "memory_view.h"
#include "registers_view.h"
#include "run_state_text.h"

namespace {

using editor::MarkKind;

// The window owns the dock and the dock its content, so neither is deleted by hand. The dock
// starts hidden; ShowPanes opens it after a load.
QDockWidget* MakeDock(QMainWindow& window, const QString& title, const QString& name, QWidget* content,
                      Qt::DockWidgetArea area) {
  auto* dock = new QDockWidget(title, &window);
  dock->setObjectName(name);
  dock->setWidget(content);
  window.addDockWidget(area, dock);
  dock->hide();
  return dock;
}

// Whether a line holds more than blanks and a comment: where a breakpoint can go before the program
// has been assembled, which then tells.
bool MayHoldStatement(QString text) {
  // Both openers are tried on what is left, so the earlier one in the line decides: "ADD ; x // y"
  // is cut to "ADD ". An opener inside a string cuts too, but the text before it still counts as a
  // statement.
  for (const QString& opener : {QStringLiteral(";"), QStringLiteral("//")}) {
    const qsizetype comment = text.indexOf(opener);
    if (comment >= 0) text.truncate(comment);
  }
  return !text.trimmed().isEmpty();
}

std::vector<uint16_t> AllWords(const CMachine& machine) {
  std::vector<uint16_t> words(65536);
  // The counter is an int because a uint16_t would wrap from 65535 to 0 and the loop would never
  // end.
  for (int address = 0; address < 65536; ++address)
    words[address] = machine.Word(static_cast<uint16_t>(address));
  return words;
}

}  // namespace

CDebugSession::CDebugSession(QMainWindow& window, CCodeEditor& editor, CDebugTarget& target)
    : m_window(window),
      m_editor(editor),
      m_target(target),
      m_pRegisters(new CRegistersView),
      m_pMemory(new CMemoryView),
      m_pConsole(new CConsoleView) {
  m_pRegistersDock = MakeDock(window, QStringLiteral("Registers"), QStringLiteral("registersDock"),
                              m_pRegisters, Qt::RightDockWidgetArea);
  m_pMemoryDock = MakeDock(window, QStringLiteral("Memory"), QStringLiteral("memoryDock"), m_pMemory,
                           Qt::RightDockWidgetArea);
  m_pConsoleDock = MakeDock(window, QStringLiteral("Console"), QStringLiteral("consoleDock"), m_pConsole,
                            Qt::BottomDockWidgetArea);

  connect(&m_controller, &CRunController::ended, this, &CDebugSession::OnEnded);
  connect(&m_controller, &CRunController::refreshed, this, &CDebugSession::OnRefreshed);
  m_pConsole->typed = [this](const std::string& keys) { m_controller.TypeKeys(keys); };
  m_pRegisters->edited = [this](int row, const QString& text) { EditRegister(row, text); };
  // The memory pane asks the controller for breakpoints instead of keeping its own, so a change to
  // them must be followed by MarksChanged to be seen.
  m_pMemory->Model().hasBreakpoint = [this](uint16_t address) { return m_controller.HasBreakpoint(address); };
  m_pMemory->Model().wordEdited = [this](uint16_t address, uint16_t value) {
    if (IsPaused()) m_controller.Machine().SetWord(address, value);
  };
  m_pMemory->findLabel = [this](const QString& label) -> std::optional<uint16_t> {
    const auto found = m_symbols.find(label.toStdString());
    return found == m_symbols.end() ? std::nullopt : std::optional<uint16_t>(found->second);
  };
  connect(m_pMemory, &CMemoryView::breakpointClicked, this, &CDebugSession::ToggleBreakpointAt);
  connect(m_editor.Margin(), &CLineMargin::clicked, this,
          [this](int line) { SetLineBreakpoint(line, !m_editor.LineHasMark(line, MarkKind::Breakpoint)); });
  // ShiftLines finds the lines added or removed by comparing with this count, so it has to be
  // right before the first edit arrives.
  m_nBlockCount = m_editor.blockCount();
  connect(m_editor.document(), &QTextDocument::contentsChange, this,
          [this](int position, int, int) { ShiftLines(position); });
}

CDebugSession::~CDebugSession() = default;

bool CDebugSession::CanRun() const { return !IsRunning() && m_target.CanRun(); }

uint64_t CDebugSession::Steps() const {
  // During a run the worker thread is changing the machine, so the count comes from what the
  // controller publishes.
  return IsRunning() ? m_controller.PublishedSteps() : m_controller.Machine().Steps();
}

void CDebugSession::Run() {
  if (!CanRun()) return;
  // Three cases: paused and unedited goes on, paused and edited asks first, and anything else
  // builds and starts afresh. Answering No keeps the old program, whose line maps have followed
  // the edits.
  if (IsPaused() && m_bEditedSinceLoad) {
    const platform::Answer answer = platform::CurrentDialogs().MessageBox(
        &m_window,
        QStringLiteral("The program has changed since it was loaded.\n"
                       "Restart it with the changes?\n\n"
                       "Choose No to go on with the program as it was loaded."),
        QStringLiteral("Run"), platform::Buttons::YesNo, platform::Icon::Warning);
    if (answer == platform::Answer::No) return Launch(&CRunController::Continue);
  } else if (IsPaused()) {
    return Launch(&CRunController::Continue);
  }
  if (BuildAndLoad()) Launch(&CRunController::Start);
}

void CDebugSession::Restart() {
  if (!IsLoaded()) return;
  // The run has to be over before BuildAndLoad puts another program into the controller.
  m_controller.StopNow();
  if (BuildAndLoad()) Launch(&CRunController::Start);
}

void CDebugSession::Stop() { m_controller.Stop(); }

void CDebugSession::StepInto() {
  if (IsPaused()) Launch(&CRunController::StepInto);
}

void CDebugSession::StepOver() {
  if (IsPaused()) Launch(&CRunController::StepOver);
}

void CDebugSession::StepOut() {
  if (InSubroutine()) Launch(&CRunController::StepOut);
}

bool CDebugSession::IsPaused() const {
  // A paused machine counts only while the editor's source is the one it was loaded from. With
  // another file open, stepping and register edits do nothing, and Run builds the new file.
  return m_controller.IsPaused() && m_target.SourcePath() == m_strLoadedFrom;
}

// Returns false before the maps, labels and panes are touched when the build or the load fails;
// callers launch only on true.
bool CDebugSession::BuildAndLoad() {
  std::optional<DebugProgram> program = m_target.BuildProgram();
  if (!program) return false;
  std::string error;
  if (!m_controller.Load(program->object, error)) {
    platform::CurrentDialogs().MessageBox(
        &m_window, QStringLiteral("The program cannot be loaded: %1.").arg(QString::fromStdString(error)),
        QStringLiteral("Error"), platform::Buttons::Ok, platform::Icon::Error);
    return false;
  }
  m_lineByAddress.clear();
  m_addressByLine.clear();
  for (const auto& [address, line] : program->assembled.lineByAddress) {
    m_lineByAddress[address] = line - 1;
    m_addressByLine.emplace(line - 1, address);
  }
  m_symbols.clear();
  std::map<uint16_t, std::string> labels;
  for (const auto& [name, symbol] : program->assembled.symbols) {
    const auto address = static_cast<uint16_t>(symbol.address);
    m_symbols[name] = address;
    // Of several labels at one address the pane shows the first met, while m_symbols keeps them
    // all for the search.
    labels.emplace(address, name);
  }
  m_pMemory->Model().SetLabels(std::move(labels));
  m_nBlockCount = m_editor.blockCount();
  m_bEditedSinceLoad = false;
  // Must be set before ShowStopped, which makes the panes editable by IsPaused, and that compares
  // this path. ApplyBreakpoints likewise needs the new line maps.
  m_strLoadedFrom = m_target.SourcePath();
  m_pConsole->clear();
  ApplyBreakpoints();
  ShowPanes();
  // A fresh program has nothing changed to mark.
  ShowStopped();
  // The baseline is taken from what the pane shows, so the values are shown once to fill it and
  // again to compare equal.
  m_pRegisters->KeepAsBaseline();
  ShowStopped();
  return true;
}

void CDebugSession::Launch(void (CRunController::*command)()) {
  // Set before the command, so that a run's end can replace the text and is not overwritten by it.
  SetState(QStringLiteral("Running"));
  m_pRegisters->KeepAsBaseline();
  m_pRegisters->SetEditable(false);
  m_editor.SetExecutionLine(-1);
  (m_controller.*command)();
  // SetState signalled before the command ran, or not at all if the text was the same; listeners
  // that ask whether a run is on need this second signal.
  emit stateChanged();
}

void CDebugSession::OnEnded(RunEnd end) {
  m_pConsole->AppendOutput(m_controller.TakeOutput());
  ShowStopped();
  SetState(RunEndText(end, m_controller.Machine().Pc()));
}

void CDebugSession::OnRefreshed() {
  // A refresh arriving after the end would draw "Running" over the reason the run stopped.
  if (!IsRunning()) return;
  const MachineSnapshot snapshot = m_controller.Snapshot();
  m_pConsole->AppendOutput(m_controller.TakeOutput());
  m_pRegisters->Show({snapshot.reg, snapshot.pc, snapshot.cc});
  m_pMemory->Model().Show(snapshot.memory, snapshot.pc, false);
  m_pMemory->GoTo(snapshot.pc);
  SetState(m_controller.WaitingForInput() ? QStringLiteral("Waiting for input") : QStringLiteral("Running"));
}

// Reads the machine directly, so it must be called only when no run is in progress.
void CDebugSession::ShowStopped() {
  CMachine& machine = m_controller.Machine();
  RegisterValues values;
  for (int i = 0; i < 8; ++i) values.reg[i] = machine.Reg(i);
  values.pc = machine.Pc();
  values.cc = machine.Condition();
  m_pRegisters->Show(values);
  m_pRegisters->SetEditable(IsPaused());
  m_pMemory->Model().Show(AllWords(machine), machine.Pc(), IsPaused());
  m_pMemory->GoTo(machine.Pc());
  // Code without a source line, the operating system's, shows in the memory pane alone.
  const std::optional<int> line = LineOfAddress(machine.Pc());
  m_editor.SetExecutionLine(line.value_or(-1));
}

void CDebugSession::ShowPanes() {
  // Sizes are set only when all three docks were hidden, which must be read before they are shown;
  // otherwise the user's own layout stays.
  const bool first = m_pRegistersDock->isHidden() && m_pMemoryDock->isHidden() && m_pConsoleDock->isHidden();
  for (QDockWidget* dock : {m_pRegistersDock, m_pMemoryDock, m_pConsoleDock}) dock->show();
  if (!first) return;
  // The registers as tall as their rows, the memory the rest beside the editor, a few console lines.
  const int lines = m_pConsole->fontMetrics().lineSpacing();
  m_window.resizeDocks({m_pRegistersDock, m_pConsoleDock}, {m_pRegisters->HeightNeeded(), 6 * lines},
                       Qt::Vertical);
  m_window.resizeDocks({m_pMemoryDock}, {m_pMemory->WidthNeeded()}, Qt::Horizontal);
}

void CDebugSession::SetState(const QString& text) {
  if (text == m_stateText) return;
  m_stateText = text;
  emit stateChanged();
}

void CDebugSession::ToggleBreakpoint() {
  const int line = m_editor.textCursor().blockNumber();
  SetLineBreakpoint(line, !m_editor.LineHasMark(line, MarkKind::Breakpoint));
}

void CDebugSession::ToggleBreakpointAt(uint16_t address) {
  // An address with a source line is marked in the editor, where the mark moves with the text.
  // Only addresses without one are kept in m_addressBreakpoints.
  if (const std::optional<int> line = LineOfAddress(address)) {
    SetLineBreakpoint(*line, !m_editor.LineHasMark(*line, MarkKind::Breakpoint));
    return;
  }
  const bool on = !m_addressBreakpoints.count(address);
  if (on) {
    m_addressBreakpoints.insert(address);
  } else {
    m_addressBreakpoints.erase(address);
  }
  m_controller.SetBreakpoint(address, on);
  m_pMemory->Model().MarksChanged();
}

void CDebugSession::SetLineBreakpoint(int line, bool on) {
  const QTextBlock block = m_editor.document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  const std::optional<uint16_t> address = AddressOfLine(line);
  if (on) {
    // With a program loaded its statements tell; before, any line with more than a comment may.
    const bool statement =
        IsLoaded() && !m_bEditedSinceLoad ? address.has_value() : MayHoldStatement(block.text());
    if (!statement) {
      SetState(QStringLiteral("No statement on line %1 for a breakpoint").arg(line + 1));
      QApplication::beep();
      return;
    }
    m_editor.AddLineMark(line, MarkKind::Breakpoint, QStringLiteral("Breakpoint"));
  } else {
    editor::RemoveMarks(block, MarkKind::Breakpoint);
    m_editor.Margin()->update();
  }
  // Without an address only the mark is kept; ApplyBreakpoints passes it on at the next load.
  if (address) m_controller.SetBreakpoint(*address, on);
  m_pMemory->Model().MarksChanged();
}

void CDebugSession::ApplyBreakpoints() {
  // The controller's list is rebuilt from the two lasting records, the address set and the
  // editor's marks, because a new build may have moved every statement.
  m_controller.ClearBreakpoints();
  for (uint16_t address : m_addressBreakpoints) m_controller.SetBreakpoint(address, true);
  for (QTextBlock block = m_editor.document()->firstBlock(); block.isValid(); block = block.next()) {
    if (!editor::HasMark(block, MarkKind::Breakpoint)) continue;
    if (const std::optional<uint16_t> address = AddressOfLine(block.blockNumber())) {
      m_controller.SetBreakpoint(*address, true);
    } else {
      // The line holds no statement after all.
      editor::RemoveMarks(block, MarkKind::Breakpoint);
    }
  }
  m_editor.Margin()->update();
  m_pMemory->Model().MarksChanged();
}

void CDebugSession::ShiftLines(int position) {
  const int delta = m_editor.blockCount() - m_nBlockCount;
  m_nBlockCount = m_editor.blockCount();
  // Set before the early return, since an edit within one line also makes the loaded program out
  // of date.
  if (IsLoaded()) m_bEditedSinceLoad = true;
  if (delta == 0 || m_lineByAddress.empty()) return;
  // Lines after the edited one move by the lines it added, or are gone with the lines it removed.
  const int edited = m_editor.document()->findBlock(position).blockNumber();
  const int lastRemoved = edited - std::min(delta, 0);
  std::map<int, uint16_t> shifted;
  for (auto it = m_lineByAddress.begin(); it != m_lineByAddress.end();) {
    int& line = it->second;
    if (line > edited && line <= lastRemoved) {
      it = m_lineByAddress.erase(it);
      continue;
    }
    if (line > edited) line += delta;
    ++it;
  }
  m_addressByLine.clear();
  for (const auto& [address, line] : m_lineByAddress) m_addressByLine.emplace(line, address);
  if (!IsRunning() && IsLoaded())
    m_editor.SetExecutionLine(LineOfAddress(m_controller.Machine().Pc()).value_or(-1));
}

std::optional<uint16_t> CDebugSession::AddressOfLine(int line) const {
  const auto found = m_addressByLine.find(line);
  return found == m_addressByLine.end() ? std::nullopt : std::optional<uint16_t>(found->second);
}

std::optional<int> CDebugSession::LineOfAddress(uint16_t address) const {
  const auto found = m_lineByAddress.find(address);
  return found == m_lineByAddress.end() ? std::nullopt : std::optional<int>(found->second);
}

void CDebugSession::EditRegister(int row, const QString& text) {
  if (!IsPaused()) return;
  CMachine& machine = m_controller.Machine();
  if (row == CRegistersView::kCcRow) {
    const QString cc = text.trimmed().toUpper();
    if (cc == QLatin1String("N")) {
      machine.SetCondition(Cc::N);
    } else if (cc == QLatin1String("Z")) {
      machine.SetCondition(Cc::Z);
    } else if (cc == QLatin1String("P")) {
      machine.SetCondition(Cc::P);
    } else {
      QApplication::beep();
    }
  } else if (const std::optional<uint16_t> value = ParseLc2Number(text)) {
    // Rows other than the condition code and the PC are taken as register numbers.
    if (row == CRegistersView::kPcRow) {
      machine.SetPc(*value);
    } else {
      machine.SetReg(row, *value);
    }
  } else {
    QApplication::beep();
  }
  // Also done after refused input, so that the machine's value replaces the text typed.
  ShowStopped();
}
