#!/usr/bin/env bash
# A scripted day at full speed, recorded, then read by the recording checker:
# no problem may be found.
set -euo pipefail
program=$1 checker=$2 scenario=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
env TZ=UTC LOCALAPPDATA="$work" HOME="$work" "$program" --headless --speed max --duration 86400 \
  --start 2026-06-01T10:00:00 --scenario "$scenario" --record "$work/day.nmea" 2>"$work/err" ||
  { cat "$work/err"; exit 1; }
"$checker" "$work/day.nmea"
# Routes: WPL and RTE go through the route's waypoints, one ID each. The
# golden route run (recorded with LF: given CR LF here), then six hours
# sailing a route at full speed.
golden=$(cd "$(dirname "$scenario")/../golden" && pwd)
sed 's/$/\r/' "$golden/route.nmea" >"$work/golden_route.nmea"
"$checker" "$work/golden_route.nmea"
env TZ=UTC LOCALAPPDATA="$work" HOME="$work" "$program" --headless --speed max --duration 21600 \
  --start 2026-06-01T10:00:00 --route "$golden/route.gpx" --record "$work/route.nmea" 2>"$work/err" ||
  { cat "$work/err"; exit 1; }
"$checker" "$work/route.nmea"
# The checker itself must see faults: a few planted in a copy of the day.
head -n 300 "$work/day.nmea" >"$work/bad.nmea"
python3 - "$work/bad.nmea" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, newline='').read().split('\r\n')[:-1]
def frame(body, start='$'):
    c = 0
    for ch in body: c ^= ord(ch)
    return start + body + '*%02X' % c
out = []
armour = False
for s in lines:
    body = s[1:s.index('*')]
    kind = body[2:5]
    if s[0] == '!':
        if not armour and body.split(',')[1] == '1':
            f = body.split(','); f[5] = f[5][:-1] + 'x'; body = ','.join(f); armour = True   # off the armour
        out.append(frame(body, '!'))
        continue
    if kind == 'HDT': body = body.split(',')[0] + ',360.00,T,'                       # out of range
    if kind == 'BWC': body = body.replace('Att_Dover', 'Autre_WP')                     # another ID
    if kind == 'GSV' and body.split(',')[2] == '1':                                    # wrong count
        f = body.split(','); f[3] = '%02d' % (int(f[3]) + 1); body = ','.join(f)
    out.append(frame(body))
out[5] = out[5][:-1] + ('0' if out[5][-1] != '0' else '1')                            # bad checksum
open(path, 'w', newline='').write('\r\n'.join(out) + '\r\n')
PY
if "$checker" "$work/bad.nmea" >"$work/bad.txt"; then echo "faults planted but not found"; exit 1; fi
for what in "somme de contrôle fausse" "cap hors de 0..360" "plusieurs identifiants" "GSV annonce" \
  "caractère d'armure AIS invalide"; do
  grep -q "$what" "$work/bad.txt" || { echo "not found: $what"; cat "$work/bad.txt"; exit 1; }
done
# Past fifty problems the checker says how many it did not print.
for i in $(seq 60); do printf 'garbage\r\n'; done >"$work/garbage.nmea"
if "$checker" "$work/garbage.nmea" >"$work/garbage.txt"; then echo "garbage passed"; exit 1; fi
grep -q "… et 10 autre(s) problème(s) non affiché(s)" "$work/garbage.txt" || { tail -3 "$work/garbage.txt"; exit 1; }
echo "the planted faults are found"
