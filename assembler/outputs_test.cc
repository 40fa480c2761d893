#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "test_support.h"

namespace {

using testing_support::AddLines;
using testing_support::ReadFile;
using testing_support::SourceLine;
using testing_support::TempDir;
using testing_support::WriteFile;
using K = StatementKind;

const char* const kExtensions[] = {".obj", ".bin", ".hex", ".sym", ".lst"};

// Gives up every capability of this process, so that file modes bind root as they bind its users.
bool DropCapabilities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
  return syscall(SYS_capset, &header, none) == 0;
}

// The example program of the listing: LEA, TRAP, a labelled ADD, BRP back to it, NOP, RET, a string.
const std::vector<SourceLine> kListingExample = {
    {nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr}, {nullptr, K::LEA, 0, 0, 0, 0, "MSG"},
    {nullptr, K::TRAP, 0x22, 0, 0, 0, nullptr},   {"LOOP", K::ADD, 1, 2, -1, 1, nullptr},
    {nullptr, K::BR, 0, 0, 0, 1, "LOOP"},         {nullptr, K::BR, 0, 0, 0, 0, ""},
    {nullptr, K::RET, 0, 0, 0, 0, nullptr},       {"MSG", K::STRINGZ, 0, 0, 0, 0, "Hi"}};

struct GoldenCase {
  const char* base;
  std::vector<SourceLine> lines;
  std::vector<const char*> extensions;  // the outputs that have a golden file
};

// Clean programs must give their five files byte for byte, replacing what an earlier run left.
TEST(WriteOutputs, MatchGoldenFiles) {
  const GoldenCase cases[] = {
      {"example", kListingExample, {".obj", ".bin", ".hex", ".sym", ".lst"}},
      {"origin_only",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr}},
       {".obj", ".bin", ".hex", ".sym", ".lst"}},
      {"add_string",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::ADD, 1, 2, -1, 1, nullptr},
        {nullptr, K::STRINGZ, 0, 0, 0, 0, "Hi"}},
       {".obj", ".bin", ".hex"}},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.base);
    TempDir dir;
    const std::string base = dir / "prog";
    for (const char* extension : kExtensions) WriteFile(base + extension, std::string(5000, 'x'));
    CAssembler assembler;
    AddLines(assembler, c.lines);
    assembler.SecondPass();
    ASSERT_TRUE(assembler.WriteOutputs(base));
    for (const char* extension : c.extensions) {
      SCOPED_TRACE(extension);
      EXPECT_EQ(ReadFile(base + extension), ReadFile(std::string(TESTDATA_DIR "/") + c.base + extension));
    }
  }
}

struct ListingCase {
  const char* name;
  std::vector<SourceLine> lines;
  std::string listing;  // the last lines of the listing, LF for CR LF
};

std::string WithCrLf(const std::string& text) {
  std::string result;
  for (char c : text) result += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return result;
}

