#!/usr/bin/env bash
# Every help topic the program opens has its page, and every page is also
# built into the program (so help works without an install).
#   help_topics_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

named=(Pitwright Configure Loading Saving Direct Arrange CockpitOptions Setmasktodefault)
# Topics given as text where the program opens help, also across a line break.
mapfile -t called < <(grep -rhPzo 'openHelpTopic\(\s*[^;"()]*,\s*"\K[A-Za-z0-9]+' src | tr '\0' '\n' | sort -u)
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
[ "$failures" -eq 0 ] || exit 1
echo "topics with pages: ${named[*]} ${called[*]}"
