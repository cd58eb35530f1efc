#!/usr/bin/env bash
# Every option that `veltrimnmea --help` prints is described in the manual
# page, and the page formats without a warning.
# Usage: check_manual.sh PROGRAM MANUAL
set -euo pipefail
program=$1 manual=$2
options=$("$program" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
[ -n "$options" ] || { echo "--help prints no option"; exit 1; }
missing=0
for o in $options; do
  # roff writes each hyphen of an option as \-
  grep -qF -- "${o//-/\\-}" "$manual" || { echo "not in the manual page: $o"; missing=1; }
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS SCENARIOS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO"; do
  grep -q "^\.SH \"\?$section\"\?$" "$manual" || { echo "no section $section"; missing=1; }
done
grep -q '^\.BR gpsd (8)' "$manual" || { echo "SEE ALSO does not name gpsd(8)"; missing=1; }
if command -v groff >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$manual" 2>&1)
  [ -z "$warnings" ] || { echo "groff warns: $warnings"; missing=1; }
fi
((missing == 0)) && echo "$(wc -w <<<"$options") options of --help, all in the manual page"
exit "$missing"
