#pragma once

#include <QString>
#include <cstdint>

#include "machine.h"

/// The status bar's words for how a run or step ended with PC at `pc`; Running stands for a step
/// that ended nothing.
QString RunEndText(RunEnd end, uint16_t pc);
