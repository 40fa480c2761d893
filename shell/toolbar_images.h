#pragma once

#include <QIcon>

/// The tool bar's image for command `id`, drawn at 16 by 15 pixels.
QIcon ToolBarImage(int id);

/// The program's icon: a page with "LC2" on it.
QIcon ProgramIcon();
