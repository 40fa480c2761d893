// Commits one fault named on the command line, so the sanitizer build can show that it catches it.
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
void* volatile g_kept;  // volatile so that no optimiser can drop the faults below
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "leak") == 0) {
    g_kept = std::malloc(48);
    g_kept = nullptr;
  } else if (std::strcmp(argv[1], "overflow") == 0) {
    char* bytes = new char[8];
    volatile int index = 8;
    bytes[index] = 1;
    delete[] bytes;
  } else if (std::strcmp(argv[1], "undefined") == 0) {
    volatile int large = INT_MAX;
    volatile int sum = large + 1;
    return sum == 0;
  } else {
    return 2;
  }
  return 0;
}
