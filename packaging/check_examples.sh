#!/bin/sh
# Assembles every example program and converts every example .bin and .hex, all expecting
# success; a .bin and a .hex of the same name must give the same object file.
#   check_examples.sh LC2AS LC2CONV EXAMPLES SCRATCH
set -u
lc2as=$1 lc2conv=$2 examples=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch/asm" "$scratch/bin" "$scratch/hex"
cp "$examples"/*.asm "$scratch/asm/"
cp "$examples"/*.bin "$scratch/bin/"
cp "$examples"/*.hex "$scratch/hex/"
status=0
fail() {
  printf 'FAIL: %s\n' "$*"
  status=1
}

for source in "$scratch"/asm/*.asm; do
  name=${source##*/}
  out=$("$lc2as" "$source" 2>&1) || fail "lc2as $name exited with $?: $out"
  base=${source%.asm}
  for ext in obj bin hex lst sym; do
    [ -s "$base.$ext" ] || fail "lc2as $name wrote no $ext file"
  done
  case $out in
    *"Pass 2 - 0 error(s)") ;;
    *) fail "lc2as $name did not end with a clean pass 2: $out" ;;
  esac
  # A clean example prints nothing in the editors' form: no error, and no page-spill warning.
  gnu=$("$lc2as" --gnu "$source" 2>&1) || fail "lc2as --gnu $name exited with $?"
  [ -z "$gnu" ] || fail "lc2as --gnu $name reported: $gnu"
done

for base in 2 16; do
  case $base in 2) ext=bin ;; 16) ext=hex ;; esac
  for text in "$scratch/$ext"/*.$ext; do
    name=${text##*/}
    out=$("$lc2conv" -$base "$text" 2>&1) || fail "lc2conv -$base $name exited with $?: $out"
    case $out in
      *"Convert complete - 0 error(s)") ;;
      *) fail "lc2conv -$base $name did not end cleanly: $out" ;;
    esac
    [ -s "${text%.*}.obj" ] || fail "lc2conv -$base $name wrote no object file"
  done
done

for text in "$scratch"/bin/*.bin; do
  stem=${text##*/}
  stem=${stem%.bin}
  [ -f "$scratch/hex/$stem.hex" ] || continue
  cmp "$scratch/bin/$stem.obj" "$scratch/hex/$stem.obj" ||
    fail "$stem.bin and $stem.hex give different object files"
done

[ $status -eq 0 ] && echo "all examples assembled and converted"
exit $status
