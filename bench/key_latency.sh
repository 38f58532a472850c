#!/usr/bin/env bash
# Key to board during a flood: the real terminal in its window on a private Xvfb reads a
# flood of BYTES (default 2 GB) from a loopback board (key_latency_board.py) while xdotool
# types KEYS (default 4) keys; each line printed is one key's time from just before xdotool
# ran to the byte's arrival at the board, and whether the flood was still running. The time
# includes starting xdotool and the X server's delivery, so compare with a key typed after
# the flood (the last line) on the same machine. Installs what the demo needs unless
# SKIP_INSTALL is set, and builds the terminal in BUILD_DIR (default build/) if it is not there.
# LINE sets the flood's line (78 characters by default; CR LF follows). ATTENTION sets a
# regular expression as the first attention pattern, matched against every line of the
# flood. FIND types a regular expression into the find bar once the flood is over (give a
# BYTES that fits the buffer), ticks the bar's regular-expression box, clicks into the view
# and then types the keys while the find runs. LINES_KEPT sets BFYSZ (500 by default). SCREENSHOT names a PNG
# file for the screen after the last key.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bytes=${BYTES:-2000000000}
keys=${KEYS:-4}
[ -n "${SKIP_INSTALL:-}" ] || "$root/scripts/install-deps.sh" run
command -v python3 >/dev/null || { echo "key_latency.sh needs python3 (apt-get install python3)" >&2; exit 1; }
[ -x "$build/bin/kestrel2" ] || { cmake -S "$root" -B "$build" -G Ninja >/dev/null && cmake --build "$build" --target kestrel2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrel2-latency-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# With a find the keys come after the flood: the board waits for them longer.
[ -z "${FIND:-}" ] || export LINGER=${LINGER:-30}
python3 "$root/bench/key_latency_board.py" "$work" "$bytes" "${LINE:-}" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
mkdir -p "$work/config/kestrel2" "$work/etc"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRAMBLE\\HALCYONX\\TOOLS\\Kestrel2\\X000N00]\n"IPADR"="127.0.0.1"\n"PORT"=dword:%08x\n' \
  "$(cat "$work/port")" >"$work/config/kestrel2/registry.reg"
[ -z "${LINES_KEPT:-}" ] || printf '"BFYSZ"=dword:%08x\n' "$LINES_KEPT" >>"$work/config/kestrel2/registry.reg"
if [ -n "${ATTENTION:-}" ]; then
  printf '"ATTN1"="%s"\n"ATTNRE"=dword:00000001\n' "${ATTENTION//\\/\\\\}" >>"$work/config/kestrel2/registry.reg"
fi

number=170
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
export XDG_CONFIG_DIRS="$work/etc" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
export KESTREL2_RESOURCE_DIR="$build/lib"
(cd "$work" && exec "$build/bin/kestrel2" >"$work/kestrel2.log" 2>&1) &
pids+=($!)
window=$(xdotool search --sync --name '^Kestrel2 \[' | head -1)
xdotool windowactivate --sync "$window" 2>/dev/null || true
for _ in $(seq 50); do [ -s "$work/start" ] && break; sleep 0.1; done
if [ -n "${FIND:-}" ]; then
  for _ in $(seq 600); do [ -s "$work/floodend" ] && break; sleep 0.1; done
  sleep 1
  xdotool key ctrl+shift+f
  sleep 0.5
  xdotool type --delay 0 "$FIND"
  # The bar's regular-expression box ".*" lies 102 pixels left of the window's right edge and
  # 42 above its bottom in the default window; then a click in the view gives it the keys.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH - 102)) $((Y + HEIGHT - 42)) click 1
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
fi
for _ in $(seq "$keys"); do
  python3 -c 'import time; print(repr(time.time()))' >>"$work/typed"
  xdotool key x
  sleep 0.5
done
for _ in $(seq 200); do [ -s "$work/floodend" ] && break; sleep 0.1; done
python3 -c 'import time; print(repr(time.time()))' >>"$work/typed"
xdotool key x
sleep 1
[ -z "${SCREENSHOT:-}" ] || import -window root "$SCREENSHOT"
end=$(cat "$work/floodend" 2>/dev/null || echo 0)
paste "$work/typed" "$work/arrivals" | awk -v end="$end" '{
  printf "key %d: %.1f ms%s\n", NR, ($2 - $1) * 1000, ($1 < end ? " (during the flood)" : " (after the flood)") }'
echo "flood: $bytes bytes in $(python3 -c "print('%.2f' % ($end - $(cat "$work/start")))") s"
