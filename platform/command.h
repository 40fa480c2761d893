#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace platform {

/// What an update handler says about one command: enabled or not, and a text to show.
struct CommandUI {
  bool enabled = true;
  std::optional<QString> text;
  void Enable(bool on) { enabled = on; }
  void SetText(const QString& value) { text = value; }
};

/// A receiver of numbered commands: a view, the document, the frame or the application.
/// Handlers are registered by id, the way a message map lists them.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;

  /// Runs the handler of `id`; false when this target has none.
  bool OnCommand(int id);
  /// Runs the update handler of `id` on `ui`; false when this target has none.
  bool OnUpdateCommand(int id, CommandUI& ui);
  bool HasCommand(int id) const { return m_handlers.count(id) != 0; }

 protected:
  void MapCommand(int id, std::function<void()> handler);
  void MapUpdate(int id, std::function<void(CommandUI&)> handler);

 private:
  std::map<int, std::function<void()>> m_handlers;
  std::map<int, std::function<void(CommandUI&)>> m_updates;
};

/// Routes commands along a chain of targets: active view, document, frame, application.
class CommandRouter {
 public:
  using Chain = std::function<std::vector<CommandTarget*>()>;
  explicit CommandRouter(Chain chain) : m_chain(std::move(chain)) {}

  /// The state of `id`: the first update handler on the chain decides; without one the command
  /// is enabled exactly when some target handles it.
  CommandUI Update(int id) const;
  /// Runs `id` on the first target that handles it, unless its update says it is disabled.
  /// Returns whether a handler ran.
  bool Execute(int id) const;

 private:
  Chain m_chain;
};

}  // namespace platform