// Each column must keep its format whatever the statement, and labels stand on their first word only.
TEST(WriteOutputs, ListingColumns) {
  const ListingCase cases[] = {
      {"all three condition bits fill the mnemonic column",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr}, {nullptr, K::BR, 0x10, 0, 0, 7, ""}},
       "(3000) 0E10  0000111000010000 (   2)                 BRNZP x3010\n"},
      {"a numeric offset at x31FF shows an address on the next page",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::BLKW, 0x1FF, 0, 0, 0, nullptr},
        {nullptr, K::JMP, 0x10, 0, 0, 1, ""}},
       "(31FF) 4810  0100100000010000 (   3)                 JSR   x3210\n"},
      {"a block lists every word, its label on the first",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr}, {"BUF", K::BLKW, 3, 7, 0, 0, nullptr}},
       "(3000) 0007  0000000000000111 (   2) BUF             .FILL x0007\n"
       "(3001) 0007  0000000000000111 (   2)                 .FILL x0007\n"
       "(3002) 0007  0000000000000111 (   2)                 .FILL x0007\n"},
      {"a label on BLKW 0 goes to the next statement, before its own",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {"EMPTY", K::BLKW, 0, 0, 0, 0, nullptr},
        {"OWN", K::JMPR, 2, 3, 0, 0, nullptr}},
       "(3000) C083  1100000010000011 (   3) EMPTY           JMPR  R2 #3\n"},
      {"a long label is printed whole",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {"A_VERY_LONG_LABEL_NAME", K::RTI, 0, 0, 0, 0, nullptr}},
       "(3000) 8000  1000000000000000 (   2) A_VERY_LONG_LABEL_NAME RTI   \n"},
      {"register forms and the base and index forms",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::AND, 1, 2, 3, 0, nullptr},
        {nullptr, K::LDR, 1, 6, 63, 0, nullptr},
        {nullptr, K::STR, 2, 5, 1, 0, nullptr},
        {nullptr, K::NOT, 0, 1, 0, 0, nullptr},
        {nullptr, K::JMPR, 7, 0, 0, 1, nullptr}},
       "(3000) 5283  0101001010000011 (   2)                 AND   R1 R2 R3\n"
       "(3001) 63BF  0110001110111111 (   3)                 LDR   R1 R6 #63\n"
       "(3002) 7541  0111010101000001 (   4)                 STR   R2 R5 #1\n"
       "(3003) 907F  1001000001111111 (   5)                 NOT   R0 R1\n"
       "(3004) C9C0  1100100111000000 (   6)                 JSRR  R7 #0\n"},
      {"page operands: a label by name, a number as its address",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::LD, 1, 0x20, 0, 0, ""},
        {"HERE", K::ST, 2, 0, 0, 0, "HERE"},
        {nullptr, K::LDI, 3, 0, 0, 0, "HERE"},
        {nullptr, K::STI, 4, 0x1FF, 0, 0, ""},
        {nullptr, K::JMP, 0, 0, 0, 0, "HERE"}},
       "(3000) 2220  0010001000100000 (   2)                 LD    R1 x3020\n"
       "(3001) 3401  0011010000000001 (   3) HERE            ST    R2 HERE\n"
       "(3002) A601  1010011000000001 (   4)                 LDI   R3 HERE\n"
       "(3003) B9FF  1011100111111111 (   5)                 STI   R4 x31FF\n"
       "(3004) 4001  0100000000000001 (   6)                 JMP   HERE\n"},
      {"FILL with a label shows the address; a trap its vector",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::FILL, 0, 0, 0, 0, "END"},
        {"END", K::TRAP, 0x25, 0, 0, 0, nullptr},
        {nullptr, K::FILL, -2, 0, 0, 0, ""}},
       "(3000) 3001  0011000000000001 (   2)                 .FILL x3001\n"
       "(3001) F025  1111000000100101 (   3) END             TRAP  x25\n"
       "(3002) FFFE  1111111111111110 (   4)                 .FILL xFFFE\n"},
      {"a program past xFFFF goes on at x0000",
       {{nullptr, K::ORIG, 0xFFFF, 0, 0, 0, nullptr},
        {nullptr, K::BR, 0x1FF, 0, 0, 2, ""},
        {"WRAPPED", K::RET, 0, 0, 0, 0, nullptr}},
       "(FFFF) 05FF  0000010111111111 (   2)                 BRZ   x01FF\n"
       "(0000) D000  1101000000000000 (   3) WRAPPED         RET   \n"},
  };
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string base = dir / "prog";
    CAssembler assembler;
    AddLines(assembler, c.lines);
    assembler.SecondPass();
    ASSERT_TRUE(assembler.WriteOutputs(base));
    const std::string listing = ReadFile(base + ".lst");
    const std::string expected = WithCrLf(c.listing);
    ASSERT_GE(listing.size(), expected.size());
    EXPECT_EQ(listing.substr(listing.size() - expected.size()), expected);
  }
}

// The symbol file must list every label, in byte order with upper case first, at its own address.
TEST(WriteOutputs, SymbolFileOrder) {
  TempDir dir;
  const std::string base = dir / "prog";
  CAssembler assembler;
  AddLines(assembler, {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
                       {"loop", K::BLKW, 0, 0, 0, 0, nullptr},
                       {"LOOP", K::RET, 0, 0, 0, 0, nullptr},
                       {"A_LABEL_OF_TWENTY_FOUR_C", K::RET, 0, 0, 0, 0, nullptr}});
  ASSERT_TRUE(assembler.WriteOutputs(base));
  EXPECT_EQ(ReadFile(base + ".sym"), ReadFile(TESTDATA_DIR "/origin_only.sym") +
                                         "//\tA_LABEL_OF_TWENTY_FOUR_C3001\r\n"
                                         "//\tLOOP                    3000\r\n"
                                         "//\tloop                    3000\r\n");
}

