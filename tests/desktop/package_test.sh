#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages into a temporary folder and has lintian check
# them: no error and no warning may remain (overrides, each with its reason,
# are in the package).
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  exit 1
}
debs=("$out"/*.deb)
[ "${#debs[@]}" -eq 2 ] || { echo "FAIL: expected two packages, got: ${debs[*]}" >&2; exit 1; }
for deb in "${debs[@]}"; do dpkg-deb --field "$deb" Package Version Section Depends Suggests; done
lintian --fail-on error,warning --display-info "${debs[@]}"
echo "lintian accepts: ${debs[*]##*/}"
