#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/install-deps with dpkg-query, apt-get and sudo stood in for: a
# package whose triggers are pending counts as present (nothing is
# installed), and a missing one is installed by an apt-get that waits for
# the lock of another apt at work.
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail
script=$1/scripts/install-deps
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir "$scratch/bin"
# STATUS_OF_<name> gives a package's status; every other one is installed.
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
name=${!#}
variable=STATUS_OF_${name//[^a-z0-9]/_}
printf "%s" "${!variable-install ok installed}"
STUB
cat >"$scratch/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$CALLS"
STUB
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch/bin/"*
run() { env PATH="$scratch/bin:$PATH" CALLS="$scratch/calls" "$@" "$script"; }

: >"$scratch/calls"
run env STATUS_OF_cmake="install ok triggers-pending" STATUS_OF_lintian="install ok triggers-awaited" >/dev/null ||
  fail "install-deps fails with packages awaiting triggers"
[ ! -s "$scratch/calls" ] || fail "packages awaiting triggers were installed again: $(cat "$scratch/calls")"

: >"$scratch/calls"
run env STATUS_OF_cmake="deinstall ok config-files" STATUS_OF_netpbm="" >/dev/null ||
  fail "install-deps fails installing"
grep -q -- "install .*cmake netpbm" "$scratch/calls" || fail "the missing packages were not installed: $(cat "$scratch/calls")"
while read -r call; do
  [[ $call == *"-o DPkg::Lock::Timeout="* ]] || fail "apt-get does not wait for the lock: apt-get $call"
done <"$scratch/calls"

[ "$failures" -eq 0 ] || exit 1
echo "install-deps counts packages awaiting triggers as present and waits for apt's lock"
