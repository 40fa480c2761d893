#!/usr/bin/env bash
# Times lc2sim; $1 is the build folder (bench/run.sh calls this). Prints the best of BENCH_RUNS
# (default 5) whole-process runs, pinned to one core when taskset is there:
#   - the countdown loop of sim_countdown.asm (20,006,000 instructions with HALT): M instructions/s
#   - --trace of its first 5,000,000 instructions into a file: M lines/s
#   - the load of a 65,536-word object file, in process (bench_sim_load, best of 200), and lc2sim
#     running nothing but that load (--no-os, one instruction)
set -euo pipefail
build=${1:?usage: bench/sim_bench.sh BUILD_FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "${BENCH_CORE:-0}"); fi
runs=${BENCH_RUNS:-5}
lc2sim=$build/bin/lc2sim

cp "$here/sim_countdown.asm" "$work/countdown.asm"
"$build/bin/lc2as" --gnu "$work/countdown.asm"
# 65,536 words: the origin x0000 and 65,535 words after it.
python3 -c 'import sys; sys.stdout.buffer.write(bytes(2) + bytes(range(256)) * 511 + bytes(254))' >"$work/full.obj"

# Best wall time in nanoseconds of `runs` runs of the command, which must exit with status $1;
# its output goes to $work/out.
best_ns() {
  local want=$1 best= start end ns status
  shift
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    status=0
    "${pin[@]}" "$@" >"$work/out" 2>"$work/err" || status=$?
    end=$(date +%s%N)
    [ "$status" -eq "$want" ] || { echo "sim_bench.sh: $* exited with $status" >&2; cat "$work/err" >&2; exit 1; }
    ns=$((end - start))
    if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
  done
  echo "$best"
}

steps=$("$lc2sim" --json --max-steps 30000000 "$work/countdown.obj" | sed 's/.*"steps": \([0-9]*\).*/\1/')
ns=$(best_ns 0 "$lc2sim" --max-steps 30000000 "$work/countdown.obj")
awk -v n="$steps" -v ns="$ns" 'BEGIN { printf "countdown     %10d instructions %8.1f ms %8.1f M instructions/s\n", n, ns / 1e6, n / ns * 1000 }'

lines=5000000
trace_ns() {
  local best= start end ns status
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    status=0
    "${pin[@]}" "$lc2sim" --trace --max-steps "$lines" "$work/countdown.obj" 2>"$work/trace" >/dev/null || status=$?
    end=$(date +%s%N)
    [ "$status" -eq 5 ] || { echo "sim_bench.sh: the trace run exited with $status" >&2; exit 1; }
    ns=$((end - start))
    if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
  done
  echo "$best"
}
ns=$(trace_ns)
written=$(grep -c '^x' "$work/trace")
awk -v n="$written" -v ns="$ns" 'BEGIN { printf "trace         %10d lines        %8.1f ms %8.1f M lines/s\n", n, ns / 1e6, n / ns * 1000 }'

ms=$("${pin[@]}" "$build/bin/bench_sim_load" "$work/full.obj" 200)
echo "load 65,536 words in process:  $ms ms"
ns=$(best_ns 5 "$lc2sim" --no-os --max-steps 1 "$work/full.obj")
awk -v ns="$ns" 'BEGIN { printf "lc2sim --no-os on it, whole process: %.2f ms\n", ns / 1e6 }'
