#!/usr/bin/env bash
# Peak resident memory of a simulated week at full speed, every sentence recorded.
# Usage: bench/headless_week_rss.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
/usr/bin/time -f '%M %e' -o "$out/time" "$build/src/app/veltrimnmea" --headless --speed max --duration 604800 \
  --start 2026-06-01T10:00:00 --record "$out/week.nmea"
read -r kb seconds <"$out/time"
echo "week at full speed: peak RSS $((kb / 1024)) MB, $seconds s, $(wc -l <"$out/week.nmea") lines"
