#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a libFuzzer target with clang into BUILD/fuzz, seeds it with small
# pictures and runs it for SECONDS. TARGET is pcx (the PCX decoder, the
# default) or picture (the import's reading of PNG, JPEG, BMP, GIF and PCX).
# Usage: tests/fuzz/run_fuzz.sh SOURCE_DIR BUILD_DIR SECONDS [TARGET]
set -euo pipefail

source_dir=$(cd "$1" && pwd)
target="${4:-pcx}"
out="$2/fuzz"
seconds="$3"
# The PCX target keeps the folders it always had.
prefix=""
[ "$target" = pcx ] || prefix="$target-"
seeds="$out/${prefix}seeds"
mkdir -p "$seeds" "$out/${prefix}corpus" "$out/artifacts"

clang=${CLANGXX:-clang++}
common=(-std=c++20 -I"$source_dir/src" -I"$source_dir/tests")
sanitize=(-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

case "$target" in
  pcx)
    "$clang" "${common[@]}" "${sanitize[@]}" \
      "$source_dir/tests/fuzz/pcx_fuzz.cpp" "$source_dir/src/core/pcx.cpp" -o "$out/pcx_fuzz"
    ;;
  picture)
    "$clang" "${common[@]}" "${sanitize[@]}" \
      "$source_dir/tests/fuzz/picture_fuzz.cpp" "$source_dir/src/cli/picture_input.cpp" \
      "$source_dir/src/cli/stb_image.cpp" "$source_dir/src/core/pcx.cpp" "$source_dir/src/core/file_bytes.cpp" \
      -ljpeg -o "$out/picture_fuzz"
    "$clang" "${common[@]}" -O1 -w "$source_dir/tests/fuzz/make_picture_seeds.cpp" -o "$out/make_picture_seeds"
    "$out/make_picture_seeds" "$seeds"
    ;;
  *)
    echo "run_fuzz.sh: unknown target $target (pcx or picture)" >&2
    exit 2
    ;;
esac
"$clang" "${common[@]}" -O1 \
  "$source_dir/tests/fuzz/make_seeds.cpp" "$source_dir/tests/support/pcx_fixtures.cpp" \
  "$source_dir/src/core/pcx_writer.cpp" "$source_dir/src/core/atomic_file.cpp" -o "$out/make_seeds"
"$out/make_seeds" "$seeds"

# One worker: the machine's cores are shared. The output cap keeps a single
# input below a quarter of a gigabyte, well inside the memory limit.
exec "$out/${target}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
  -timeout=10 -artifact_prefix="$out/artifacts/$prefix" -print_final_stats=1 \
  "$out/${prefix}corpus" "$seeds"
