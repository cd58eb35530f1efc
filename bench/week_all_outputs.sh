#!/usr/bin/env bash
# A simulated week at full speed with every output at once (recording, TCP,
# UDP to the loopback, a serial pty read by cat, standard output), then the
# recording read by the checker: it must find no problem.
# Usage: bench/week_all_outputs.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
socat "pty,raw,echo=0,link=$work/com" "pty,raw,echo=0,link=$work/peer" & socat_pid=$!
trap 'kill $socat_pid $cat_pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "$work/peer" ] && break; sleep 0.1; done
cat "$work/peer" >/dev/null & cat_pid=$!
start=$(date +%s%N)
"$build/src/app/veltrimnmea" --headless --speed max --duration 604800 --start 2026-06-01T10:00:00 \
  --record "$work/week.nmea" --tcp 10997 --udp 127.0.0.1:10998 --serial "$work/com:230400" --stdout \
  >/dev/null 2>"$work/err" || { cat "$work/err"; echo "the week failed"; exit 1; }
end=$(date +%s%N)
cat "$work/err"
"$build/src/app/veltrim_check_recording" "$work/week.nmea"
echo "week with every output: $(( (end - start) / 1000000 )) ms"
