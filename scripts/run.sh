#!/usr/bin/env bash
# Builds Kestrel2 and runs it against the bundled board simulator and the simulated board
# library, with a demo settings store in a temporary folder. Without a display it runs the
# same under a virtual X server, types a short session and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target kestrel2 kestrel2-board-sim kestrel2-board-sim-lib kestrel_res_eng \
  kestrel2-companion

demo=$(mktemp -d "${TMPDIR:-/tmp}/kestrel2-demo-XXXXXX")
mkdir -p "$demo/etc/kestrel2" "$demo/config" "$demo/state" "$demo/disk"
cat >"$demo/etc/kestrel2/registry.reg" <<REG
REGEDIT4

[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRAMBLE\\HALCYONX\\Device0]
"start"=dword:00000001
"ipaddr"="127.0.0.1"

[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRAMBLE\\HALCYONX\\TOOLS\\Lattice]
"Exe"="Lattice"
"Path"="$build/bin"

[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRAMBLE\\HALCYONX\\TOOLS\\Stowage]
"Exe"="Stowage.exe"
"Path"="$build/bin"
"Root"="$demo/disk"
REG

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

if (exec 3<>/dev/tcp/127.0.0.1/30023) 2>/dev/null; then
  echo "Port 30023 on 127.0.0.1 is in use: stop what listens there and run again." >&2
  exit 1
fi
"$build/bin/kestrel2-board-sim" --state-dir "$demo/state" >"$demo/simulator.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q listening "$demo/simulator.log" && break; sleep 0.1; done

export XDG_CONFIG_DIRS="$demo/etc" XDG_CONFIG_HOME="$demo/config" KESTREL2_SIM_STATE="$demo/state"
export KESTREL2_BOARD_LIBRARY="$build/lib/libkestrel2-board-sim.so" KESTREL2_RESOURCE_DIR="$build/lib"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Demo settings and logs: $demo"
  "$build/bin/kestrel2"
  exit 0
fi

# No display: a virtual X server on a free display number, with a window manager.
number=90
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >"$demo/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$demo/wm.log" 2>&1 &
pids+=($!)

"$build/bin/kestrel2" >"$demo/kestrel2.log" 2>&1 &
app=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Kestrel2 \[' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "The terminal window did not appear; see $demo/kestrel2.log" >&2
  exit 1
fi
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.5
for command in help ver sjis "lines 12"; do
  xdotool type --delay 40 "$command"
  xdotool key Return
  sleep 0.6
done
sleep 0.3
import -window root "$demo/screenshot.png"
# SIGTERM closes the program as its window's close does: the settings are written.
kill -TERM "$app"
wait "$app" || true
echo "The terminal ran under a virtual X server ($DISPLAY) against the board simulator."
echo "Screenshot: $demo/screenshot.png"
echo "Settings store written at exit: $demo/config/kestrel2/registry.reg"
