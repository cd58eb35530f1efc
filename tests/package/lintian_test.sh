#!/usr/bin/env bash
# Builds the Debian package and checks what Debian asks of it: a stripped
# program, the copyright, changelog and manual page, a real maintainer, an
# extended description, complete Depends, icons at the size of their folder;
# then lintian must find no error. Without lintian the test is skipped (77).
# Usage: lintian_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/veltrimnmea_*.deb)
dpkg-deb -x "$deb" "$work/root"
control=$(dpkg-deb -f "$deb")
faults=0
fault() { echo "$*"; faults=1; }

file -b "$work/root/usr/bin/veltrimnmea" | grep -q ", stripped" || fault "the program keeps its debug symbols"
for f in usr/share/doc/veltrimnmea/copyright usr/share/doc/veltrimnmea/changelog.Debian.gz \
         usr/share/man/man1/veltrimnmea.1.gz usr/share/applications/veltrimnmea.desktop; do
  [ -s "$work/root/$f" ] || fault "missing: /$f"
done
grep -q "^License: Apache-2.0" "$work/root/usr/share/doc/veltrimnmea/copyright" || fault "copyright names no licence"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
grep -Eq '^[^<>]+ <[^@<>]+@[^@<>]+\.[a-z]+>$' <<<"$maintainer" && ! grep -q localhost <<<"$maintainer" ||
  fault "maintainer is no real address: $maintainer"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fault "no extended description"
for dep in qt6-translations-l10n libqt6widgets6 libqt6serialport6 libqt6network6 libpugixml1v5; do
  grep -q "^Depends:.*\b$dep\b" <<<"$control" || fault "Depends lacks $dep"
done
# A PNG's width and height are the two 32-bit numbers at bytes 16 to 23.
icons=0
while IFS= read -r png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "${w}x${h}" = "$size" ] || fault "icon ${png#"$work/root"} is ${w}x${h}"
  icons=$((icons + 1))
done < <(find "$work/root/usr/share/icons/hicolor" -name veltrimnmea.png)
((icons > 0)) || fault "no menu icon"
icon=$(sed -n 's/^Icon=//p' "$work/root/usr/share/applications/veltrimnmea.desktop")
[ -f "$work/root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fault "the desktop entry's icon $icon is not installed"
((faults == 0)) || exit 1

if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (scripts/deps.sh --tests installs it): lintian not run"
  exit 77
fi
# lintian warns when run as root; its findings are what counts.
status=0
lintian --fail-on error --display-level ">=warning" "$deb" >"$work/lintian.txt" 2>&1 || status=$?
grep -v "running with root privileges" "$work/lintian.txt" || true
((status == 0)) || { echo "lintian finds errors in the package"; exit 1; }
echo "package checked: $(grep -c '^E:' "$work/lintian.txt" || true) errors, $(grep -c '^W:' "$work/lintian.txt" || true) warnings"
