#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang into BUILD/fuzz/build (the project in
# tests/fuzz/project), seeds TARGET with small inputs of every layout in
# BUILD/fuzz/TARGET and runs it for SECONDS, its memory and the time of one
# input capped.
#   pcx            the PCX decoder
#   zlt_thumbnail  the thumbnailer's road: layout file, PCX, shrinking, PNG
#   picture        the import's reading of pictures (PNG, JPEG, BMP, GIF, TIFF, PCX)
#   build          builds every target and runs none
# Usage: tests/fuzz/run_fuzz.sh SOURCE_DIR BUILD_DIR SECONDS [TARGET]
set -euo pipefail

source_dir=$(cd "$1" && pwd)
target=${4:-pcx}
out="$2/fuzz/$target"
seconds="$3"

clang=${CLANGXX:-clang++}
case $target in
  pcx) seeds=pcx max_len=65536 ;;
  zlt_thumbnail) seeds=zlt max_len=160000 ;;
  picture) seeds=pcx max_len=65536 ;;
  build) ;;
  *) echo "run_fuzz.sh: no fuzz target $target" >&2; exit 2 ;;
esac

# Every target and seed maker is built in one folder from sources compiled
# once; runs that start together build it one at a time, the first for all
# of them (the tests build it first, as fuzz.build).
build="$2/fuzz/build"
mkdir -p "$build"
(
  flock 9
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$source_dir/tests/fuzz/project" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$clang" \
      -DPITWRIGHT_SOURCE_DIR="$source_dir" >/dev/null
  fi
  cmake --build "$build"
) 9>"$2/fuzz/build.lock"
[ "$target" = build ] && exit 0
mkdir -p "$out/seeds" "$out/corpus" "$out/artifacts"

"$build/make_seeds" "$seeds" "$out/seeds"
if [ "$target" = picture ]; then
  # PNG, JPEG, BMP, GIF and TIFF seeds beside the PCX ones.
  "$build/make_picture_seeds" "$out/seeds"
fi

# One worker: the machine's cores are shared. The PCX decoder's own output
# cap keeps a single input below a quarter of a gigabyte, well inside the
# memory limit.
# Inputs that once failed (tests/fuzz/regressions/TARGET) run every time.
regressions=()
[ -d "$source_dir/tests/fuzz/regressions/$target" ] && regressions=("$source_dir/tests/fuzz/regressions/$target")
exec "$build/${target}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len="$max_len" \
  -timeout=10 -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
  "$out/corpus" "$out/seeds" "${regressions[@]}"
