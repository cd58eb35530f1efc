#!/usr/bin/env python3
"""Spacing of the emission ticks at real speed: runs the headless simulator
for 60 s and measures when each builder's group of sentences arrives.
Usage: bench/emission_spacing.py [BUILD_DIR] [SECONDS]"""
import statistics
import subprocess
import sys
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 60
p = subprocess.Popen([f"{build}/src/app/veltrimnmea", "--headless", "--stdout",
                      "--duration", str(seconds)], stdout=subprocess.PIPE, text=True, bufsize=1)
starts = []
for line in p.stdout:
    # The first sentence of each builder: DPT, VHW, GSV (all selected by default).
    if line[3:6] in ("DPT", "VHW") or line.startswith("$ECGSV,4,1") or line.startswith("$GPGSV,4,1"):
        starts.append(time.monotonic())
p.wait()
gaps = [1000 * (b - a) for a, b in zip(starts, starts[1:])]
print(f"emission ticks: {len(starts)}, spacing median {statistics.median(gaps):.1f} ms, "
      f"min {min(gaps):.1f} ms, max {max(gaps):.1f} ms")
