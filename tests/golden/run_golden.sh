#!/usr/bin/env bash
# Golden runs: every *.scenario here is played headless in virtual time and its
# sentences are compared byte for byte with the *.nmea beside it.
#   run_golden.sh PROGRAM               compare (the ctest "golden_runs")
#   run_golden.sh PROGRAM --regenerate  write the *.nmea anew from the program
# A line "#! OPTIONS" in a scenario adds headless options (--start …, --config
# FILE with FILE beside the scenario).
# Runs are made without a settings file, in UTC, from the same start date.
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mode=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/appdata" "$work/home"
failed=0
count=0
for scenario in "$here"/*.scenario; do
  name=$(basename "$scenario" .scenario)
  extra=$(sed -n 's/^#! *//p' "$scenario")
  # shellcheck disable=SC2086
  if ! (cd "$here" && exec env -i PATH="$PATH" TZ=UTC LOCALAPPDATA="$work/appdata" HOME="$work/home" \
      "$program" --headless --speed max --start 2026-06-01T10:00:00 $extra \
      --scenario "$scenario" --stdout) >"$work/$name.nmea" 2>"$work/$name.err"; then
    echo "ÉCHEC $name : le programme a échoué"; cat "$work/$name.err"; failed=$((failed + 1)); continue
  fi
  count=$((count + 1))
  if [ "$mode" = "--regenerate" ]; then
    cp "$work/$name.nmea" "$here/$name.nmea"
    echo "régénéré $name ($(wc -l <"$here/$name.nmea") phrases)"
  elif ! cmp -s "$work/$name.nmea" "$here/$name.nmea"; then
    echo "ÉCHEC $name : les phrases diffèrent du fichier de référence"
    diff -u "$here/$name.nmea" "$work/$name.nmea" | head -40 || true
    failed=$((failed + 1))
  else
    echo "ok $name"
  fi
done
[ "$count" -gt 0 ] || { echo "aucun scénario trouvé"; exit 1; }
exit $((failed > 0))
