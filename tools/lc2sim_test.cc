#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "testing_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

struct SimRun {
  int status;
  std::string out;
  std::string err;
};

// Runs lc2sim in `dir` with the arguments (already quoted); standard input is the file `stdinFile`
// in `dir`, or empty, never the terminal the tests may run from.
SimRun RunLc2sim(const TempDir& dir, const std::string& arguments, const std::string& stdinText = "") {
  WriteFile(dir / "stdin", stdinText);
  const std::string command = "cd " + testing_support::ShellQuoted(dir.path()) + " && " +
                              testing_support::ShellQuoted(LC2SIM_PATH) + " " + arguments +
                              " <stdin >sim.out 2>sim.err";
  const int result = std::system(command.c_str());
  return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, ReadFile(dir / "sim.out"), ReadFile(dir / "sim.err")};
}

// A program at x3000: `body`, then the data lines.
std::string Program(const std::string& body, const std::string& data = "") {
  return ".ORIG x3000\n" + body + "\n" + data + "\n.END\n";
}

const std::string kHalting = "\n----- Halting the processor ----- \n";

// Every routine of the operating system: its text exactly, what it returns, what ends it.
TEST(Lc2simOs, Routines) {
  struct Case {
    const char* name;
    std::string source;
    std::string input;
    std::string output;
    std::string json;  // the JSON from "r" up to "output", or empty
    int status;
  };
  const Case cases[] = {
      {"GETC takes a key without echo", Program("GETC\nADD R5, R0, #0\nHALT"), "q", kHalting, "", 0},
      {"OUT writes the low byte", Program("LD R0, C\nOUT\nHALT", "C .FILL x1241"), "", "A" + kHalting, "", 0},
      {"PUTS writes up to x0000", Program("LEA R0, S\nPUTS\nHALT", "S .STRINGZ \"one\\ntwo\"\n.FILL x21"), "",
       "one\ntwo" + kHalting, "", 0},
      {"IN prompts and echoes", Program("IN\nADD R5, R0, #0\nHALT"), "k",
       "\nInput a character>k\n" + kHalting, "", 0},
      {"PUTSP low byte first, ends at x0000", Program("LEA R0, S\nPUTSP\nHALT",
                                                      "S .FILL x6F44\n.FILL x656E\n.FILL x0A2E\n.FILL 0\n.FILL x41"),
       "", "Done.\n" + kHalting, "", 0},
      {"PUTSP ends after a low byte with high byte x00", Program("LEA R0, S\nPUTSP\nHALT",
                                                                 "S .FILL x6968\n.FILL x0021\n.FILL x4242"),
       "", "hi!" + kHalting, "", 0},
      {"PUTSP writes a zero low byte and goes on", Program("LEA R0, S\nPUTSP\nHALT", "S .FILL x4100\n.FILL 0"), "",
       std::string("\0A", 2) + kHalting, "", 0},
      {"an unused vector says so, then halts", Program("TRAP x26\nHALT"), "",
       "\nA trap was executed with an illegal vector number.\n" + kHalting, "", 0},
      {"vector x00 too", Program("TRAP x00"), "", "\nA trap was executed with an illegal vector number.\n" + kHalting,
       "", 0},
      {"GETC with no input left", Program("GETC\nHALT"), "", "", "", 6},
      {"IN with no input left", Program("IN\nHALT"), "", "\nInput a character>", "", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "prog.asm", c.source);
    WriteFile(dir / "keys", c.input);
    const SimRun run = RunLc2sim(dir, "--input-file keys prog.asm");
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.output);
  }
}

// A program calling every routine in turn gets R1-R6 back each time; HALT leaves them too.
TEST(Lc2simOs, RoutinesKeepR1ToR6) {
  TempDir dir;
  WriteFile(dir / "prog.asm",
            Program("LD R1, V1\nLD R2, V2\nLD R3, V3\nLD R4, V4\nLD R5, V5\nLD R6, V6\n"
                    "GETC\nOUT\nLEA R0, S\nPUTS\nIN\nLEA R0, P\nPUTSP\nTRAP x30\nHALT",
                    "V1 .FILL x8001\nV2 .FILL x7FFF\nV3 .FILL x0000\nV4 .FILL xFFFF\nV5 .FILL x1234\n"
                    "V6 .FILL xABCD\nS .STRINGZ \"hi\"\nP .FILL x6B6F\n.FILL 0"));
  const SimRun run = RunLc2sim(dir, "--json --input kz prog.asm");
  EXPECT_EQ(run.status, 0) << run.err;
  // The step count is the OS's business; everything else is the program's.
  const std::string steps = std::regex_replace(run.out, std::regex("\"steps\": [0-9]+"), "\"steps\": N");
  EXPECT_EQ(steps,
            "{\"status\": \"halted\", \"steps\": N, \"pc\": 64897, \"r\": [0, 32769, 32767, 0, 65535, 4660, 43981, "
            "12302], \"cc\": \"P\", "
                "\"output\": \"khi\\nInput a character>z\\nok\\nA trap was executed with an illegal vector "
                "number.\\n\\n----- Halting the processor ----- \\n\", \"dumps\": []}\n");
}

