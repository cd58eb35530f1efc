#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, address and undefined-behaviour
# sanitizers) and runs each for a bounded time. Usage: scripts/fuzz.sh [SECONDS]
# Needs build/src/engine/default_polar.cpp from the main build.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
out=build-fuzz
mkdir -p "$out/obj"
# The version comes from the project's line of CMakeLists.txt, as in the main build.
version=$(sed -n 's/^project(VeltrimNMEA VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
flags=(-std=c++20 -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=undefined -Isrc
       "-DVELTRIM_VERSION=\"$version\"")
shopt -s nullglob
sources=(src/engine/*.cpp src/helm/*.cpp src/nmea/*.cpp src/config/*.cpp src/session/*.cpp
         build/src/engine/default_polar.cpp)
# Core objects, two at a time, rebuilt when their source or any header is newer.
export FUZZ_FLAGS="${flags[*]}"
for s in "${sources[@]}"; do
  o="$out/obj/$(echo "$s" | tr / _).o"
  if ! [ "$o" -nt "$s" ] || [ -n "$(find src -name '*.hpp' -newer "$o" -print -quit)" ]; then echo "$s $o"; fi
done | xargs -r -n 2 -P 2 sh -c 'clang++ $FUZZ_FLAGS -fsanitize=fuzzer-no-link -c "$0" -o "$1"'
objects=()
for s in "${sources[@]}"; do
  o="$out/obj/$(echo "$s" | tr / _).o"
  [ -f "$o" ] || clang++ "${flags[@]}" -fsanitize=fuzzer-no-link -c "$s" -o "$o"
  objects+=("$o") # only the objects of today's sources: a moved file leaves its old object behind
done
for target in number polar config gpx incoming; do
  clang++ "${flags[@]}" -fsanitize=fuzzer "fuzz/${target}_fuzz.cpp" "${objects[@]}" -lpugixml -o "$out/${target}_fuzz"
  mkdir -p "$out/corpus-$target"
  "$out/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    "$out/corpus-$target" "fuzz/seeds/$target" >"$out/$target.log" 2>&1 || {
      tail -40 "$out/$target.log"; echo "fuzz $target: FAILED"; exit 1; }
  echo "fuzz $target: $(grep -Eo 'Done [0-9]+ runs' "$out/$target.log" | tail -1) without a crash"
done
