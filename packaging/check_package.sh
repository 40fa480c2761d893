#!/bin/sh
# Builds the Debian package from a build folder, unpacks it into a scratch root with dpkg -x and
# runs the programs from there; checks its man pages, desktop entries, icons and conffiles, and
# runs lintian when it is installed (errors fail, warnings are listed).
#   check_package.sh BUILD SCRATCH PREFIX [GUI-PROGRAM...]
set -u
build=$1 scratch=$2 prefix=$3
shift 3
status=0
fail() {
  printf 'FAIL: %s\n' "$*"
  status=1
}

if [ "$prefix" != /usr ]; then
  echo "FAIL: the build is configured with the prefix $prefix; a Debian package installs under /usr."
  echo "A new build folder gets /usr; for this one run cmake with -DCMAKE_INSTALL_PREFIX=/usr"
  echo "-UCARROWBY_SETTINGS_PATH (the settings path is cached from the first prefix)."
  exit 1
fi

rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  exit 1
fi
set -- "$scratch"/*.deb "$@"
deb=$1
shift
[ -f "$deb" ] || { echo "FAIL: cpack made no .deb"; cat "$scratch/cpack.log"; exit 1; }
echo "package: ${deb##*/}"
dpkg-deb --field "$deb" Package Version Section Depends

root=$scratch/root
dpkg -x "$deb" "$root" || exit 1
bin=$root$prefix/bin
share=$root$prefix/share

# The programs link our libraries statically; only system libraries come from outside the root.
version=$("$bin/lc2as" --version 2>&1) || fail "lc2as --version exited with $?: $version"
[ -n "$version" ] || fail "lc2as --version printed nothing"
echo "lc2as --version: $version"
"$bin/lc2conv" --version >/dev/null 2>&1 || fail "lc2conv --version from the package failed"
"$bin/lc2sim" --version >/dev/null 2>&1 || fail "lc2sim --version from the package failed"
[ -s "$share/quarvel/lc2os.obj" ] || fail "the simulator's lc2os.obj is not installed"

for program in lc2as lc2conv lc2sim "$@"; do
  [ -x "$bin/$program" ] || fail "$program is not installed"
  [ -s "$share/man/man1/$program.1.gz" ] || fail "man page $program.1.gz is not installed"
  MANWIDTH=80 man --manpath="$share/man" "$program" 2>&1 >/dev/null | grep . &&
    fail "man $program from the package warns or fails"
done
for program in "$@"; do
  entry=$share/applications/$program.desktop
  [ -s "$entry" ] || fail "$program.desktop is not installed"
  # The menu entry must start an installed program and name an installed icon.
  exec_line=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$bin/$exec_line" ] || fail "$program.desktop starts '$exec_line', which is not installed"
  [ "$(sed -n 's/^Icon=//p' "$entry")" = "$program" ] || fail "$program.desktop names another icon"
  [ -s "$share/icons/hicolor/scalable/apps/$program.svg" ] || fail "$program.svg is not installed"
  for size in 16 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x$size/apps/$program.png
    case $(file -b "$png" 2>&1) in
      "PNG image data, $size x $size,"*) ;;
      *) fail "$png is not a $size x $size PNG" ;;
    esac
  done
done
for program in "$@"; do
  QT_QPA_PLATFORM=offscreen "$bin/$program" --version >/dev/null 2>&1 ||
    fail "$program --version from the package failed"
done

# Carrowby must find its settings where the package puts them.
for program in "$@"; do
  [ "$program" = carrowby ] || continue
  settings=$("$bin/carrowby" --help | sed -n 's/^Deployment settings: //p')
  [ -n "$settings" ] && [ -s "$root$settings" ] ||
    fail "carrowby reads its settings from '$settings', which the package does not hold"
done

doc=$share/doc/quarvel
for file in copyright changelog.gz README.md examples/hello.asm; do
  [ -s "$doc/$file" ] || fail "$doc/$file is not installed"
done

dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -q '^\./md5sums$' || fail "the package has no md5sums"
conffiles=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles 2>/dev/null)
for conffile in $conffiles; do
  [ -f "$root$conffile" ] || fail "conffile $conffile is not in the package"
done
# Without the conffiles entry an upgrade would overwrite a course's own Carrowby settings.
for program in "$@"; do
  [ "$program" = carrowby ] || continue
  printf '%s\n' "$conffiles" | grep -qx /etc/carrowby/carrowby.conf ||
    fail "the package does not list /etc/carrowby/carrowby.conf as a conffile"
done

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1
  cat "$scratch/lintian.log"
  if grep -q '^E: ' "$scratch/lintian.log"; then
    fail "lintian reports errors"
  fi
else
  echo "lintian is not installed: not run"
fi

[ $status -eq 0 ] && echo "package checked"
exit $status
