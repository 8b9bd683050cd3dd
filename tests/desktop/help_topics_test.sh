#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every help topic the program opens has its page, and every page is also
# built into the program (so help works without an install).
#   help_topics_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

named=(Pitwright Configure Loading Saving Direct Arrange CockpitOptions Setmasktodefault)
# Topics given as text where the program opens help, also across a line break.
mapfile -t called < <(grep -rhPzo 'openHelpTopic\(\s*[^;"()]*,\s*(QStringLiteral\()?"\K[A-Za-z0-9]+' src | tr '\0' '\n' | sort -u)
[ ${#called[@]} -gt 0 ] || fail "found no openHelpTopic call in src"

for topic in "${named[@]}" "${called[@]}"; do
  page=${topic,,}.html
  [ -f "data/help/$page" ] || fail "topic \"$topic\" has no page data/help/$page"
done
for page in data/help/*.html; do
  name=$(basename "$page")
  grep -q "<file alias=\"$name\">help/$name</file>" data/pitwright.qrc ||
    fail "$page is not built into the program (data/pitwright.qrc)"
done
# Every link between pages leads to a page, and the contents page links every
# page; every picture a page shows is a screenshot in docs/images (the build
# copies it beside the pages). The Cockpit Options dialog's picture is taken
# once that dialog exists, so only its absence is let pass.
mayBeMissing=cockpit-options.png
for page in data/help/*.html; do
  name=$(basename "$page")
  for link in $(grep -o 'href="[^"#]*' "$page" | cut -d'"' -f2); do
    [ -f "data/help/$link" ] || fail "$name links to $link, which is no page"
  done
  [ "$name" = pitwright.html ] || grep -q "href=\"$name\"" data/help/pitwright.html ||
    fail "the contents page does not link $name"
  pictures=$(grep -o 'src="[^"]*"' "$page" | cut -d'"' -f2)
  [ -n "$pictures" ] || fail "$name shows no screenshot"
  for picture in $pictures; do
    case "$picture" in
      images/*.png) ;;
      *) fail "$name shows $picture, which is not a screenshot under images/"; continue ;;
    esac
    shot=docs/images/${picture#images/}
    [ -f "$shot" ] || [ "${picture#images/}" = "$mayBeMissing" ] ||
      fail "$name shows $picture, but $shot is missing (scripts/screenshots)"
  done
done
[ "$failures" -eq 0 ] || exit 1
echo "topics with pages: ${named[*]} ${called[*]}"
