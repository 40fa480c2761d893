/*
 * Connects the debug command ids to calls on the session, and lets the session's state decide when
 * most of them are enabled. The handlers hold the session by reference, so it must outlive this
 * object. The breakpoint toggle has no update handler, so no rule here disables it.
 */
#include "debug_commands.h"

#include <QLocale>

#include "command_ids.h"
#include "debug_session.h"

CDebugCommands::CDebugCommands(CDebugSession& session) {
  MapCommand(ID_DEBUG_RUN, [&session] { session.Run(); });
  MapUpdate(ID_DEBUG_RUN, [&session](platform::CommandUI& ui) { ui.Enable(session.CanRun()); });
  MapCommand(ID_DEBUG_STOP, [&session] { session.Stop(); });
  MapUpdate(ID_DEBUG_STOP, [&session](platform::CommandUI& ui) { ui.Enable(session.IsRunning()); });
  MapCommand(ID_DEBUG_STEP_INTO, [&session] { session.StepInto(); });
  MapUpdate(ID_DEBUG_STEP_INTO, [&session](platform::CommandUI& ui) { ui.Enable(session.IsPaused()); });
  MapCommand(ID_DEBUG_STEP_OVER, [&session] { session.StepOver(); });
  MapUpdate(ID_DEBUG_STEP_OVER, [&session](platform::CommandUI& ui) { ui.Enable(session.IsPaused()); });
  MapCommand(ID_DEBUG_STEP_OUT, [&session] { session.StepOut(); });
  // Being paused is not the condition here: stepping out depends on there being a subroutine to
  // leave.
  MapUpdate(ID_DEBUG_STEP_OUT, [&session](platform::CommandUI& ui) { ui.Enable(session.InSubroutine()); });
  MapCommand(ID_DEBUG_RESTART, [&session] { session.Restart(); });
  MapUpdate(ID_DEBUG_RESTART, [&session](platform::CommandUI& ui) { ui.Enable(session.IsLoaded()); });
  MapCommand(ID_DEBUG_TOGGLE_BREAKPOINT, [&session] { session.ToggleBreakpoint(); });
  // This id has only an update handler, which supplies text instead of running anything. The fixed
  // English locale groups digits alike on every system: 1234567 shows as "1,234,567 steps".
  MapUpdate(ID_INDICATOR_STEPS, [&session](platform::CommandUI& ui) {
    ui.Enable(session.IsLoaded());
    ui.SetText(QStringLiteral("\t%1 steps")
                   .arg(QLocale(QLocale::English).toString(static_cast<qulonglong>(session.Steps()))));
  });
}
