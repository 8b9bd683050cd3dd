#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and runs its thumbnailer entry
# the way a file manager does: %i, %o and %s put into Exec, the program found
# on PATH, a PNG of the asked size expected.
#   thumbnailer_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
entry=$prefix/share/thumbnailers/io.github.pitwright.Pitwright.thumbnailer
grep -qx 'MimeType=application/x-pitwright-zlt;' "$entry" || { echo "FAIL: $entry lacks the type" >&2; exit 1; }
"$prefix/bin/pitwright-cli" make-demo "$prefix/demo" >/dev/null
input=$(find "$prefix/demo" -name '*.zlt' | head -n1)
exec_line=$(sed -n 's/^Exec=//p' "$entry")
command=${exec_line//%i/\'$input\'}
command=${command//%o/\'$prefix/thumb.png\'}
command=${command//%s/128}
PATH="$prefix/bin:$PATH" sh -c "$command"
header=$(od -An -tx1 -N24 "$prefix/thumb.png" | tr -d ' \n')
[ "${header:0:16}" = 89504e470d0a1a0a ] || { echo "FAIL: no PNG" >&2; exit 1; }
width=$((16#${header:32:8})) height=$((16#${header:40:8}))
[ "$width" -eq 128 ] && [ "$height" -le 128 ] || { echo "FAIL: the PNG is ${width}x$height" >&2; exit 1; }
# The same road as the tool's verb, byte for byte.
"$prefix/bin/pitwright-cli" thumbnail "$input" "$prefix/verb.png" --size 128
cmp -s "$prefix/thumb.png" "$prefix/verb.png" || { echo "FAIL: the thumbnailer and thumbnail differ" >&2; exit 1; }
# A file that is no layout file: one line, exit 1, nothing written.
head -c 1000 "$input" > "$prefix/cut.zlt"
status=0
"$prefix/bin/pitwright-thumbnailer" "$prefix/cut.zlt" "$prefix/cut.png" 2>"$prefix/err" || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l < "$prefix/err")" -eq 1 ] && [ ! -e "$prefix/cut.png" ] ||
  { echo "FAIL: a cut layout file gave exit $status and: $(cat "$prefix/err")" >&2; exit 1; }
echo "thumbnail of ${input##*/}: ${width}x$height"
