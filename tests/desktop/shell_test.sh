#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a shell user meets: the programs' --help and --version without a
# display (and failing on a full disk), the manual pages as man renders them,
# the bash completion loaded and asked.
#   shell_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir=$1
build=$2
version=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for program in pitwright pitwright-cli; do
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
  for page in pitwright pitwright-cli; do
    complaints=$(MANWIDTH=80 man --warnings -l "$build/docs/$page.1" 2>&1 >/dev/null) ||
      fail "man cannot render $page.1"
    [ -z "$complaints" ] || fail "man $page.1: $complaints"
  done
  rendered=$(MANWIDTH=80 man -l "$build/docs/pitwright-cli.1" 2>/dev/null)
  for verb in $("$build/pitwright-cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
    grep -q "^       $verb " <<<"$rendered" || fail "pitwright-cli(1) does not describe $verb"
  done
fi

# The bash completion offers the verbs, the resolutions and files by extension.
complete_words() {
  bash --norc -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _pitwright_cli
    printf "%s\n" "${COMPREPLY[@]}"' _ "$source_dir/data/completions/pitwright-cli.bash" "$@"
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/GP2.EXE" "$scratch/design.zlt" "$scratch/notes.txt"
[ "$(complete_words pitwright-cli zlt-)" = "$(printf 'zlt-info\nzlt-extract\nzlt-create')" ] ||
  fail "bash completion of zlt-: $(complete_words pitwright-cli zlt-)"
[ "$(complete_words pitwright-cli show-layout --res '')" = "$(printf 'svga\nvga')" ] ||
  fail "bash completion of --res: $(complete_words pitwright-cli show-layout --res '')"
[ "$(cd "$scratch" && complete_words pitwright-cli zlt-info '')" = design.zlt ] ||
  fail "bash completion of a layout file: $(cd "$scratch" && complete_words pitwright-cli zlt-info '')"
[ "$(cd "$scratch" && complete_words pitwright-cli direct-patch design.zlt '')" = GP2.EXE ] ||
  fail "bash completion of GP2.EXE after the layout file"
[ "$(complete_words pitwright-cli thumbnail --s)" = --size ] || fail "bash completion of thumbnail's options"

[ "$failures" -eq 0 ] || exit 1
echo "help, versions, manual pages and completion as a shell user meets them"
