#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the desktop data with the desktop's own tools.
#   validate_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
id=io.github.pitwright.Pitwright
for tool in desktop-file-validate xmllint appstreamcli; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is missing; scripts/install-deps installs it" >&2
    exit 1
  }
done
set -x
# Hints too: one main category, or the menu shows the program twice.
complaints=$(desktop-file-validate "$build/desktop/$id.desktop" 2>&1)
[ -z "$complaints" ] || { echo "FAIL: $complaints" >&2; exit 1; }
xmllint --noout "$source_dir/data/desktop/$id.xml" "$source_dir/data/desktop/$id.svg" \
  "$source_dir/data/desktop/$id.metainfo.xml" "$source_dir/data/pitwright.qrc"
appstreamcli validate --no-net "$source_dir/data/desktop/$id.metainfo.xml"
