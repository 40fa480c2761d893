#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "run_controller.h"

class CCodeEditor;
class CConsoleView;
class CDebugTarget;
class CMemoryView;
class CRegistersView;
class QDockWidget;
class QMainWindow;

/// Running and debugging the document's program: the Debug menu's commands, the Registers, Memory
/// and Console panes, breakpoints in the editor's margin and the line where the program stands.
class CDebugSession : public QObject {
  Q_OBJECT

 public:
  CDebugSession(QMainWindow& window, CCodeEditor& editor, CDebugTarget& target);
  ~CDebugSession() override;

  /// The enable rules of the Debug menu.
  bool CanRun() const;
  bool IsRunning() const { return m_controller.IsRunning(); }
  /// Stopped where the program can go on, and that program is the document's: another document
  /// in the editor is not stepped through the old one's machine.
  bool IsPaused() const;
  bool InSubroutine() const { return IsPaused() && m_controller.InSubroutine(); }
  bool IsLoaded() const { return m_controller.IsLoaded(); }

  /// Run / Continue: goes on from where the program stopped, or else builds, loads and runs it.
  void Run();
  void Stop();
  void StepInto();
  void StepOver();
  void StepOut();
  /// Builds and loads the program again and runs it from the start.
  void Restart();
  /// Sets or clears the breakpoint on the caret's line.
  void ToggleBreakpoint();
  /// Sets or clears the breakpoint at `address`: on its source line when it has one.
  void ToggleBreakpointAt(uint16_t address);

  /// The status bar's first pane while a program is loaded; empty otherwise.
  QString StateText() const { return m_stateText; }
  /// Instructions run since the program was loaded, for the status bar.
  uint64_t Steps() const;

  CRunController& Controller() { return m_controller; }
  CRegistersView& Registers() const { return *m_pRegisters; }
  CMemoryView& Memory() const { return *m_pMemory; }
  CConsoleView& Console() const { return *m_pConsole; }
  QDockWidget* RegistersDock() const { return m_pRegistersDock; }
  QDockWidget* MemoryDock() const { return m_pMemoryDock; }
  QDockWidget* ConsoleDock() const { return m_pConsoleDock; }

 signals:
  /// The state the menus and the status bar show has changed.
  void stateChanged();

 private:
  bool BuildAndLoad();
  void Launch(void (CRunController::*command)());
  void OnEnded(RunEnd end);
  void OnRefreshed();
  void ShowStopped();
  void ShowPanes();
  void SetState(const QString& text);
  void ApplyBreakpoints();
  void ShiftLines(int position);
  std::optional<uint16_t> AddressOfLine(int line) const;
  std::optional<int> LineOfAddress(uint16_t address) const;
  void SetLineBreakpoint(int line, bool on);
  void EditRegister(int row, const QString& text);

  QMainWindow& m_window;
  CCodeEditor& m_editor;
  CDebugTarget& m_target;
  CRunController m_controller;

  CRegistersView* m_pRegisters;
  CMemoryView* m_pMemory;
  CConsoleView* m_pConsole;
  QDockWidget* m_pRegistersDock;
  QDockWidget* m_pMemoryDock;
  QDockWidget* m_pConsoleDock;

  // Where the statements of the loaded program stand in the editor: lines counted from 0, kept in
  // step with lines inserted and deleted since.
  std::map<uint16_t, int> m_lineByAddress;
  std::map<int, uint16_t> m_addressByLine;
  std::map<std::string, uint16_t> m_symbols;
  int m_nBlockCount = 0;
  bool m_bEditedSinceLoad = false;
  QString m_strLoadedFrom;  // the document's file when the program was loaded
  // Breakpoints at addresses without a source line: the operating system's, or a .bin program's.
  std::set<uint16_t> m_addressBreakpoints;
  QString m_stateText;
};
