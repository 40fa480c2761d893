#!/usr/bin/env bash
# Times lc2grade on 1,000 generated submissions x 10 tests (gen_submissions.py) with 2 jobs, at
# three step limits; $1 is the build folder. Prints the best wall time of five runs and the peak
# resident memory for each.
set -euo pipefail
build=${1:?usage: bench/grade_bench.sh BUILD_FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${BENCH_RUNS:-5}
python3 "$here/gen_submissions.py" 1000 "$work/mbox" "$work/tests.toml"

printf '%-12s %11s %9s %9s\n' max_steps submissions wall_ms peak_MiB
for steps in 100000 1000000 10000000; do
  sed -i "s/^max_steps = .*/max_steps = $steps/" "$work/tests.toml"
  best=
  peak=0
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/rss" "$build/bin/lc2grade" --jobs 2 "$work/tests.toml" "$work/mbox" >"$work/out"
    ns=$(($(date +%s%N) - start))
    if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
    rss=$(tail -n 1 "$work/rss")
    if [ "$rss" -gt "$peak" ]; then peak=$rss; fi
  done
  awk -v s="$steps" -v ns="$best" -v kb="$peak" 'BEGIN { printf "%-12d %11d %9.1f %9.1f\n", s, 1000, ns / 1e6, kb / 1024 }'
done
