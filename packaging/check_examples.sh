#!/bin/sh
# Assembles every example program and converts every example .bin and .hex, all expecting
# success; a .bin and a .hex of the same name must give the same object file. What the guide
# shows of hello.asm's listing and symbols must be what lc2as writes.
#   check_examples.sh LC2AS LC2CONV EXAMPLES SCRATCH README
set -u
lc2as=$1 lc2conv=$2 examples=$3 scratch=$4 readme=$5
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

# The guide quotes the first lines of hello.lst, in the block after "The listing of `hello.asm`
# begins:", and names hello.sym's symbols and addresses under its four-line header.
hello=$scratch/asm/hello
awk '/^The listing of `hello.asm` begins:/ { found = 1; next }
     found && /^```$/ { if (inside) exit; inside = 1; next }
     inside' "$readme" >"$scratch/guide.lst"
[ -s "$scratch/guide.lst" ] || fail "the guide quotes no listing of hello.asm"
head -n "$(wc -l <"$scratch/guide.lst")" "$hello.lst" | tr -d '\r' >"$scratch/hello-start.lst"
diff "$scratch/guide.lst" "$scratch/hello-start.lst" >"$scratch/listing.diff" ||
  fail "the guide's listing of hello.asm is not what lc2as writes: $(cat "$scratch/listing.diff")"
guide_symbols=$(tr '\n' ' ' <"$readme" | grep -o 'The symbol file lists [^.]* under a four-line header' |
  grep -o '`[^`]*` at [0-9A-F]*' | tr -d '`' | sed 's/ at / /')
[ -n "$guide_symbols" ] || fail "the guide names no symbols of hello.sym"
written_symbols=$(tr -d '\r' <"$hello.sym" | sed '1,4d' | sed 's,^//[[:space:]]*,,; s/[[:space:]][[:space:]]*/ /g')
[ "$guide_symbols" = "$written_symbols" ] ||
  fail "the guide's symbols of hello.asm ($guide_symbols) are not hello.sym's ($written_symbols)"

[ $status -eq 0 ] && echo "all examples assembled and converted"
exit $status
