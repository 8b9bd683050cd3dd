#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The source package's description agrees with the build: its version is the
# project's, and every file the build installs goes into one of the two
# packages (debian/*.install) or is left out on purpose (debian/not-installed),
# so the package's contents have one truth, the install.
#   debian_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir=$1
build=$2
version=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

changelog_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[ "${changelog_version%-*}" = "$version" ] ||
  fail "debian/changelog is at $changelog_version, the project at $version"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
mapfile -t kept < <(cat "$source_dir"/debian/*.install "$source_dir/debian/not-installed" |
  grep -v '^#' | grep -v '^$' | sed 's|\*$||; s|/$||')
count=0
while IFS= read -r file; do
  file=${file#"$stage"/}
  count=$((count + 1))
  claimed=0
  for entry in "${kept[@]}"; do
    [[ $file == "$entry" || $file == "$entry"/* ]] && claimed=1
  done
  [ "$claimed" -eq 1 ] || fail "$file is installed but in neither package nor debian/not-installed"
done < <(find "$stage" -type f -o -type l)

[ "$failures" -eq 0 ] || exit 1
echo "debian/ at version $changelog_version places all $count installed files"
