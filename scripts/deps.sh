#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when missing.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-serialport-dev
          qt6-serialbus-dev  # SocketCAN for NMEA 2000 (its plugins come with libqt6serialbus6)
          libpugixml-dev     # GPX routes
          qt6-translations-l10n # Qt's own French: file dialogs and standard buttons
          libgeographiclib-dev) # GeographicLib checks the engine's geodesy in the tests
if [ "${1:-}" = "--tests" ]; then
  # node runs the independent NMEA decoder of the tests.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
  # Serial peers on ptys, and gpsd as a real client of the TCP server.
  packages+=(socat gpsd gpsd-clients)
  # python3 plants faults in a recording for the recording checker's test.
  packages+=(python3)
  # Time zones for the tests of summer and winter times.
  packages+=(tzdata)
  # lintian checks the Debian package (ctest -L package).
  packages+=(lintian)
  # clang with libFuzzer and the sanitizers, for the fuzz targets.
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installation des paquets manquants : ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
