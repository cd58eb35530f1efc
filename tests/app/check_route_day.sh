#!/usr/bin/env bash
# A summer day sailing two routes of long, accented names with the tide
# turning, recorded and sent as UDP datagrams to gpsd:
# - every waypoint goes out under one ID, the same in every sentence for the
#   whole day, and one ID names one place;
# - gpsd makes fixes of the datagrams, in UTC (Paris is two hours ahead);
# - the recording checker finds nothing.
set -euo pipefail
program=$1 checker=$2 here=$(cd "$(dirname "$0")/route_day" && pwd)
export PATH="$PATH:/usr/sbin:/sbin"
work=$(mktemp -d)
cleanup() { [ -n "${gpsd_pid:-}" ] && kill "$gpsd_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
cp "$here"/*.gpx "$work/"
{
  echo "0:00 COURANT 1 200 ALTERNE"
  echo "0:00 ROUTE matin.gpx"
  echo "0:00 SIMULER"
  for ((m = 2; m < 1440; m += 2)); do
    [ $m -eq 720 ] && echo "12:00:00 ROUTE apres_midi.gpx"
    printf '%d:%02d:00 RALLIER\n' $((m / 60)) $((m % 60))
  done
  echo "24:00:00 FIN"
} >"$work/day.txt"

port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
gpsd_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
gpsd -N -n -S "$gpsd_port" -F "$work/gpsd.sock" "udp://127.0.0.1:$port" 2>"$work/gpsd.err" &
gpsd_pid=$!
for _ in $(seq 100); do
  python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $gpsd_port), 0.2)" 2>/dev/null && break
  sleep 0.1
done
# Waits (a tenth of a second at a time, thirty seconds at most) until a
# condition holds.
until_true() { for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done; return 1; }
gpspipe -w "127.0.0.1:$gpsd_port" >"$work/reports" 2>/dev/null &
pipe_pid=$!
until_true 'grep -q "\"class\":\"WATCH\"" "$work/reports"' || { echo "gpspipe never watched"; exit 1; }
# Paced for its first minute (gpsd reads every datagram), then at full speed.
env TZ=Europe/Paris LOCALAPPDATA="$work" HOME="$work" "$program" --headless --speed 10 --duration 60 \
  --start 2026-07-01T08:00:00 --udp "127.0.0.1:$port" --stdout >/dev/null 2>"$work/err.paced" ||
  { cat "$work/err.paced"; exit 1; }
until_true 'grep -q "\"class\":\"TPV\".*\"lat\"" "$work/reports"' || true
kill "$pipe_pid" 2>/dev/null || true
env TZ=Europe/Paris LOCALAPPDATA="$work" HOME="$work" "$program" --headless --speed max \
  --start 2026-07-01T08:00:00 --scenario "$work/day.txt" --record "$work/day.nmea" 2>"$work/err" ||
  { cat "$work/err"; exit 1; }
"$checker" "$work/day.nmea"

python3 - "$work/day.nmea" "$work/reports" <<'PY'
import json, sys
day, reports = sys.argv[1], sys.argv[2]
# The IDs as worked out by hand: accents dropped, ten characters, no trailing
# blank, "Nord Cardinal 2" kept apart from "Nord Cardinal".
expected = {"Bouee card", "Nord Cardi", "Nord Card2", "Est Ile", "Arrivee a",
            "Phare de l", "OEil de bo"}
fields_with_ids = {"RMB": [4, 5], "APB": [10], "BWR": [12], "BWC": [12], "ZTG": [3], "WCV": [3],
                   "WNC": [5, 6], "WPL": [5]}
seen, place = set(), {}
problems = []
first_time = None
for line in open(day, newline="").read().split("\r\n"):
    if not line.startswith("$"):
        continue
    f = line[1:line.index("*")].split(",")
    kind = f[0][2:]
    if kind == "RMC" and first_time is None:
        first_time = f[1]
    ids = [f[i] for i in fields_with_ids.get(kind, []) if f[i]]
    if kind == "RTE":
        ids = [x for x in f[5:] if x]
    for i in ids:
        seen.add(i)
        if i not in expected:
            problems.append("unexpected ID %r in %s" % (i, line))
    # One place for one ID: where WPL puts it.
    if kind == "WPL":
        where = (f[1], f[2], f[3], f[4])
        if place.setdefault(f[5], where) != where:
            problems.append("%s at two places: %s and %s" % (f[5], place[f[5]], where))
for p in problems[:10]:
    print(p)
if problems:
    sys.exit("%d problems with the waypoint IDs" % len(problems))
if seen != expected:
    sys.exit("IDs never sent: %s" % sorted(expected - seen))
if first_time is None or not first_time.startswith("0600"):
    sys.exit("the first RMC says %s, not 06:00 UTC (08:00 in Paris in summer)" % first_time)
fixes = [json.loads(l) for l in open(reports) if '"class":"TPV"' in l]
fixes = [t for t in fixes if t.get("mode", 0) >= 2 and "lat" in t]
if not fixes:
    sys.exit("gpsd made no fix of the UDP datagrams")
if not fixes[0].get("time", "").startswith("2026-07-01T06:0"):
    sys.exit("gpsd's fix is not at 06:0x UTC: %s" % fixes[0].get("time"))
print("%d waypoint IDs, one each all day; %d gpsd fixes from UDP, from %s" % (len(seen), len(fixes), fixes[0]["time"]))
PY
