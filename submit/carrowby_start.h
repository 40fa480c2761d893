#pragma once

#include <string>

/// Everything of Carrowby after the QApplication exists: reads the deployment settings from
/// `settingsPath` and runs the main dialog. Returns the exit status: 0, or 1 when the settings file
/// is bad (shown in a box that names the line).
int RunCarrowby(const std::string& settingsPath);
