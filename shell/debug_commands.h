#pragma once

#include "command.h"

class CDebugSession;

/// The Debug menu's commands and enable rules, and the status bar's step count, on the command route
/// after the document.
class CDebugCommands : public platform::CommandTarget {
 public:
  explicit CDebugCommands(CDebugSession& session);
};
