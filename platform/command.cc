/*
 * Keeps handlers by command id and offers each command to a chain of targets, where the first
 * target with a matching handler takes it. Execute asks Update first, so a disabled command runs
 * nothing.
 */
#include "command.h"

namespace platform {

bool CommandTarget::OnCommand(int id) {
  auto it = m_handlers.find(id);
  if (it == m_handlers.end()) return false;
  // A copy: the handler may be the last thing that keeps its captures alive.
  auto handler = it->second;
  handler();
  return true;
}

bool CommandTarget::OnUpdateCommand(int id, CommandUI& ui) {
  auto it = m_updates.find(id);
  if (it == m_updates.end()) return false;
  it->second(ui);
  return true;
}

// Mapping an id again replaces its earlier handler.
void CommandTarget::MapCommand(int id, std::function<void()> handler) { m_handlers[id] = std::move(handler); }

void CommandTarget::MapUpdate(int id, std::function<void(CommandUI&)> handler) {
  m_updates[id] = std::move(handler);
}

CommandUI CommandRouter::Update(int id) const {
  CommandUI ui;
  const auto chain = m_chain();
  for (CommandTarget* target : chain) {
    if (target && target->OnUpdateCommand(id, ui)) return ui;
  }
  // No update handler answered, so the command counts as disabled until a target with a handler is
  // found.
  ui.enabled = false;
  for (CommandTarget* target : chain) {
    if (target && target->HasCommand(id)) {
      ui.enabled = true;
      break;
    }
  }
  return ui;
}

bool CommandRouter::Execute(int id) const {
  if (!Update(id).enabled) return false;
  for (CommandTarget* target : m_chain()) {
    if (target && target->OnCommand(id)) return true;
  }
  return false;
}

}  // namespace platform
