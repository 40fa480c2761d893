// Times lc2sim's load of one object file (read from disk, then into the machine): the best of
// RUNS loads. Usage: bench_sim_load OBJECT_FILE [RUNS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "machine.h"
#include "script_console.h"
#include "sim_loading.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: bench_sim_load OBJECT_FILE [RUNS]\n", stderr);
    return 64;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 200;
  CScriptConsole console;
  CMachine machine(console);
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    uint16_t origin = 0;
    if (LoadFile(argv[1], machine, origin) != 0) return 3;
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::printf("%.3f\n", best);
  return 0;
}