// One output that cannot be opened must fail the whole run and leave every earlier file as it was.
TEST(WriteOutputs, UnopenableOutputLeavesTheOthersAsTheyWere) {
  for (const char* blocked : kExtensions) {
    SCOPED_TRACE(blocked);
    TempDir dir;
    const std::string base = dir / "prog";
    for (const char* extension : kExtensions) WriteFile(base + extension, "earlier run");
    std::filesystem::remove(base + blocked);
    std::filesystem::create_directory(base + blocked);
    CAssembler assembler;
    AddLines(assembler, kListingExample);
    assembler.SecondPass();
    std::string failure;
    EXPECT_FALSE(assembler.WriteOutputs(base, &failure));
    EXPECT_EQ(failure, base + blocked + ": Is a directory");
    for (const char* extension : kExtensions) {
      if (extension == blocked) continue;
      SCOPED_TRACE(extension);
      EXPECT_EQ(ReadFile(base + extension), "earlier run");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 5);
  }
}

// The case users meet: a read-only listing left from an earlier run. Root writes through file modes,
// so the run then happens in a child that has given up root's capabilities (staying root, it still
// reaches the temporary folder however private its parents are).
TEST(WriteOutputs, ReadOnlyListingFails) {
  TempDir dir;
  const std::string base = dir / "prog";
  for (const char* extension : kExtensions) WriteFile(base + extension, "earlier run");
  for (const char* extension : kExtensions) chmod((base + extension).c_str(), 0666);
  chmod((base + ".lst").c_str(), 0444);
  chmod(dir.path().c_str(), 0777);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && !DropCapabilities()) std::_Exit(2);
        CAssembler assembler;
        AddLines(assembler, kListingExample);
        assembler.SecondPass();
        std::_Exit(assembler.WriteOutputs(base) ? 0 : 1);
      },
      testing::ExitedWithCode(1), "");
  for (const char* extension : kExtensions) EXPECT_EQ(ReadFile(base + extension), "earlier run");
}

// A full disk must not pass as success, whether the failure comes on a write or only on the
// close, and must cost no earlier file.
TEST(WriteOutputs, FullDiskFailsEveryOutput) {
  for (int words : {1, 20000}) {
    SCOPED_TRACE(testing::Message() << words << " words");
    TempDir dir;
    const std::string base = dir / "prog";
    for (const char* extension : kExtensions) WriteFile(base + extension, "earlier run");
    CAssembler assembler;
    AddLines(assembler,
             {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr}, {"DATA", K::BLKW, words, 0x1234, 0, 0, nullptr}});
    {
      const testing_support::FileSizeLimit limit(2);
      EXPECT_FALSE(assembler.WriteOutputs(base));
    }
    for (const char* extension : kExtensions) EXPECT_EQ(ReadFile(base + extension), "earlier run");
  }
}

// Write calls this process has made so far.
long WriteCalls() {
  std::ifstream io("/proc/self/io");
  for (std::string key; io >> key;) {
    long value = 0;
    io >> value;
    if (key == "syscw:") return value;
  }
  return -1;
}

