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
echo "thumbnail of ${input##*/}: ${width}x$height"
