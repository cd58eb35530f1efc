#!/usr/bin/env bash
# gpsd, fed over UDP on the loopback, follows the receiver's fix: TPV reports
# of mode 2 or 3 with a position, then mode 1 (no fix) while the scenario's
# PANNE GPS PERTE lasts, then a fix again after PANNE GPS FIN; and while
# LIGNE SOMMES 100 spoils every checksum, gpsd takes no sentence: its fixes
# skip those thirty seconds and come back after.
set -euo pipefail
program=$1
export PATH="$PATH:/usr/sbin:/sbin"
work=$(mktemp -d)
cleanup() {
  [ -n "${pipe_pid:-}" ] && kill "$pipe_pid" 2>/dev/null
  [ -n "${gpsd_pid:-}" ] && kill "$gpsd_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cat >"$work/fix.txt" <<'SC'
0:00 VARIATIONS AUCUNE
0:00 SIMULER
0:20 PANNE GPS PERTE
0:40 PANNE GPS FIN
1:00 LIGNE SOMMES 100
1:30 LIGNE FIN
1:50 FIN
SC
port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
gpsd_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
gpsd -N -n -S "$gpsd_port" -F "$work/gpsd.sock" "udp://127.0.0.1:$port" 2>"$work/gpsd.err" &
gpsd_pid=$!
# Waits (a tenth of a second at a time, thirty seconds at most) until a
# condition holds.
until_true() { for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done; return 1; }
until_true "python3 -c \"import socket; socket.create_connection(('127.0.0.1', $gpsd_port), 0.2)\" 2>/dev/null" ||
  { echo "gpsd did not start"; cat "$work/gpsd.err"; exit 1; }
gpspipe -w "127.0.0.1:$gpsd_port" >"$work/reports" 2>/dev/null &
pipe_pid=$!
until_true 'grep -q "\"class\":\"WATCH\"" "$work/reports"' || { echo "gpspipe never watched"; exit 1; }
# Paced, so that gpsd reads every datagram: a simulated minute in six seconds.
env TZ=UTC LOCALAPPDATA="$work" HOME="$work" "$program" --headless --speed 10 --start 2026-06-01T10:00:00 \
  --scenario "$work/fix.txt" --udp "127.0.0.1:$port" 2>"$work/err" || { cat "$work/err"; exit 1; }
# The last reports of the run may reach gpspipe after it ends: the check is
# waited for.
check() {
  python3 - "$work/reports" <<'PY'
import json, sys
modes = []
for line in open(sys.argv[1]):
    if '"class":"TPV"' not in line:
        continue
    t = json.loads(line)
    m = t.get("mode", 0)
    if m == 0:
        continue  # before gpsd knows what the device is
    if m == 1 and "lat" in t:
        print("a TPV of mode 1 with a position: %s" % line.strip()); sys.exit(2)
    if not modes or modes[-1] != (m >= 2):
        modes.append(m >= 2)
# fix, no fix, fix again
if modes[:3] != [True, False, True]:
    sys.exit(1)
# The fixes' times (whole seconds of the run): none from the spoiled lines,
# some after them.
from datetime import datetime
seconds = sorted({int((datetime.fromisoformat(t["time"].replace("Z", "+00:00")) -
                       datetime.fromisoformat("2026-06-01T10:00:00+00:00")).total_seconds())
                  for t in map(json.loads, filter(lambda l: '"class":"TPV"' in l, open(sys.argv[1])))
                  if t.get("mode", 0) >= 2 and "time" in t})
spoiled = [s for s in seconds if 61 <= s <= 89]
if spoiled:
    print("gpsd took a fix from a sentence with a wrong checksum, at %d s" % spoiled[0]); sys.exit(2)
sys.exit(0 if any(s >= 92 for s in seconds) and any(50 <= s <= 60 for s in seconds) else 1)
PY
}
until_true 'check' || {
  echo "gpsd did not go from a fix to mode 1 and back, then skip the spoiled lines"
  grep '"class":"TPV"' "$work/reports" | grep -o '"mode":[0-9]' | uniq -c
  exit 1
}
echo "gpsd: fix, mode 1 while the fix was lost, fix again; no fix from the spoiled lines"
