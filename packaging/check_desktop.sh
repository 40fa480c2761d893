#!/bin/sh
# Validates desktop entries with desktop-file-validate; any output, hints included, is a fault.
#   check_desktop.sh ENTRY...
if ! command -v desktop-file-validate >/dev/null; then
  echo "desktop-file-validate (desktop-file-utils) is not installed"
  exit 1
fi
out=$(desktop-file-validate "$@" 2>&1)
status=$?
[ -z "$out" ] || printf '%s\n' "$out"
[ $status -eq 0 ] && [ -z "$out" ]
