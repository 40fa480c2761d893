#!/usr/bin/env bash
# Runs libFuzzer targets under AddressSanitizer and UndefinedBehaviorSanitizer.
#   bash fuzz/run.sh BUILD_DIR SECONDS [TARGET...]   (targets: assemble convert mail simulate grade; default all)
# Each target grows its corpus in BUILD_DIR/fuzz-work/TARGET/corpus, starting from the seeds in
# fuzz/corpus/TARGET and examples/; a crashing input lands in BUILD_DIR/fuzz-work/TARGET/artifacts.
# FUZZ_WORKERS=N runs N processes per target (default 1); FUZZ_FLAGS adds libFuzzer flags.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR SECONDS [TARGET...]}" && pwd)
seconds=${2:-600}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(assemble convert mail simulate grade)
workers=${FUZZ_WORKERS:-1}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Scratch files of every execution go to memory when it can be had.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

status=0
for target in "${targets[@]}"; do
  binary=$build/bin/fuzz_$target
  [ -x "$binary" ] || { echo "run.sh: no fuzzer $binary" >&2; exit 2; }
  work=$build/fuzz-work/$target
  mkdir -p "$work/corpus" "$work/artifacts"
  options=(-max_total_time="$seconds" -artifact_prefix="$work/artifacts/" -print_final_stats=1)
  [ -f "$here/$target.dict" ] && options+=(-dict="$here/$target.dict")
  [ "$workers" -gt 1 ] && options+=(-fork="$workers")
  read -r -a extra <<<"${FUZZ_FLAGS:-}"
  options+=("${extra[@]}")
  echo "== fuzz_$target for ${seconds}s"
  # The bundled examples seed every target too, so their copies are not kept here.
  "$binary" "${options[@]}" "$work/corpus" "$here/corpus/$target" "$here/../examples" 2>"$work/log" ||
    status=$?
  # The last progress line carries the execution count of a run with workers.
  grep -E '^#[0-9]+: ' "$work/log" | tail -n 1 || true
  grep -E '^(stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' "$work/log" || true
  if [ $status -ne 0 ]; then
    tail -n 60 "$work/log" >&2
    exit $status
  fi
done
