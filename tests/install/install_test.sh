#!/usr/bin/env bash
# Builds the Debian package, installs it (dpkg -i as root; unpacked into a
# temporary root otherwise), and checks that the installed program finds its
# polar, pictures and help, and comes up on an offscreen display.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/veltrimnmea_*.deb)
grep -q "Depends: .*libqt6widgets6" <<<"$(dpkg-deb -I "$deb")"
grep -q "usr/share/applications/veltrimnmea.desktop" <<<"$(dpkg-deb -c "$deb")"
if [ "$(id -u)" -eq 0 ]; then
  dpkg -i "$deb" >/dev/null
  bin=/usr/bin/veltrimnmea
else
  dpkg-deb -x "$deb" "$work/root"
  bin="$work/root/usr/bin/veltrimnmea"
fi
"$bin" --check-files
export LOCALAPPDATA="$work/appdata" QT_QPA_PLATFORM=offscreen VELTRIM_STARTUP_PROBE=1
out=$(timeout 30 "$bin" 2>&1)
grep -q "premier affichage" <<<"$out" || { echo "the installed window did not come up: $out"; exit 1; }
# The headless mode of the installed program sails and speaks NMEA.
grep -q '^\$..RMC,' <<<"$("$bin" --headless --speed max --duration 30 --stdout)"
echo "installed package: OK"