TEST(Lc2sim, ExitStatusesAndMessages) {
  struct Case {
    const char* name;
    std::string file;  // prog.asm's text; "obj:", "bin:" or "hex:" then bytes makes prog.obj, .bin or .hex
    std::string arguments;
    int status;
    std::string err;  // what stderr starts with
  };
  const Case cases[] = {
      {"halted", Program("HALT"), "prog.asm", 0, ""},
      {"a loop on itself", Program("DONE BRnzp DONE"), "prog.asm", 0, ""},
      {"source errors as lc2as --gnu gives them", Program("ADD R8, R1, R1\nHALT"), "prog.asm", 1,
       "prog.asm:2: error: Register 8 does not exist\n"},
      {"a fatal lexer condition as lc2as gives it", Program(std::string(20000, 'A')), "prog.asm", 1,
       "input buffer overflow, can't enlarge buffer because scanner uses REJECT\n"},
      {"an unreadable source", "", "missing.asm", 3, "lc2sim: cannot read missing.asm"},
      {"an unreadable object file", "", "missing.obj", 3, "lc2sim: cannot read missing.obj"},
      {"an unreadable input file", Program("HALT"), "--input-file nokeys prog.asm", 3,
       "lc2sim: cannot read nokeys"},
      {"an empty object file", "obj:", "prog.obj", 3, "lc2sim: prog.obj: the object file is empty\n"},
      {"an odd byte count", std::string("obj:\x30\x00\xF0", 7), "prog.obj", 3,
       "lc2sim: prog.obj: the object file has an odd number of bytes\n"},
      {"binary digits are no object file", "bin:0011000000000000\n1111000000100101\n", "prog.bin", 3,
       "lc2sim: prog.bin: a text of binary digits, not an object file (lc2conv -2 prog.bin makes one)\n"},
      {"hexadecimal digits are no object file", "hex:3000\nF025\n", "prog.hex", 3,
       "lc2sim: prog.hex: a text of hexadecimal digits, not an object file (lc2conv -16 prog.hex makes one)\n"},
      {"the step limit", Program("LOOP ADD R1, R1, #1\nBRnzp LOOP"), "--max-steps 100 prog.asm", 5,
       "lc2sim: step limit of 100 reached: PC=x3000 after 100 steps"},
      {"input exhausted", Program("GETC\nHALT"), "--input '' prog.asm", 6, "lc2sim: the input ran out: PC=x0401 after 2 steps"},
      {"no FILE", "", "", 64, "lc2sim: no FILE given\n"},
      {"an unknown option", Program("HALT"), "--fast prog.asm", 64, "lc2sim: unknown option '--fast'\n"},
      {"a bad register", Program("HALT"), "--set R8=1 prog.asm", 64, "lc2sim: 'R8=1' is not REG=VALUE"},
      {"a bad value", Program("HALT"), "--poke x3000=x10000 prog.asm", 64, "lc2sim: 'x3000=x10000' is not"},
      {"a bad dump", Program("HALT"), "--dump x3000:0 prog.asm", 64, "lc2sim: 'x3000:0' is not ADDR:COUNT"},
      {"two inputs", Program("HALT"), "--input a --input b prog.asm", 64, "lc2sim: only one --input"},
      {"no steps", Program("HALT"), "--max-steps 0 prog.asm", 64, "lc2sim: '0' is not a number of steps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string kind = c.file.substr(0, 4);
    if (kind == "obj:" || kind == "bin:" || kind == "hex:") {
      WriteFile(dir / ("prog." + kind.substr(0, 3)), c.file.substr(4));
    } else if (!c.file.empty()) {
      WriteFile(dir / "prog.asm", c.file);
    }
    const SimRun run = RunLc2sim(dir, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
  }
}

// Files load in order and the run starts at the last one's origin; --set and --poke come after
// loading; dumps read memory as loads do, devices included.
TEST(Lc2sim, LoadingSettingAndDumping) {
  TempDir dir;
  WriteFile(dir / "data.asm", ".ORIG x4000\n.FILL #7\n.FILL #8\n.END\n");
  WriteFile(dir / "prog.asm", Program("LDI R0, P\nADD R0, R0, R2\nST R0, RES\nHALT", "P .FILL x4001\nRES .FILL 0"));
  const SimRun run = RunLc2sim(
      dir, "--json --set R2=#-3 --poke x4001=x20 --dump x3005:1 --dump x4000:2 --dump xF3FC:1 data.asm prog.asm");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string dumps = run.out.substr(run.out.find("\"dumps\""));
  EXPECT_EQ(dumps,
            "\"dumps\": [{\"address\": 12293, \"words\": [29]}, {\"address\": 16384, \"words\": [7, 32]}, "
            "{\"address\": 62460, \"words\": [32768]}]}\n");
}

// Standard input that is no terminal is a script, read as the program asks.
TEST(Lc2sim, StandardInputIsAScript) {
  TempDir dir;
  WriteFile(dir / "echo.asm", Program("LOOP GETC\nOUT\nBRnzp LOOP"));
  const SimRun run = RunLc2sim(dir, "echo.asm", "abc");
  EXPECT_EQ(run.status, 6);
  EXPECT_EQ(run.out, "abc");
}

// Each console byte reaches JSON as the character of its code, escaped where JSON needs it.
TEST(Lc2sim, JsonOutputKeepsEveryByte) {
  TempDir dir;
  WriteFile(dir / "prog.asm", Program("LEA R0, S\nPUTS\nHALT", "S .FILL x22\n.FILL x5C\n.FILL x01\n.FILL xE9\n.FILL x7F\n"
                                                               ".FILL x0A\n.FILL x09\n.FILL x0D\n.FILL x7A\n.FILL 0"));
  const SimRun run = RunLc2sim(dir, "--json --no-os prog.asm");
  // Without the OS, TRAP x22 jumps to x0000, a NOP slide up to x3000: PUTS never runs.
  EXPECT_EQ(run.status, 5);
  const SimRun withOs = RunLc2sim(dir, "--json prog.asm");
  EXPECT_NE(withOs.out.find("\"output\": \"\\\"\\\\\\u0001\\u00E9\\u007F\\n\\t\\rz\\n----- Halting"),
            std::string::npos)
      << withOs.out;
}

// One line per instruction: address, word, disassembly, then what it changed.
TEST(Lc2sim, TraceNamesEveryChange) {
  TempDir dir;
  WriteFile(dir / "prog.asm", Program("ADD R1, R1, #-1\nST R1, V\nBRn DONE\nDONE BRnzp DONE", "V .FILL 0"));
  const SimRun run = RunLc2sim(dir, "--trace prog.asm");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "x3000 x127F ADD R1, R1, #-1 ; R1=xFFFF CC=N\n"
            "x3001 x3204 ST R1, x004 ; M[x3004]=xFFFF\n"
            "x3002 x0803 BRn x003\n"
            "x3003 x0E03 BRnzp x003\n");
}

// The README and ./dev run promise that the bundled examples run and halt.
TEST(Lc2sim, BundledExamplesRun) {
  struct Case {
    const char* file;
    std::string output;
  };
  const Case cases[] = {
      {"hello.asm", "Hello, LC-2!\n" + kHalting},
      {"escapes.asm", "She said \"hi\" and left.\nname\tvalue\nR7\treturn address\nC:\\lc2\\prog.asm\nfirst\n" +
                          kHalting},
      {"tour.asm", "Hello from the tour.\nHello from the tour.\nDone.\n" + kHalting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const SimRun run = RunLc2sim(dir, std::string("'" EXAMPLES_DIR "/") + c.file + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.output);
  }
}

TEST(Lc2sim, HelpAndVersion) {
  TempDir dir;
  const SimRun version = RunLc2sim(dir, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "lc2sim " QUARVEL_VERSION "\n");
  const SimRun help = RunLc2sim(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: lc2sim", 0), 0u);
}

}  // namespace
