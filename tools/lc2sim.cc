// lc2sim: runs LC-2 programs on the simulated machine with our operating system.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cli_common.h"
#include "machine.h"
#include "os_image.h"
#include "sim_console.h"
#include "sim_loading.h"
#include "sim_options.h"
#include "sim_report.h"

namespace {
// Numbers above 4 are the tool's own: 5 is the step limit here but lack of memory in lc2conv.
constexpr char kUsage[] =
    "Usage: lc2sim [OPTION]... FILE...\n"
    "Runs an LC-2 program. Each FILE is an object file or an assembly source (.asm), which is\n"
    "assembled in memory; they load in order after the operating system, and the run starts at\n"
    "the origin of the last. The program's console output goes to standard output.\n"
    "\n"
    "  --input TEXT        the keys the program reads ('' for none)\n"
    "  --input-file F      the keys, read from the file F\n"
    "                      (otherwise standard input; on a terminal, keys as typed)\n"
    "  --max-steps N       stop after N instructions (default 10000000)\n"
    "  --set REG=VALUE     set R0-R7 or PC after loading\n"
    "  --poke ADDR=VALUE   set a memory word after loading\n"
    "  --dump ADDR:COUNT   show COUNT words from ADDR at the end (on stderr, or in the JSON)\n"
    "  --json              write one JSON object with the end state and the output instead\n"
    "  --trace             write each instruction and what it changed to stderr\n"
    "  --no-os             leave the operating system out (load your own as a FILE)\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "  --                  end the options: every argument after it is a FILE\n"
    "ADDR and VALUE are LC-2 numbers: x3000, #12 or 12.\n"
    "\n"
    "Exit status: 0 halted or ended in a loop on itself, 1 a source has errors, 3 a file cannot\n"
    "be read or is no object file, 5 the step limit was reached, 6 the input ran out, 64 the\n"
    "command line is wrong, 130 stopped by Ctrl+C.\n";

constexpr int kExitStepLimit = 5;
constexpr int kExitInputExhausted = 6;
// Follows the shell's custom of 128 plus the signal number, with SIGINT being 2.
constexpr int kExitStopped = 130;

// Trace lines gather in one large block written at once: a long trace is mostly the cost of
// writing it.
RunEnd RunTraced(CMachine& machine, uint64_t limit) {
  constexpr size_t kBlock = 1 << 16;
  std::string block;
  // The 256 spare bytes take the line that carries the block past 65536, so that the string need
  // not grow for it.
  block.reserve(kBlock + 256);
  // This result stands when the loop uses up the limit without another end.
  RunEnd end = RunEnd::StepLimit;
  for (uint64_t done = 0; done < limit; ++done) {
    if (StopSignalled()) {
      end = RunEnd::Stopped;
      break;
    }
    const RunEnd stepEnd = machine.Step();
    // Added before the result is looked at, so that the instruction that ends the run is in the
    // trace too.
    AppendTraceLine(block, machine.LastChange(), machine.Condition());
    block += '\n';
    if (block.size() >= kBlock) {
      std::fwrite(block.data(), 1, block.size(), stderr);
      block.clear();
    }
    if (stepEnd != RunEnd::Running) {
      end = stepEnd;
      break;
    }
  }
  // Writes what is left below a full block, after any of the three ways out of the loop.
  std::fwrite(block.data(), 1, block.size(), stderr);
  return end;
}

// Gives the messages at the end one common text, such as "PC=x3000 after 100 steps; R0-R7", then
// the eight registers and the condition code.
std::string WhereItStood(CMachine& machine) {
  char text[160];
  std::snprintf(text, sizeof text, "PC=x%04X after %llu steps; R0-R7", machine.Pc(),
                static_cast<unsigned long long>(machine.Steps()));
  std::string where = text;
  for (int i = 0; i < 8; ++i) {
    std::snprintf(text, sizeof text, " x%04X", machine.Reg(i));
    where += text;
  }
  return where + "; CC=" + CcLetter(machine.Condition());
}

int ExitStatusOf(RunEnd end) {
  switch (end) {
    case RunEnd::StepLimit:
      return kExitStepLimit;
    case RunEnd::InputExhausted:
      return kExitInputExhausted;
    case RunEnd::Stopped:
      return kExitStopped;
    // Takes in a halt and a loop on itself, which both count as success.
    default:
      return 0;
  }
}
}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  std::string error;
  if (!ParseSimOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "lc2sim: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  if (options.help || options.version) {
    CliOptions shown;
    shown.help = options.help;
    shown.version = options.version;
    return ShowHelpOrVersion(shown, "lc2sim", kUsage);
  }

  // Declared before the machine that is built on it, so it is destroyed after it.
  CCliConsole console;
  auto machine = std::make_unique<CMachine>(console);
  machine->Reset();
  if (!options.noOs) {
    const auto os = OperatingSystemObject();
    machine->LoadObject(os.data(), os.size(), error);
  }
  uint16_t origin = 0;
  // Each file passes its origin through the same variable, so the last one's remains for Start.
  // The first file that fails ends the program with its status.
  for (const std::string& file : options.files) {
    if (const int status = LoadFile(file, *machine, origin)) return status;
  }

  // Before the terminal changes mode, so that no signal can end the process with the mode left.
  StopOnSignals(*machine);
  // Stays null unless the keys come from a terminal; only then are there modes to restore.
  std::unique_ptr<CRawTerminal> terminal;
  // Tests whether the option was given, not whether it has text: --input '' means no keys at all
  // and does not fall back to standard input.
  if (options.input) {
    console.UseScript(*options.input);
  } else if (options.inputFile) {
    std::string keys;
    if (!ReadBytes(*options.inputFile, keys)) {
      std::fprintf(stderr, "lc2sim: cannot read %s: %s\n", options.inputFile->c_str(), std::strerror(errno));
      return kExitUnreadable;
    }
    console.UseScript(std::move(keys));
  } else if (isatty(STDIN_FILENO)) {
    console.UseTerminal(STDIN_FILENO, *machine);
    terminal = std::make_unique<CRawTerminal>(STDIN_FILENO);
  } else {
    console.UseStream(STDIN_FILENO);
  }
  // With --json the console gets no stream. The program's output is fetched through Output() for
  // the report, and stdout carries the JSON object alone.
  if (!options.json) {
    console.SetOutput(stdout);
    // Unbuffered on a terminal, so that a prompt without a line feed shows at once. This has to
    // come before anything is written to stdout, as setvbuf requires.
    if (isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IONBF, 0);
  }

  // Comes before the assignments, so that --set PC=VALUE overrides the origin.
  machine->Start(origin);
  for (const SimAssignment& set : options.sets) {
    if (set.target == kPcTarget) {
      machine->SetPc(set.value);
    } else {
      machine->SetReg(set.target, set.value);
    }
  }
  // Done after all files are loaded, so a poke replaces a loaded word: with x4001=x20 a word
  // loaded as 8 reads 32.
  for (const SimAssignment& poke : options.pokes)
    machine->SetWord(static_cast<uint16_t>(poke.target), poke.value);

  const RunEnd end = options.trace ? RunTraced(*machine, options.maxSteps) : machine->Run(options.maxSteps);
  // Given back before the reports, so that they are written with the user's own modes in force.
  if (terminal) terminal->Restore();

  if (options.json) {
    std::fputs(JsonReport(end, *machine, console.Output(), options.dumps).c_str(), stdout);
  } else {
    // Puts the program's output ahead of the text on stderr when both go to one place.
    std::fflush(stdout);
    std::fputs(DumpText(*machine, options.dumps).c_str(), stderr);
    // Said only without --json, where no report carries the end state. A stop by signal, further
    // down, is told in both modes.
    if (end == RunEnd::StepLimit) {
      std::fprintf(stderr, "lc2sim: step limit of %llu reached: %s\n",
                   static_cast<unsigned long long>(options.maxSteps), WhereItStood(*machine).c_str());
    } else if (end == RunEnd::InputExhausted) {
      std::fprintf(stderr, "lc2sim: the input ran out: %s\n", WhereItStood(*machine).c_str());
    }
  }
  if (end == RunEnd::Stopped) std::fprintf(stderr, "lc2sim: stopped: %s\n", WhereItStood(*machine).c_str());
  std::fflush(stderr);
  // Comes after the JSON or console text is written, so that a full disk or closed pipe is
  // noticed. The run's own status is handed on to StandardOutputFailed.
  const bool written = FlushStandardOutput();
  const int status = ExitStatusOf(end);
  return written ? status : StandardOutputFailed("lc2sim", status);
}
