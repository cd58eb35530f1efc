#!/usr/bin/env bash
# Wall time of a simulated day at full speed with NMEA 0183 and NMEA 2000
# both recorded: the example traffic off Dover (five AIS targets and the own
# ship's !AIVDO) sailing the example route, so that every PGN goes out.
# Usage: bench/headless_day_n2k.sh [BUILD_DIR] [RUNS] [ydraw|n2kascii]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
format=${3:-ydraw}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
times=()
for i in $(seq "$runs"); do
  # Each day into new files, as a recording starts: truncating the last
  # day's half gigabyte would be timed with it.
  rm -f "$out/day.nmea" "$out/day.n2k"
  start=$(date +%s.%N)
  "$build/src/app/veltrimnmea" --headless --speed max --duration 86400 --start 2026-06-01T10:00:00 \
    --config "$here/examples/trafic_manche.ini" --route "$here/examples/tour.gpx" \
    --record "$out/day.nmea" --n2k-record "$out/day.n2k" --n2k-format "$format" 2>/dev/null
  end=$(date +%s.%N)
  times+=("$(echo "$end - $start" | bc)")
done
lines=$(wc -l < "$out/day.nmea")
n2k=$(wc -l < "$out/day.n2k")
printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" -v l="$lines" -v k="$n2k" -v f="$format" \
  '{a[NR]=$1} END {printf "day at full speed, 0183 and 2000 (%s) recorded: median %.2f s over %d runs (%d + %d lines)\n", f, a[int((n+1)/2)], n, l, k}'
