/*
 * Checks the number parser and the command line parser through their public functions. The first
 * test runs a table of texts against one range; the second puts the options into a single command
 * line, mixing both ways of giving a value, and looks at the resulting SimOptions.
 */
#include "sim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The number forms of LC-2 sources, within the range asked for, and nothing else.
TEST(SimOptionsTest, Lc2Numbers) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  };
  // The sign comes after the prefix, so "x-10" is -16. "65536" and "#-32769" each lie one beyond
  // the range, and the rejected cases carry a 0 that is not compared.
  const Case cases[] = {
      {"x3000", true, 0x3000}, {"X3000", true, 0x3000}, {"xffff", true, 0xFFFF}, {"#12", true, 12},
      {"12", true, 12},        {"#-5", true, -5},       {"+7", true, 7},        {"x-10", true, -16},
      {"", false, 0},          {"x", false, 0},         {"#", false, 0},        {"3000x", false, 0},
      {"x10000", false, 0},    {"65536", false, 0},     {"#-32769", false, 0},  {"0x10", false, 0},
      {"x+5", false, 0},       {" 5", false, 0},
  };
  for (const Case& c : cases) {
    int64_t value = 0;
    EXPECT_EQ(ParseLc2Number(c.text, -32768, 65535, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(SimOptionsTest, EveryOptionInBothForms) {
  std::vector<std::string> words = {"lc2sim",        "--json",      "--trace",       "--no-os",
                                    "--max-steps=7", "--input",     "",              "--set",
                                    "pc=x3100",      "--set=r7=#-1", "--poke",       "x4000=5",
                                    "--dump",        "xFFFF:2",     "--",            "--odd.obj",
                                    "prog.asm"};
  // The pointers lead into the strings of `words`, which must stay unchanged until the parser has
  // run. No null pointer closes the array, since the parser goes by argc.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  SimOptions options;
  std::string error;
  ASSERT_TRUE(ParseSimOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
  EXPECT_TRUE(options.json && options.trace && options.noOs);
  EXPECT_EQ(options.maxSteps, 7u);
  // An optional without a value would not equal "", so this shows that the empty argument was
  // taken as the input.
  EXPECT_EQ(options.input, "");
  ASSERT_EQ(options.sets.size(), 2u);
  EXPECT_EQ(options.sets[0].target, kPcTarget);
  EXPECT_EQ(options.sets[0].value, 0x3100);
  EXPECT_EQ(options.sets[1].target, 7);
  EXPECT_EQ(options.sets[1].value, 0xFFFF);
  ASSERT_EQ(options.pokes.size(), 1u);
  EXPECT_EQ(options.pokes[0].target, 0x4000);
  ASSERT_EQ(options.dumps.size(), 1u);
  EXPECT_EQ(options.dumps[0].address, 0xFFFF);
  EXPECT_EQ(options.dumps[0].count, 2u);
  // "--odd.obj" is a file here only because "--" stands before it.
  EXPECT_EQ(options.files, (std::vector<std::string>{"--odd.obj", "prog.asm"}));
}

}  // namespace
