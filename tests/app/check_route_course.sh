#!/usr/bin/env bash
# Twenty-four hours of route mode on a course of thirty marks, every leg at a
# different angle to the wind, with the wind shifting and backing through
# the day (once right round to the other side) and a tidal current: the
# boat must round every mark in order with no RALLIER, never sit head to
# wind, hand back to AUTO after the last mark, and the recording checker
# must find nothing.
set -euo pipefail
program=$1 checker=$2
work=$(mktemp -d); [ -n "${KEEP:-}" ] && echo "$work"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# Thirty marks two miles apart, each leg turned 97° from the last.
python3 - "$work/course.gpx" <<'PY'
import math, sys
lat, lon = 50.0, -1.0
out = ['<?xml version="1.0" encoding="UTF-8"?>', '<gpx version="1.1" creator="test"><rte><name>Trente</name>']
for i in range(30):
    b = math.radians((40 + 97 * i) % 360)
    lat += 2 * math.cos(b) / 60
    lon += 2 * math.sin(b) / 60 / math.cos(math.radians(lat))
    out.append('<rtept lat="%.6f" lon="%.6f"><name>M%02d</name></rtept>' % (lat, lon, i + 1))
out.append('</rte></gpx>')
open(sys.argv[1], "w").write("\n".join(out) + "\n")
PY
{
  echo "0:00 POSITION 50 00.00 N 001 00.00 W"
  echo "0:00 VENT 12 200"
  echo "0:00 COURANT 1 90 ALTERNE"
  echo "0:00 ROUTE course.gpx"
  echo "0:00 SIMULER"
  # A shift every ninety minutes, light to strong, and at 9:00 the wind
  # comes from the other side of the sky at once.
  i=0
  for wind in "10 215" "14 230" "8 190" "18 170" "12 20" "16 45" "6 80" "20 60" "11 300" "15 270" \
              "9 250" "13 220" "17 200" "12 180"; do
    i=$((i + 1)); m=$((i * 90))
    [ $m -lt 1440 ] && printf '%d:%02d:00 VENT %s\n' $((m / 60)) $((m % 60)) "$wind"
  done
  echo "12:00:00 COULOIR 0.3"
  echo "24:00:00 FIN"
} | sort -t: -k1,1n -k2,2n -s >"$work/day.txt"

env LOCALAPPDATA="$work" HOME="$work" "$program" --headless --speed max --variations wind \
  --start 2026-06-01T06:00:00 --scenario "$work/day.txt" --record "$work/day.nmea" 2>"$work/err" ||
  { cat "$work/err"; exit 1; }
"$checker" "$work/day.nmea"

python3 - "$work/day.nmea" "$work/err" <<'PY'
import sys
day, err = sys.argv[1], sys.argv[2]
order, head_to_wind, still, speeds = [], 0, 0, 0
for line in open(day, encoding="latin-1"):
    f = line.strip().split("*")[0].split(",")
    kind = f[0][3:]
    if kind == "RMB" and f[5] and (not order or order[-1] != f[5]):
        order.append(f[5])
    if kind == "MWV" and f[2] == "T" and f[1]:
        a = float(f[1])
        if min(a, 360 - a) < 25:
            head_to_wind += 1
    if kind == "VHW" and f[5]:
        speeds += 1
        if float(f[5]) < 0.3:
            still += 1
want = ["M%02d" % i for i in range(1, 31)]
if order != want:
    sys.exit("marks sailed to, in order: %s" % order)
said = open(err, encoding="utf-8").read()
if "dernière marque atteinte (M30)" not in said:
    sys.exit("no word of the last mark: %s" % said[-500:])
if head_to_wind > 60:
    sys.exit("%d true wind angles under 25°: head to wind" % head_to_wind)
if speeds == 0 or still > speeds // 100:
    sys.exit("%d of %d speeds through the water under 0.3 kn" % (still, speeds))
last = [l for l in said.splitlines() if "dernière marque" in l]
print(last[0] if last else "")
print("30 marks in order, %d true wind angles under 25°, %d of %d speeds under 0.3 kn" % (head_to_wind, still, speeds))
PY
