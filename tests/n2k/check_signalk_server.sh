#!/usr/bin/env bash
# Two Signal K servers on the loopback, one reading our NMEA 2000 stream
# (--n2k-tcp, Yacht Devices RAW), the other our NMEA 0183 stream (--tcp), from
# one run: a boat making for a mark, depth, wind, three AIS targets, then the
# GNSS fix lost for half a minute. signalk_server_check.js compares what the
# two servers show. Skipped (77) when node or the pinned server is missing.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
server=$here/../node_modules/signalk-server/bin/signalk-server
command -v node >/dev/null || { echo "node est absent : test sauté"; exit 77; }
[ -f "$server" ] || { echo "signalk-server absent (cd tests && npm ci) : test sauté"; exit 77; }
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
# Simulated seconds of the run: the targets appear once both servers listen,
# the fix is lost from 95 s to 115 s.
targets_at=60 fix_lost=95 fix_back=115
cat >"$work/run.txt" <<SC
0:00   VARIATIONS AUCUNE
0:00   POSITION 51 04.14 N 001 23.08 E
0:00   VENT 14 240
0:00   CAP 330
0:00   WAYPOINT Foreland 51 10.30 N 001 25.00 E
0:00   SIMULER
$targets_at   CIBLE 227006760 NOM "CARGO ATLANTIC" INDICATIF FQ1234 CLASSE A TYPE 70 POSITION 51 06.00 N 001 30.00 E ROUTE 270 VITESSE 10 DIMENSIONS 150 30 12 12 TIRANT 8.2 DESTINATION NANTES
$targets_at   CIBLE 228111222 NOM "KER AVEL" CLASSE A TYPE 30 POSITION 51 05.20 N 001 21.50 E ROUTE 0 VITESSE 0
$targets_at   CIBLE 503123456 NOM "SOUTHERN CROSS" CLASSE B TYPE 36 POSITION 51 02.00 N 001 20.00 E ROUTE 180 VITESSE 5
$fix_lost      PANNE GPS PERTE
$fix_back      PANNE GPS FIN
2:20   FIN
SC
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
nmea_port=$(free_port)
n2k_port=$(free_port)
# Each server has its own folder: settings with one provider, only the REST
# interface (no access log, no mDNS, no NMEA or Signal K TCP servers, no plugins, no app
# store, no multicast to plotters), no security.
settings() { # folder provider-id type subOptions
  mkdir -p "$work/$1"
  python3 - "$work/$1/settings.json" "$2" "$3" "$4" "$(dirname "$server")/../dist/interfaces" <<'PY'
import json, os, sys
path, ident, kind, sub, interfaces = sys.argv[1:]
names = [f[:-3] for f in os.listdir(interfaces) if f.endswith(".js") and f != "index.js"]
settings = {
    "interfaces": {n: n == "rest" for n in names},
    "mdns": False,
    "accessLogging": False,
    "ssl": False,
    "pipedProviders": [{"id": ident, "enabled": True, "pipeElements": [{"type": "providers/simple",
        "options": {"logging": False, "type": kind, "subOptions": json.loads(sub)}}]}],
}
json.dump(settings, open(path, "w"), indent=2)
PY
}
settings n2k n2k NMEA2000 "{\"type\": \"ydwg02-canboatjs\", \"host\": \"127.0.0.1\", \"port\": $n2k_port}"
settings nmea nmea0183 NMEA0183 "{\"type\": \"tcp\", \"host\": \"127.0.0.1\", \"port\": $nmea_port}"
# The server listens on every interface unless handed a socket: it is given
# one bound to 127.0.0.1 as systemd would (LISTEN_FDS, descriptor 3).
start_server() { # folder
  HOME="$work" SIGNALK_DISABLE_SERVER_UPDATES=1 python3 - "$work/$1" "$server" >"$work/$1.log" 2>&1 <<'PY' &
import os, socket, sys
folder, server = sys.argv[1:]
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(64)
with open(folder + ".port", "w") as f:
    f.write(str(s.getsockname()[1]))
if s.fileno() != 3:
    os.dup2(s.fileno(), 3)
os.set_inheritable(3, True)
os.environ["LISTEN_FDS"] = "1"
os.execvp("node", ["node", server, "-c", folder])
PY
  pids+=($!)
}
start_server n2k
start_server nmea
for f in n2k nmea; do
  for _ in $(seq 100); do [ -s "$work/$f.port" ] && break; sleep 0.1; done
done
check() { node "$here/signalk_server_check.js" "$1" "$(cat "$work/n2k.port")" "$(cat "$work/nmea.port")" "${@:2}"; }
check up || { tail -n 20 "$work"/*.log; exit 1; }
# A steady stream, four simulated seconds a second; the servers connect within
# their retry delay (at most five seconds) and well before the targets appear.
env TZ=UTC LOCALAPPDATA="$work" HOME="$work" "$program" --headless --speed 4 --start 2026-06-01T10:00:00 \
  --scenario "$work/run.txt" --tcp "$nmea_port" --n2k-tcp "$n2k_port" --n2k-format ydraw 2>"$work/run.err" &
pids+=($!)
check compare 2026-06-01T10:00:00Z $targets_at $fix_lost $fix_back 227006760 228111222 503123456 ||
  { cat "$work/run.err"; tail -n 20 "$work"/*.log; exit 1; }
