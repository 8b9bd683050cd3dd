#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a shell user meets: the programs' --help and --version without a
# display (and failing on a full disk), the manual pages as man renders them
# (the tool's naming every verb and option the tool has), the program's
# usage errors and its start without a display. The completions have a test
# of their own (completion_test.sh).
#   shell_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir=$1
build=$2
version=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for program in pitwright pitwright-cli pitwright-thumbnailer; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/$program" --version) ||
    fail "$program --version exits $?"
  [ "$out" = "$program $version" ] || fail "$program --version says '$out', not '$program $version'"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/$program" --help) ||
    fail "$program --help exits $?"
  [[ $out == Usage:* ]] || fail "$program --help prints no usage"
  for option in --help --version; do
    if env -u DISPLAY "$build/$program" "$option" >/dev/full 2>/dev/null; then
      fail "$program $option exits 0 with its output lost on a full disk"
    fi
  done
done

# The manual pages render without a complaint from man and groff, and the
# tool's names every verb the tool has.
if command -v man >/dev/null 2>&1; then
  for page in pitwright pitwright-cli pitwright-thumbnailer; do
    complaints=$(MANWIDTH=80 man --warnings -l "$build/docs/$page.1" 2>&1 >/dev/null) ||
      fail "man cannot render $page.1"
    [ -z "$complaints" ] || fail "man $page.1: $complaints"
  done
  rendered=$(LC_ALL=C MANWIDTH=80 man -l "$build/docs/pitwright-cli.1" 2>/dev/null)
  verbs=$("$build/pitwright-cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
  for verb in $verbs; do
    grep -q "^       $verb " <<<"$rendered" || fail "pitwright-cli(1) does not describe $verb"
    # The verb's entry, up to the next verb's.
    entry=$(awk -v verb="$verb" -v verbs="$(echo $verbs)" '
      BEGIN { n = split(verbs, list, " "); for (i = 1; i <= n; i++) known[list[i]] = 1 }
      /^       [a-z]/ && ($1 in known) { inside = ($1 == verb) }
      inside' <<<"$rendered")
    for option in $("$build/pitwright-cli" "$verb" --help | sed -n 's/^Usage: //p' | grep -o -- '--[a-z-]*'); do
      grep -q -- "$option" <<<"$entry" || fail "pitwright-cli(1) does not give $verb's $option"
    done
  done
  rendered=$(LC_ALL=C MANWIDTH=80 man -l "$build/docs/pitwright.1" 2>/dev/null)
  grep -q -- "--no-plugins" <<<"$rendered" || fail "pitwright(1) does not give --no-plugins"
  grep -q "pitwright/plugins" <<<"$rendered" || fail "pitwright(1) does not name the installed plug-in folder"
fi

# The program: an option it does not know is a usage error before any
# window; without a display it says so in one line instead of Qt's abort.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/pitwright" --bogus 2>&1 >/dev/null) && status=0 || status=$?
[ "$status" -eq 2 ] || fail "pitwright --bogus exits $status, not 2 (a usage error)"
[[ $err == "pitwright: unknown option --bogus"* ]] || fail "pitwright --bogus says: $err"
# Qt's own options, with their values, are Qt's: not the unknown one.
err=$(env -u DISPLAY "$build/pitwright" -style fusion --platform=offscreen -reverse --bogus 2>&1 >/dev/null) || true
[[ $err == "pitwright: unknown option --bogus"* ]] || fail "pitwright with Qt's options says: $err"
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$build/pitwright" 2>&1 >/dev/null) && status=0 || status=$?
[ "$status" -eq 1 ] || fail "pitwright without a display exits $status, not 1"
[ "$(wc -l <<<"$err")" -eq 1 ] && [[ $err == "pitwright: "*display* ]] ||
  fail "pitwright without a display says: $err"
err=$(env -u DISPLAY "$build/pitwright" --help 2>&1 >/dev/full) || true
[[ $err == *"cannot write"* ]] || fail "pitwright --help on a full disk says: '$err'"

[ "$failures" -eq 0 ] || exit 1
echo "help, versions, manual pages and completion as a shell user meets them"
