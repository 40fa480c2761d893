#!/usr/bin/env bash
# Times the lc2as of another commit (default: main) and this tree's side by side, on the clean
# 60,000-statement source of gen_source.py with all five files written, and checks that both give
# the same files, messages and status on it and on damaged copies of a smaller program.
#   bench/side_by_side.sh BUILD [COMMIT]
# The other commit is checked out with `git worktree` into a temporary folder and built there
# (Release, lc2as alone); the folder and the worktree are removed at the end.
set -euo pipefail
build=${1:?usage: bench/side_by_side.sh BUILD_FOLDER [COMMIT]}
ref=${2:-main}
here=$(cd "$(dirname "$0")" && pwd)
root=$(git -C "$here" rev-parse --show-toplevel)
new=$(cd "$build" && pwd)/bin/lc2as
runs=${BENCH_RUNS:-11}
work=$(mktemp -d)
cleanup() {
  git -C "$root" worktree remove --force "$work/ref" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c 0); fi

commit=$(git -C "$root" rev-parse --verify "$ref^{commit}")
git -C "$root" worktree add --detach "$work/ref" "$commit" >/dev/null 2>&1
cmake -S "$work/ref" -B "$work/ref-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARVEL_BUILD_GUI=OFF >/dev/null
cmake --build "$work/ref-build" -j "${BENCH_JOBS:-4}" --target lc2as >/dev/null
old=$work/ref-build/bin/lc2as

# Runs lc2as $1 on prog.asm in the folder $2, named as given so that the messages of both agree;
# leaves the five files, out, err and status there.
run() {
  local status=0
  (cd "$2" && "$1" prog.asm >out 2>err) || status=$?
  echo "$status" >"$2/status"
}
# Copies source $1 into both folders, runs both tools and compares everything they left.
same_results() {
  local name
  for side in old new; do
    rm -rf "${work:?}/$side"
    mkdir -p "$work/$side"
    cp "$1" "$work/$side/prog.asm"
  done
  run "$old" "$work/old"
  run "$new" "$work/new"
  for name in out err status prog.obj prog.bin prog.hex prog.sym prog.lst; do
    if [ -e "$work/old/$name" ] || [ -e "$work/new/$name" ]; then
      cmp -s "$work/old/$name" "$work/new/$name" || { echo "different $name for $2" >>"$work/differences"; return 1; }
    fi
  done
}

python3 "$here/gen_source.py" comments 60000 >"$work/timed.asm"
: >"$work/differences"
same_results "$work/timed.asm" "the timed source" || true
python3 - "$here/gen_source.py" "$work" <<'PY'
import random, subprocess, sys
generator, work = sys.argv[1], sys.argv[2]
base = subprocess.run([sys.executable, generator, "comments", "400"], capture_output=True, check=True).stdout
rng = random.Random(19)
pool = b"\n\r\t ;/\\\":,#x.-+0123456789RrABCDLOPTZ\x00\x1a\xe9\xff"
for n in range(400):
    data = bytearray(base)
    for _ in range(rng.randint(1, 8)):
        at = rng.randrange(len(data))
        choice = rng.random()
        if choice < 0.4:
            data[at] = rng.choice(pool)
        elif choice < 0.7:
            del data[at:at + rng.randint(1, 40)]
        else:
            data[at:at] = bytes(rng.choice(pool) for _ in range(rng.randint(1, 20)))
    if n % 50 == 0:  # a token at and past the scanner's limit
        at = rng.randrange(len(data))
        data[at:at] = b"A" * rng.choice([16382, 16383, 20000])
    with open("%s/damaged-%03d.asm" % (work, n), "wb") as out:
        out.write(data)
PY
for damaged in "$work"/damaged-*.asm; do
  same_results "$damaged" "${damaged##*/}" || true
done
differences=$(wc -l <"$work/differences")
head -n 20 "$work/differences"
echo "differences on the timed source and 400 damaged programs: $differences"

# Best wall time of each on the timed source, the runs taken in turn so that both see the same load.
same_results "$work/timed.asm" "the timed source" >/dev/null || true
best() {
  local tool=$1 folder=$2 start ns
  start=$(date +%s%N)
  "${pin[@]}" "$tool" "$folder/prog.asm" >/dev/null
  ns=$(($(date +%s%N) - start))
  if [ ! -s "$folder/best" ] || [ "$ns" -lt "$(cat "$folder/best")" ]; then echo "$ns" >"$folder/best"; fi
}
for _ in $(seq "$runs"); do
  best "$old" "$work/old"
  best "$new" "$work/new"
done
awk -v ref="$ref" -v c="${commit:0:10}" -v o="$(cat "$work/old/best")" -v n="$(cat "$work/new/best")" \
  -v b="$(stat -c %s "$work/timed.asm")" -v r="$runs" 'BEGIN {
  printf "comments 60000 (%.2f MiB), best of %d runs each, all five files written\n", b / 1048576, r
  printf "%-28s %9.1f ms\n", ref " (" c ")", o / 1e6
  printf "%-28s %9.1f ms\n", "this tree", n / 1e6
  printf "%-28s %9.2f\n", "ratio this / " ref, n / o
}'
exit $((differences != 0))
