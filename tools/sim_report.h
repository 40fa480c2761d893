#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "machine.h"
#include "sim_options.h"

/// The name a run's end has in lc2sim's JSON report: "halted", "self-loop", "step-limit", ...
const char* RunEndName(RunEnd end);
/// "N", "Z" or "P".
char CcLetter(Cc cc);

/// One --trace line without its newline: address, word, disassembly, then what the instruction
/// changed after a ';', e.g. "x3000 x1021 ADD R0, R0, #1 ; R0=x0001 CC=P".
void AppendTraceLine(std::string& line, const StepChange& change, Cc cc);

/// The JSON report of a finished run, on one line: status, steps, pc, registers, cc, the console
/// output (each byte as the character of the same code) and the dumps.
std::string JsonReport(RunEnd end, CMachine& machine, const std::string& output,
                       const std::vector<SimDump>& dumps);

/// The dumps as text lines, "x3000: x0001 x0002 ...", eight words a line.
std::string DumpText(CMachine& machine, const std::vector<SimDump>& dumps);
