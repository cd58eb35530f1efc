#!/usr/bin/env bash
# Runs one example of examples/ headless at full speed for at most fifty
# simulated minutes, as the README shows it, and reads the recording with the recording
# checker: the example must load, sail and send sentences a receiver accepts.
# Usage: check_examples.sh PROGRAM CHECKER EXAMPLES_DIR NAME
set -euo pipefail
program=$1 checker=$2 examples=$3 name=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | options after --headless | a line the recording must hold | legs when it sails
# a route | a checker finding let through (none today) | the checker's options.
table="
manche|--config manche.ini|^\\\$ECRMB,A,[0-9.]*,[LR],,Foreland,||
trafic|--config trafic_manche.ini|^!AIVDM,1,1,,[AB],1||
tour|--config manche.ini --route tour.gpx|^\\\$ECRMB,A,[0-9.]*,[LR],,Nord_Est,||
regate|--scenario regate.txt|^\\\$ECRMB,.*,Arrivee,||
route|--scenario route.txt|^\\\$ECRMB,.*,Depart,||
croisement|--config manche.ini --scenario croisement.txt|^!AIVDM,1,1,,[AB],1||
maree|--config manche.ini --scenario maree.txt|^\\\$ECAPB,||
pannes|--config manche.ini --scenario pannes.txt|^\\\$ECRMC,[0-9.]*,V,|||--pannes
"
row=$(grep "^$name|" <<<"$table") || { echo "no example named $name"; exit 1; }
IFS='|' read -r _ options expected _ tolerated checking <<<"$row"

cd "$examples"
# shellcheck disable=SC2086
env TZ=UTC LOCALAPPDATA="$work" HOME="$work" "$program" --headless --speed max --duration 3000 \
  --start 2026-06-01T10:00:00 $options --record "$work/run.nmea" 2>"$work/err" ||
  { echo "$name: the run failed"; cat "$work/err"; exit 1; }
# The first line on standard error says how the wind and the heading vary;
# any other note is a command the program refused or a value it brought back
# within range: an example has none. The end of a route sailed is said, as news,
# and so is each fault as it begins and ends ("12:01:00 panne GPS : …").
grep -q "^veltrimnmea : vent .*, cap " <(head -n 1 "$work/err") ||
  { echo "$name: the first line does not say how the wind varies"; cat "$work/err"; exit 1; }
news='^veltrimnmea : (ROUTE : dernière marque atteinte|[0-9]{2}:[0-9]{2}:[0-9]{2} (panne |fin de panne |bruit sur |fin du bruit ))'
if [ -n "$(tail -n +2 "$work/err" | grep -Ev "$news")" ]; then echo "$name: notes on standard error"; cat "$work/err"; exit 1; fi
grep -q "$expected" "$work/run.nmea" || { echo "$name: no line matches $expected"; exit 1; }

# The checker knows that WPL and RTE go through a route: the whole run is read at once.
recordings=("$work/run.nmea")
for recording in "${recordings[@]}"; do
  # shellcheck disable=SC2086
  "$checker" $checking "$recording" >"$work/check.txt" && continue
  findings=$(grep '^ligne ' "$work/check.txt" || true)
  total=$(tail -n 1 "$work/check.txt" | sed -n 's/.*, \([0-9]*\) problème.*/\1/p')
  if [ -n "$tolerated" ] && [ "$total" = "$(grep -c . <<<"$findings")" ]; then
    echo "$name: let through ($total times): $tolerated"
    findings=$(grep -v "$tolerated" <<<"$findings" || true)
  fi
  if [ -n "$findings" ] || [ -z "$tolerated" ]; then
    echo "$name: the recording checker finds faults in $(basename "$recording")"
    head -n 60 "$work/check.txt"
    exit 1
  fi
done
echo "$name: ${#recordings[@]} recording(s) read, $(grep -c . "$work/run.nmea") sentences"
