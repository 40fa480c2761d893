#include "strip_extension.h"

#include <gtest/gtest.h>

// A period in a folder name, or a name without one, must never be cut.
TEST(StripExtension, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"/course/prog.asm", "/course/prog"}, {"/course/prog", "/course/prog"},
      {"/my.dir/prog", "/my.dir/prog"}, {"prog.asm.txt", "prog.asm"},
      {"prog.", "prog"},                {".obj", ""},
      {"/a.b/", "/a.b/"},               {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(StripExtension(in), out) << in;
}
