#!/bin/sh
# Formats each man page with groff and man at their strictest and lets whatis parse its NAME;
# any warning fails.
#   check_man.sh DIR PAGE...   (DIR/PAGE.1 for every PAGE)
set -u
dir=$1
shift
status=0
report() {
  if [ -n "$2" ]; then
    printf '%s:\n%s\n' "$1" "$2"
    status=1
  fi
}
for page in "$@"; do
  file=$dir/$page.1
  report "$page.1 (groff -ww)" "$(groff -ww -man -z "$file" 2>&1)"
  report "$page.1 (man --warnings)" \
    "$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)"
  if ! whatis=$(lexgrog "$file" 2>&1) || ! printf '%s' "$whatis" | grep -q "\"$page - "; then
    report "$page.1 (lexgrog)" "NAME section not parsed: $whatis"
  fi
done
exit $status
