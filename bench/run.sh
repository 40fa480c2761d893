#!/usr/bin/env bash
# Times lc2as on generated sources of three sizes each; $1 is the build folder (./dev bench).
# Prints, per source: its size, the best wall time of five runs, MiB/s of source, statements/s
# and the peak resident memory. Runs pinned to one core when taskset is there.
set -euo pipefail
build=${1:?usage: bench/run.sh BUILD_FOLDER}
lc2as=$build/bin/lc2as
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c 0); fi
runs=${BENCH_RUNS:-5}

printf '%-9s %10s %9s %9s %8s %13s %9s %6s\n' source statements MiB wall_ms MiB/s statements/s peak_MiB status
for bench_case in "program 16384" "program 32768" "program 65536" \
            "comments 25000" "comments 50000" "comments 100000" \
            "errors 25000" "errors 50000" "errors 100000"; do
  read -r mode count <<<"$bench_case"
  source=$work/$mode-$count.asm
  python3 "$here/gen_source.py" "$mode" "$count" >"$source"
  bytes=$(stat -c %s "$source")
  best=
  peak=0
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    status=0
    /usr/bin/time -f %M -o "$work/rss" "${pin[@]}" "$lc2as" "$source" >"$work/messages" || status=$?
    end=$(date +%s%N)
    ns=$((end - start))
    if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
    rss=$(tail -n 1 "$work/rss")
    if [ "$rss" -gt "$peak" ]; then peak=$rss; fi
  done
  awk -v m="$mode" -v n="$count" -v b="$bytes" -v ns="$best" -v kb="$peak" -v st="$status" 'BEGIN {
    s = ns / 1e9; mib = b / 1048576
    printf "%-9s %10d %9.2f %9.1f %8.1f %13.0f %9.1f %6d\n", m, n, mib, s * 1000, mib / s, n / s, kb / 1024, st
  }'
done

echo
echo "Pass 2 and writing alone (bench_write_phase, best of $runs):"
printf '%10s %9s %9s\n' statements pass2_ms write_ms
for count in 25000 50000 100000; do
  for _ in $(seq "$runs"); do "${pin[@]}" "$build/bin/bench_write_phase" "$count" "$work"; done |
    sort -n -k3 | head -n 1 | awk '{ printf "%10d %9.1f %9.1f\n", $1, $2, $3 }'
done

# The editor on the offscreen platform, when the GUI was built: see bench/README.md.
if [ -x "$build/bin/editor_bench" ]; then echo; QT_QPA_PLATFORM=offscreen "$build/bin/editor_bench"; fi

# The simulator: see bench/README.md.
echo; bash "$here/sim_bench.sh" "$build"

# The grader on a generated mailbox: see bench/README.md.
echo; echo "lc2grade, 1,000 submissions x 10 tests, 2 jobs (best of $runs):"
BENCH_RUNS=$runs bash "$here/grade_bench.sh" "$build"
