#!/usr/bin/env bash
# Wall time of a simulated day at full speed, every sentence recorded.
# Usage: bench/headless_day.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
times=()
for i in $(seq "$runs"); do
  start=$(date +%s.%N)
  "$build/src/app/veltrimnmea" --headless --speed max --duration 86400 --start 2026-06-01T10:00:00 \
    --record "$out/day.nmea"
  end=$(date +%s.%N)
  times+=("$(echo "$end - $start" | bc)")
done
lines=$(wc -l < "$out/day.nmea")
printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" -v l="$lines" \
  '{a[NR]=$1} END {printf "day at full speed: median %.2f s over %d runs (%d lines)\n", a[int((n+1)/2)], n, l}'
