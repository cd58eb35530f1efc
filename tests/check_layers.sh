#!/usr/bin/env bash
# The rooms of the code and what each may include: a folder includes only the
# folders below it (engine <- helm <- nmea <- n2k, config <- session <- links, app, ui; ui reads n2k's PGN list),
# and ui never includes app. Prints every include that goes the wrong way.
set -euo pipefail
src=$(cd "$(dirname "$0")/../src" && pwd)
declare -A allowed=(
  [engine]="engine"
  [helm]="engine helm"
  [nmea]="engine helm nmea"
  [n2k]="engine helm nmea n2k"
  [config]="engine helm config"
  [session]="engine helm nmea config session"
  [links]="engine helm nmea n2k config session links"
  [ui]="engine helm nmea n2k config session links ui"
  [app]="engine helm nmea n2k config session links app ui"
)
bad=0
for folder in "${!allowed[@]}"; do
  [ -d "$src/$folder" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    if ! grep -qw "$target" <<<"${allowed[$folder]}"; then
      echo "${file#$src/} inclut $target/ : interdit depuis $folder/"
      bad=1
    fi
  done < <(grep -HE '^#include "[a-z_]+/' "$src/$folder"/*.cpp "$src/$folder"/*.hpp 2>/dev/null || true)
done
# Only main.cpp may bring the windows and the application together.
if grep -lE '^#include "ui/' "$src"/app/*.cpp "$src"/app/*.hpp | grep -qv '/main.cpp$'; then
  echo "seul app/main.cpp inclut ui/"; bad=1
fi
# The core compiles without Qt.
if grep -lE '^#include <Q' "$src"/{engine,helm,nmea,n2k,config,session}/*.{cpp,hpp} 2>/dev/null | grep -q .; then
  grep -lE '^#include <Q' "$src"/{engine,helm,nmea,n2k,config,session}/*.{cpp,hpp} 2>/dev/null; echo "Qt dans le cœur"; bad=1
fi
[ "$bad" -eq 0 ] && echo "dépendances entre dossiers : conformes"
exit "$bad"
