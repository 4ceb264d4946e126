#!/usr/bin/env bash
# Installs the build into a staging root as a package would (prefix /usr under DESTDIR) and checks
# that a desktop would find everything: the programs, the launcher, the icon, the .zev file type
# and the manual page, and that the pieces name each other correctly.
# Usage: install_test.sh BUILD_DIR WITH_GUI(0|1) VERSION
set -euo pipefail

build=$1
with_gui=$2
version=$3

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$root.log" 2>&1 || {
  cat "$root.log" >&2
  rm -f "$root.log"
  echo "FAIL: cmake --install" >&2
  exit 1
}
rm -f "$root.log"
usr=$root/usr

# Nothing may land outside the prefix: a package carrying /home or /build paths would be broken.
stray=$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$stray" ] || fail "installed outside /usr: $stray"

[ -x "$usr/bin/clearance" ] || fail "usr/bin/clearance missing or not executable"
if [ -x "$usr/bin/clearance" ]; then
  got=$("$usr/bin/clearance" --version 2>&1 || true)
  [[ $got == *"$version"* ]] || fail "installed clearance --version says '$got', expected $version"
fi

man=$usr/share/man/man1/clearance.1.gz
[ -f "$man" ] || man=$usr/share/man/man1/clearance.1
if [ ! -f "$man" ]; then
  fail "manual page missing under usr/share/man/man1"
else
  # The page must format without a warning and document every verb the tool has.
  page=$(mktemp)
  if [[ $man == *.gz ]]; then gzip -dc "$man" >"$page"; else cp "$man" "$page"; fi
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$page" 2>&1 || true)
  [ -z "$warnings" ] || fail "manual page warnings: $warnings"
  verbs=$("$usr/bin/clearance" --help | awk '/^Subcommands:/{on=1; next} on && NF {print $1}')
  [ -n "$verbs" ] || fail "no verbs found in clearance --help"
  for verb in $verbs; do
    grep -q "^\.B clearance $verb" "$page" || fail "manual page does not show the $verb command"
  done
  rm -f "$page"
fi

[ -f "$usr/share/doc/clearance/examples/duplicate.zev" ] || fail "examples missing under usr/share/doc/clearance"
# The library for other programs is its own component; the program's install does not carry it.
[ ! -e "$usr/include/clearance" ] || fail "the program's install holds the library headers (usr/include/clearance)"

if [ "$with_gui" = 1 ]; then
  desktop=$usr/share/applications/clearance.desktop
  icon=$usr/share/icons/hicolor/scalable/apps/clearance.svg
  mime=$usr/share/mime/packages/clearance.xml
  for f in "$usr/bin/clearance-gui" "$desktop" "$icon" "$mime"; do
    [ -e "$f" ] || fail "${f#"$root"/} missing"
  done
  [ -x "$usr/bin/clearance-gui" ] || fail "usr/bin/clearance-gui not executable"

  if [ -f "$desktop" ]; then
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    program=${exec_line%% *}
    [ -x "$usr/bin/$program" ] || fail "the launcher starts '$program', which is not installed in usr/bin"
    [[ $exec_line == *"%f"* ]] || fail "the launcher does not pass the opened file (%f)"
    icon_name=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$usr/share/icons/hicolor/scalable/apps/$icon_name.svg" ] || fail "launcher icon '$icon_name' not installed"
    desktop_type=$(sed -n 's/^MimeType=//p' "$desktop" | tr -d ';')
    grep -q "type=\"$desktop_type\"" "$mime" || fail "launcher type '$desktop_type' is not the one the MIME file defines"
    if command -v desktop-file-validate >/dev/null; then
      out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    fi
  fi

  if [ -f "$icon" ] && command -v xmllint >/dev/null; then
    xmllint --noout "$icon" 2>/dev/null || fail "icon is not well-formed XML"
  fi

  # Build the MIME database of the staging root as the package trigger does on a real system, and
  # look the extension up in it: the type must match *.zev in any letter case.
  if [ -f "$mime" ] && command -v update-mime-database >/dev/null; then
    mime_type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")
    if update-mime-database "$usr/share/mime" >/dev/null 2>&1; then
      line=$(grep ":$mime_type:\*\.zev" "$usr/share/mime/globs2" || true)
      [ -n "$line" ] || fail "*.zev is not mapped to $mime_type"
      [[ $line != *":cs"* ]] || fail "*.zev is matched case-sensitively, so DATA.ZEV would not open"
    else
      fail "update-mime-database rejects the MIME file"
    fi
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install into a staging root: all files in place"
