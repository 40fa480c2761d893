// The whole Convert command on arbitrary bytes, in both bases.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "convert.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = FuzzFolder() + "/words.txt";
  const std::string object = FuzzFolder() + "/words.obj";
  WriteFuzzFile(input, data, size);
  // This file must come through both runs unchanged and gives CheckFilesKept something to catch.
  WriteFuzzFile(FuzzFolder() + "/notes.txt", reinterpret_cast<const uint8_t*>("no output"), 9);
  // An upper bound: "a\nb" gives 2, empty input gives 1, and a final newline counts one empty line
  // more.
  const long lines = std::count(data, data + size, '\n') + 1;
  // The base 16 pass starts with whatever object file the base 2 pass left, so overwriting an
  // existing output is exercised too.
  for (int base : {2, 16}) {
    const FolderContents before = FuzzFolderContents();
    CheckingTarget target;
    {
      ScopedTranslationTarget scope(target);
      RunConversion(input, base, target);
    }
    CheckFilesKept(before, {object}, target.m_nErrors < 0);
    // A readable input on a writable disk always converts to its end.
    FuzzRequire(target.m_nErrors >= 0, "conversion of a plain file failed");
    FuzzRequire(target.messages == target.m_nErrors + 2, "message count differs from the result");
    const long bytes = FuzzFileSize(object);
    FuzzRequire(bytes >= 0 && bytes % 2 == 0, "object file of odd length");
    // Each word takes two bytes, so this allows a line at most one word or one error.
    FuzzRequire(bytes / 2 + target.m_nErrors <= lines, "more words and errors than lines");
  }
  return 0;
}
