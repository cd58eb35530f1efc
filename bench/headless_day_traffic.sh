#!/usr/bin/env bash
# Wall time of a simulated day at full speed, every sentence recorded, without
# traffic and with 100 AIS targets (classes A and B, some turning, some
# following a route); the budget is twice the time without targets.
# Usage: bench/headless_day_traffic.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
config="$out/trafic.ini"
{
  echo "[TRAFIC]"
  echo "iAIVDO=1"
  for i in $(seq 1 100); do
    echo "iCible$i=$((227000000 + i))"
    echo "iNom$i=CIBLE $i"
    if [ $((i % 3)) -eq 0 ]; then echo "iClasse$i=B"; else echo "iClasse$i=A"; fi
    echo "iType$i=$((60 + i % 30))"
    echo "iLat$i=$((4700 + i % 10)).5"
    echo "iLong$i=-$((200 + i / 10)).25"
    echo "iRoute$i=$((i * 37 % 360))"
    echo "iVitesse$i=$((2 + i % 25))"
    if [ $((i % 7)) -eq 0 ]; then echo "iGiration$i=2"; fi
    if [ $((i % 11)) -eq 0 ]; then echo "iPassages$i=4720 -230 4700 -200"; fi
    echo "iDimensions$i=80 20 8 7"
  done
} > "$config"
day() {
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$build/src/app/veltrimnmea" --headless --speed max --duration 86400 --start 2026-06-01T10:00:00 \
      --record "$out/day.nmea" "$@"
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" '{a[NR]=$1} END {print a[int((n+1)/2)]}'
}
plain=$(day)
plainLines=$(wc -l < "$out/day.nmea")
traffic=$(day --config "$config")
trafficLines=$(wc -l < "$out/day.nmea")
aisLines=$(grep -c '^!' "$out/day.nmea" || true)
printf 'day without targets: median %.2f s over %d runs (%d lines)\n' "$plain" "$runs" "$plainLines"
printf 'day with 100 targets: median %.2f s over %d runs (%d lines, %d AIS)\n' "$traffic" "$runs" "$trafficLines" "$aisLines"
echo "$traffic $plain" | awk '{r = $1 / $2; printf "ratio %.2f (budget 2.00): %s\n", r, (r < 2 ? "ok" : "OVER BUDGET")}'
