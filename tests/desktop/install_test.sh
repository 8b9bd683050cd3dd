#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks that everything a
# desktop needs is where it looks for it, and that the pieces name each other.
#   install_test.sh BUILD_DIR VERSION LIBDIR
set -euo pipefail
build=$1
version=$2
libdir=$3
id=io.github.pitwright.Pitwright
type=application/x-pitwright-zlt
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need() { [ -f "$prefix/$1" ] || fail "$1 is not installed"; }

cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share

for program in pitwright pitwright-cli pitwright-thumbnailer; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed as a program"
done
# The help is built into the program, and shipped only there.
[ ! -e "$share/pitwright/help" ] || fail "the help is installed beside the copy built into the program"
# The installed program reads the plug-ins installed beside it, in the
# library folder of the prefix it was installed to (not the one it was
# configured for), and says so.
if [ -x "$prefix/bin/pitwright" ]; then
  folders=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/pitwright" --help | sed -n '/^Plug-ins are read from/,$p')
  grep -qx "  $prefix/$libdir/pitwright/plugins/" <<<"$folders" ||
    fail "the installed program does not read $prefix/$libdir/pitwright/plugins/: $folders"
fi

need "share/icons/hicolor/scalable/apps/$id.svg"
for size in 48 128 256; do
  png=share/icons/hicolor/${size}x${size}/apps/$id.png
  need "$png"
  [ -f "$prefix/$png" ] || continue
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  header=$(od -An -tx1 -N24 "$prefix/$png" | tr -d ' \n')
  signature=${header:0:16} width=${header:32:8} height=${header:40:8}
  [ "$signature" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  [ "$((16#$width))x$((16#$height))" = "${size}x${size}" ] ||
    fail "$png is $((16#$width))x$((16#$height)), not ${size}x${size}"
done

desktop=share/applications/$id.desktop
need "$desktop"
if [ -f "$prefix/$desktop" ]; then
  grep -qx 'Exec=pitwright %f' "$prefix/$desktop" || fail "$desktop does not start pitwright with the file"
  grep -qx "Icon=$id" "$prefix/$desktop" || fail "$desktop does not name the installed icon"
  grep -qx "MimeType=$type;" "$prefix/$desktop" || fail "$desktop does not open $type"
fi

need "share/metainfo/$id.metainfo.xml"
if [ -f "$share/metainfo/$id.metainfo.xml" ]; then
  newest=$(grep -o '<release version="[^"]*"' "$share/metainfo/$id.metainfo.xml" | head -n1 | cut -d'"' -f2)
  [ "$newest" = "$version" ] || fail "the newest release in the metainfo is '$newest', the program is $version"
  grep -q "<mediatype>$type</mediatype>" "$share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not provide $type"
fi

# The MIME package must be one that the desktop's own tool reads without a
# complaint, and give the type its glob, its magic and its icon.
need "share/mime/packages/$id.xml"
if [ -f "$share/mime/packages/$id.xml" ]; then
  complaints=$(XDG_DATA_DIRS="$share" update-mime-database "$share/mime" 2>&1) || fail "update-mime-database failed"
  [ -z "$complaints" ] || fail "update-mime-database: $complaints"
  grep -q ":$type:\*\.zlt$" "$share/mime/globs2" || fail "no *.zlt glob for $type"
  # Globs match without regard to case, so *.zlt is all it takes; a second
  # glob in another case would be a second line in the system's list.
  [ "$(grep -c ":$type:" "$share/mime/globs2")" -eq 1 ] || fail "$type has more than one glob line"
  grep -qa "^\[[0-9]*:$type\]" "$share/mime/magic" || fail "no magic for $type"
  grep -qa "ZLTQEB" "$share/mime/magic" || fail "the magic is not ZLTQEB"
  grep -qx "$type:$id" "$share/mime/icons" || fail "$type has not the program's icon"
fi

# What the package adds for a desktop and a shell: manual pages, completions,
# the thumbnailer entry, the documents with the licence.
for page in pitwright pitwright-cli pitwright-thumbnailer; do need "share/man/man1/$page.1.gz"; done
need share/bash-completion/completions/pitwright-cli
need share/zsh/vendor-completions/_pitwright-cli
need share/fish/vendor_completions.d/pitwright-cli.fish
need "share/thumbnailers/$id.thumbnailer"
for doc in README.md copyright changelog.gz; do need "share/doc/pitwright/$doc"; done

[ "$failures" -eq 0 ] || exit 1
echo "installed and consistent: $(cd "$prefix" && find . -type f | wc -l) files"
