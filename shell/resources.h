#pragma once

#include <QKeySequence>
#include <QString>
#include <vector>

class QKeyEvent;

/// Quarvel's resources 128: the menu bar, the shortcut table, the tool bar and the strings.

constexpr const char* kAppTitle = "Quarvel";
constexpr const char* kIdleText = "Ready";
constexpr const char* kAboutText = "Quarvel\n\nv1.00 -- January 11, 2000";
constexpr const char* kAboutCaption = "About Quarvel";

/// One item of a menu; id 0 is a separator.
struct MenuItem {
  const char* text;
  int id;
};

struct Menu {
  const char* title;
  std::vector<MenuItem> items;
};

struct Shortcut {
  QKeySequence keys;
  int id;
};

const std::vector<Menu>& MenuBar();
const std::vector<Shortcut>& ShortcutTable();
/// The tool bar's commands in order; 0 is a gap.
const std::vector<int>& ToolBarButtons();

/// The prompt string of `id`: the status-bar text, a line break, the tooltip.
QString PromptString(int id);
QString StatusText(int id);
QString ToolTipText(int id);

/// Whether `event` is a key of the shortcut table, which the frame handles before any pane.
bool IsShortcutKey(const QKeyEvent* event);
