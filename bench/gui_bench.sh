#!/usr/bin/env bash
# Measures the window under Xvfb: start-up to the first painted window, CPU
# used at rest before SIMULER (slideshow on; goal under 0.3 % of a core) and
# while simulating (compass and sounder repainting), each over 60 s (median of
# three runs), and memory after an hour of simulation (the window's timers
# sped up 60 times).
# Usage: bench/gui_bench.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
bin="$build/src/app/veltrimnmea"
export LOCALAPPDATA=$(mktemp -d)
trap 'rm -rf "$LOCALAPPDATA"' EXIT
run() { xvfb-run -a -s "-screen 0 1680x1050x24" "$@"; }

startups=()
for i in 1 2 3 4 5; do
  t=$(VELTRIM_STARTUP_PROBE=1 run "$bin" 2>&1 | grep -Eo 'premier affichage : [0-9]+' | grep -Eo '[0-9]+$')
  startups+=("$t")
done
printf '%s\n' "${startups[@]}" | sort -n | awk '{a[NR]=$1} END {printf "start-up to first painted window: median %d ms (5 runs)\n", a[3]}'

cpu_of() { # utime + stime in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat"
}
measure() { # seconds speed [idle] -> prints "cpu_percent rss_kb"
  local secs=$1 speed=$2 mode=${3:-simulating}
  if [ "$mode" = idle ]; then
    VELTRIM_SPEED=$speed run "$bin" >/dev/null 2>&1 &
  else
    VELTRIM_AUTOSTART=1 VELTRIM_SPEED=$speed run "$bin" >/dev/null 2>&1 &
  fi
  local runner=$!
  local pid=""
  for _ in $(seq 100); do
    pid=$(pgrep -n -f "^$bin$" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  sleep 5 # settled
  local c0 t0 c1 t1 rss
  c0=$(cpu_of "$pid"); t0=$(date +%s.%N)
  sleep "$secs"
  c1=$(cpu_of "$pid"); t1=$(date +%s.%N)
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$runner" 2>/dev/null || true
  echo "$c0 $c1 $t0 $t1 $(getconf CLK_TCK) $rss" | awk '{printf "%.2f %d\n", 100 * ($2 - $1) / $5 / ($4 - $3), $6}'
}
# Three runs of 60 s: on a shared machine one run can be a point off.
idles=()
for i in 1 2 3; do
  read -r cpu rss <<<"$(measure 60 1 idle)"
  idles+=("$cpu")
done
median=$(printf '%s\n' "${idles[@]}" | sort -n | sed -n 2p)
echo "CPU at rest before SIMULER, 60 s: median ${median} % of one core (runs: ${idles[*]}; goal < 0.3)"
cpus=()
for i in 1 2 3; do
  read -r cpu rss <<<"$(measure 60 1)"
  cpus+=("$cpu")
done
median=$(printf '%s\n' "${cpus[@]}" | sort -n | sed -n 2p)
echo "CPU while simulating, 60 s: median ${median} % of one core (runs: ${cpus[*]}; RSS ${rss} kB)"
read -r cpu rss <<<"$(measure 60 60)"
echo "memory after an hour of simulation (60 s at 60x): RSS ${rss} kB"
