#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a libFuzzer target with clang into BUILD/fuzz/TARGET, seeds it with
# small inputs of every layout and runs it for SECONDS, its memory and the
# time of one input capped.
#   pcx            the PCX decoder
#   zlt_thumbnail  the thumbnailer's road: layout file, PCX, shrinking, PNG
#   picture        the import's reading of pictures (PNG, JPEG, BMP, GIF, TIFF, PCX)
# Usage: tests/fuzz/run_fuzz.sh SOURCE_DIR BUILD_DIR SECONDS [TARGET]
set -euo pipefail

source_dir=$(cd "$1" && pwd)
target=${4:-pcx}
out="$2/fuzz/$target"
seconds="$3"
mkdir -p "$out/seeds" "$out/corpus" "$out/artifacts"

clang=${CLANGXX:-clang++}
common=(-std=c++20 -I"$source_dir/src" -I"$source_dir/tests")
case $target in
  pcx)
    sources=("$source_dir/src/core/pcx.cpp") libraries=() seeds=pcx max_len=65536 ;;
  zlt_thumbnail)
    sources=("$source_dir"/src/core/*.cpp "$source_dir"/src/thumbnail/*.cpp)
    libraries=(-lpng) seeds=zlt max_len=160000 ;;
  picture)
    sources=("$source_dir/src/cli/picture_input.cpp" "$source_dir/src/cli/stb_image.cpp"
             "$source_dir"/src/core/*.cpp "$source_dir"/src/thumbnail/*.cpp)
    libraries=(-ljpeg -lpng -ltiff) seeds=pcx max_len=65536 ;;
  *) echo "run_fuzz.sh: no fuzz target $target" >&2; exit 2 ;;
esac

"$clang" "${common[@]}" -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "$source_dir/tests/fuzz/${target}_fuzz.cpp" "${sources[@]}" "${libraries[@]}" -o "$out/fuzz"
"$clang" "${common[@]}" -O1 \
  "$source_dir/tests/fuzz/make_seeds.cpp" "$source_dir"/tests/support/*_fixtures.cpp \
  "$source_dir"/src/core/*.cpp -o "$out/make_seeds"
"$out/make_seeds" "$seeds" "$out/seeds"
if [ "$target" = picture ]; then
  # PNG, JPEG, BMP and GIF seeds beside the PCX ones.
  "$clang" "${common[@]}" -O1 -w "$source_dir/tests/fuzz/make_picture_seeds.cpp" -o "$out/make_picture_seeds"
  "$out/make_picture_seeds" "$out/seeds"
fi

# One worker: the machine's cores are shared. The PCX decoder's own output
# cap keeps a single input below a quarter of a gigabyte, well inside the
# memory limit.
# Inputs that once failed (tests/fuzz/regressions/TARGET) run every time.
regressions=()
[ -d "$source_dir/tests/fuzz/regressions/$target" ] && regressions=("$source_dir/tests/fuzz/regressions/$target")
exec "$out/fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len="$max_len" \
  -timeout=10 -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
  "$out/corpus" "$out/seeds" "${regressions[@]}"
