#!/usr/bin/env bash
# A scripted failure run (the golden faults.scenario: a lost fix, a sounder
# without bottom, a burst of bad line), recorded twice with one seed and once
# with another: the same seed writes the same bytes, another seed others. The
# recording checker calls the bad line's sentences problems, unless told with
# --pannes that they are expected: then it counts them apart, and finds
# nothing else wrong.
set -euo pipefail
program=$1 checker=$2
scenario=$(cd "$(dirname "$0")/../golden" && pwd)/faults.scenario
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
record() { # seed file
  env TZ=UTC LOCALAPPDATA="$work" HOME="$work" "$program" --headless --speed max --start 2026-06-01T10:00:00 \
    --seed "$1" --scenario "$scenario" --record "$work/$2" 2>"$work/err" || { cat "$work/err"; exit 1; }
}
record 7 a.nmea
record 7 b.nmea
record 8 c.nmea
cmp "$work/a.nmea" "$work/b.nmea" || { echo "the same seed gave two recordings"; exit 1; }
if cmp -s "$work/a.nmea" "$work/c.nmea"; then echo "two seeds gave one recording"; exit 1; fi
# The lost fix is in the recording as a receiver sends it.
grep -q '^\$ECRMC,[0-9.]*,V,,,,,,,[0-9]*,,,N\*' "$work/a.nmea" || { echo "no RMC without fix"; exit 1; }
grep -q '^\$ECGGA,[0-9.]*,,,,,0,00,' "$work/a.nmea" || { echo "no GGA of quality 0"; exit 1; }
grep -q '^\$SDDPT,,0.30\*' "$work/a.nmea" || { echo "no DPT without bottom"; exit 1; }
if "$checker" "$work/a.nmea" >"$work/plain.txt"; then echo "a bad line passed as good"; exit 1; fi
grep -q "somme de contrôle fausse" "$work/plain.txt" || { cat "$work/plain.txt"; exit 1; }
grep -q "trame mal formée" "$work/plain.txt" || { cat "$work/plain.txt"; exit 1; }
"$checker" --pannes "$work/a.nmea" >"$work/expected.txt" || { cat "$work/expected.txt"; exit 1; }
line=$(grep "faute(s) de ligne attendue(s)" "$work/expected.txt") || { cat "$work/expected.txt"; exit 1; }
read -r total _ <<<"$line"
[ "$total" -gt 10 ] || { echo "too few line faults: $line"; exit 1; }
grep -q ", 0 problème(s)$" "$work/expected.txt" || { cat "$work/expected.txt"; exit 1; }
# Other faults stay problems with --pannes: a heading out of range.
sed 's/^\(\$HCHDT,\)[0-9.]*/\1400.00/' "$work/a.nmea" >"$work/worse.nmea"
python3 - "$work/worse.nmea" <<'PY'
import sys
path = sys.argv[1]
out = []
for s in open(path, newline='').read().split('\r\n')[:-1]:
    if s.startswith('$HCHDT,400.00'):
        body = s[1:s.index('*')]
        c = 0
        for ch in body: c ^= ord(ch)
        s = '$%s*%02X' % (body, c)
    out.append(s)
open(path, 'w', newline='').write('\r\n'.join(out) + '\r\n')
PY
if "$checker" --pannes "$work/worse.nmea" >"$work/worse.txt"; then echo "a heading of 400 passed"; exit 1; fi
grep -q "cap hors de 0..360" "$work/worse.txt" || { cat "$work/worse.txt"; exit 1; }
echo "$line"