// A failed text write must stop the run at once instead of writing the rest of the program.
TEST(WriteOutputs, FailedWriteStopsAtOnce) {
  if (WriteCalls() < 0) GTEST_SKIP() << "no /proc/self/io";
  TempDir dir;
  const std::string base = dir / "prog";
  CAssembler assembler;
  assembler.AddStatement(static_cast<int>(K::ORIG), 0x3000, 0, 0, 0, nullptr, 1);
  for (int i = 0; i < 20000; ++i)
    assembler.AddStatement(static_cast<int>(K::RET), 0, 0, 0, 0, nullptr, i + 2);
  const long before = WriteCalls();
  {
    const testing_support::FileSizeLimit limit(4096);
    EXPECT_FALSE(assembler.WriteOutputs(base));
  }
  // The listing alone would take 19 writes of its 64 KiB buffer, each refused twice, had the run gone on.
  EXPECT_LT(WriteCalls() - before, 16);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whatever the program, the object, binary, hexadecimal and listing files must carry the same words
// in the same order, the origin first, also where a program runs past xFFFF.
TEST(WriteOutputs, FilesAgreeOnEveryWord) {
  const K kinds[] = {K::ADD, K::AND, K::BR, K::JMP, K::JMPR, K::LD,   K::LDI,  K::LDR,  K::LEA,    K::NOT,
                     K::RET, K::RTI, K::ST, K::STI, K::STR,  K::TRAP, K::FILL, K::BLKW, K::STRINGZ};
  const char* const labels[] = {"A", "B", "LOOP", "loop", "DATA", "X_1"};
  std::mt19937 random(20261218);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int program = 0; program < 150; ++program) {
    SCOPED_TRACE(program);
    CAssembler assembler;
    // Half the programs start near the top of memory, so that many run past xFFFF.
    const int origin = pick(0, 1) ? pick(0, 0xFFFF) : 0xFFFF - pick(0, 200);
    assembler.AddStatement(static_cast<int>(K::ORIG), origin, 0, 0, 0, nullptr, 1);
    for (int line = 2, count = pick(0, 30); line < count + 2; ++line) {
      if (pick(0, 3) == 0) assembler.AddLabel(labels[pick(0, 5)], line, -1);
      const K kind = kinds[pick(0, 18)];
      const std::string text = kind == K::STRINGZ
                                   ? std::string(static_cast<size_t>(pick(0, 6)), 'a' + pick(0, 25))
                               : pick(0, 1) ? labels[pick(0, 5)]
                                            : "";
      const bool takesText = kind == K::BR || kind == K::JMP || kind == K::LD || kind == K::LDI ||
                             kind == K::LEA || kind == K::ST || kind == K::STI || kind == K::FILL ||
                             kind == K::STRINGZ;
      assembler.AddStatement(static_cast<int>(kind), pick(0, kind == K::BLKW ? 40 : 7), pick(0, 7),
                             pick(-16, 15), pick(0, 1), takesText ? text.c_str() : nullptr, line);
    }
    assembler.SecondPass();
    TempDir dir;
    const std::string base = dir / "prog";
    ASSERT_TRUE(assembler.WriteOutputs(base));

    const std::string object = ReadFile(base + ".obj");
    const std::vector<std::string> bin = Lines(ReadFile(base + ".bin"));
    const std::vector<std::string> hex = Lines(ReadFile(base + ".hex"));
    const std::vector<std::string> listing = Lines(ReadFile(base + ".lst"));
    ASSERT_EQ(object.size() % 2, 0u);
    const size_t words = object.size() / 2;
    ASSERT_EQ(bin.size(), words);
    ASSERT_EQ(hex.size(), words);
    ASSERT_EQ(listing.size(), words);
    for (size_t k = 0; k < words; ++k) {
      const unsigned word =
          static_cast<unsigned char>(object[2 * k]) << 8 | static_cast<unsigned char>(object[2 * k + 1]);
      char expected[8];
      std::snprintf(expected, sizeof expected, "%04X\r", word);
      EXPECT_EQ(hex[k], expected);
      EXPECT_EQ(listing[k].substr(7, 4), hex[k].substr(0, 4));
      EXPECT_EQ(listing[k].substr(13, 16), bin[k].substr(0, 16));
      EXPECT_EQ(std::stoul(bin[k].substr(0, 16), nullptr, 2), word);
    }
  }
}

// Names are held in 256 bytes: one that would pass 255 characters fails before any file is touched;
// they are relative to the test's folder, so that a long temporary folder cannot eat the length.
TEST(WriteOutputs, NamesLongerThan255Fail) {
  TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::filesystem::create_directory("q");  // a file's own name holds at most 255 bytes
  for (const auto& [length, written] : {std::pair{251, true}, std::pair{252, false}}) {
    SCOPED_TRACE(length);
    const std::string base = "q/" + std::string(static_cast<size_t>(length) - 2, 'p');
    CAssembler assembler;
    AddLines(assembler, {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr}});
    EXPECT_EQ(assembler.WriteOutputs(base), written);
    EXPECT_EQ(std::filesystem::exists(base + ".obj"), written);
  }
  std::filesystem::current_path(before);
}

}  // namespace
