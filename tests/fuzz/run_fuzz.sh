#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the PCX decoder's libFuzzer target with clang into BUILD/fuzz, seeds
# it with one small picture of every layout and runs it for SECONDS.
# Usage: tests/fuzz/run_fuzz.sh SOURCE_DIR BUILD_DIR SECONDS
set -euo pipefail

source_dir=$(cd "$1" && pwd)
out="$2/fuzz"
seconds="$3"
mkdir -p "$out/seeds" "$out/corpus" "$out/artifacts"

clang=${CLANGXX:-clang++}
common=(-std=c++20 -I"$source_dir/src" -I"$source_dir/tests")

"$clang" "${common[@]}" -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "$source_dir/tests/fuzz/pcx_fuzz.cpp" "$source_dir/src/core/pcx.cpp" -o "$out/pcx_fuzz"
"$clang" "${common[@]}" -O1 \
  "$source_dir/tests/fuzz/make_seeds.cpp" "$source_dir/tests/support/pcx_fixtures.cpp" \
  "$source_dir/src/core/pcx_writer.cpp" "$source_dir/src/core/atomic_file.cpp" -o "$out/make_seeds"
"$out/make_seeds" "$out/seeds"

# One worker: the machine's cores are shared. The output cap keeps a single
# input below a quarter of a gigabyte, well inside the memory limit.
exec "$out/pcx_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
  -timeout=10 -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
  "$out/corpus" "$out/seeds"
