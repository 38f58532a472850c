#!/usr/bin/env bash
# Side-by-side throughput of terminals showing a flood of output on the loopback interface.
#
#   bench/compare_terminals.sh
#
# Installs what is missing (apt-get), builds kestrel2 and kestrel2-flood in Release mode in
# build-bench/, starts its own virtual X server (Xvfb on a free display number) with openbox,
# and for each data set and each terminal configuration runs kestrel2-flood and the terminal
# pointed at it, RUNS times:
#   kestrel2 with BFYSZ 500, with BFYSZ 100000, and with BFYSZ 500 and its log on;
#   PuTTY in raw mode (scrollback 2000, its default, and 100000);
#   xterm (saveLines 1024, its default, and 100000), alacritty and kitty, each running nc;
#   nc into /dev/null (no display at all: the fastest a reader can be).
# Every window is 80 x 24 cells. A run: the flood tool waits until the terminal's window is
# up, then sends; its clock stops when the terminal has read every byte (see
# bench/README.md). Prints MB/s (10^6 bytes) min / median / max per configuration and data
# set, and each median's ratio to kestrel2 BFYSZ 500, and writes the same to
# bench/results/compare-<date>.md with every run listed, then every goal of the program's speed
# with its figure from this run, marked met or missed.
#
# Environment:
#   RUNS=3                   runs per configuration and data set
#   ASCII_BYTES=20000000     SJIS_BYTES=20000000     NOLINE_BYTES=2000000     SCREEN_BYTES=20000000
#   DATASETS="ascii sjis noline"       the data sets to run; "screen" (80 x 24 frames of a
#                                      full-screen program, bench/screen_frames.py) is there
#                                      to be named
#   RUN_TIMEOUT=120          seconds one transfer may take before it counts as "timeout"
#   CONFIGS="k500 knopaint k100000 klog putty putty-sl xterm xterm-sl alacritty kitty nc"
#                                      (knopaint: kestrel2 with drawing switched off, its ceiling)
#   KESTREL2_CELL=WxH        kestrel2's cell size in pixels (default: measured on screen)
#   BUILD_DIR=build-bench    SKIP_INSTALL=1 (no apt-get)    SKIP_BUILD=1 (use what is built)
# Loopback only: every server listens on 127.0.0.1 and every terminal connects there.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
case "$build" in /*) ;; *) build=$root/$build ;; esac
runs=${RUNS:-3}
run_timeout=${RUN_TIMEOUT:-120}
read -r -a configs <<<"${CONFIGS:-k500 knopaint k100000 klog putty putty-sl xterm xterm-sl alacritty kitty nc}"
read -r -a datasets <<<"${DATASETS:-ascii sjis noline}"
declare -A dataset_bytes=([ascii]=${ASCII_BYTES:-20000000} [sjis]=${SJIS_BYTES:-20000000}
                          [noline]=${NOLINE_BYTES:-2000000} [screen]=${SCREEN_BYTES:-20000000})
declare -A label=(
  [k500]="kestrel2 BFYSZ 500"
  [knopaint]="kestrel2 BFYSZ 500, drawing off (ceiling)"
  [k100000]="kestrel2 BFYSZ 100000"
  [klog]="kestrel2 BFYSZ 500, log on"
  [putty]="PuTTY raw, -sl 2000 (default)"
  [putty-sl]="PuTTY raw, -sl 100000"
  [xterm]="xterm + nc (saveLines 1024, default)"
  [xterm-sl]="xterm + nc, saveLines 100000"
  [alacritty]="alacritty + nc (scrollback 10000, default)"
  [kitty]="kitty + nc (scrollback 2000, default)"
  [nc]="nc > /dev/null (no display)"
)
reference=k500

say() { printf '%s\n' "$*" >&2; }

for config in "${configs[@]}"; do
  [ -n "${label[$config]:-}" ] || { say "unknown configuration: $config"; exit 2; }
done
for data in "${datasets[@]}"; do
  [ -n "${dataset_bytes[$data]:-}" ] || { say "unknown data set: $data"; exit 2; }
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { say "RUNS must be a positive number"; exit 2; }

# --- packages -------------------------------------------------------------------------
if [ -z "${SKIP_INSTALL:-}" ]; then
  "$root/scripts/install-deps.sh" run || exit 1
  # alacritty and kitty draw with OpenGL: Mesa's software driver under the virtual X server.
  extras=(putty xterm alacritty kitty libgl1-mesa-dri netcat-openbsd xvfb openbox x11-utils xdotool imagemagick)
  missing=()
  for package in "${extras[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    say "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || exit 1
  fi
fi

# --- build ----------------------------------------------------------------------------
if [ -z "${SKIP_BUILD:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
  cmake --build "$build" --target kestrel2 kestrel2-flood || exit 1
fi
kestrel2=$build/bin/kestrel2
flood=$build/bin/kestrel2-flood
for program in "$kestrel2" "$flood"; do
  [ -x "$program" ] || { say "missing: $program"; exit 1; }
done

# --- process control ------------------------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrel2-bench-XXXXXX")
# Processes that stay for the whole benchmark, and the ones of the current run.
daemons=()
run_flood=""
run_group=""

cleanup() {
  [ -n "$run_group" ] && kill -KILL -- "-$run_group" 2>/dev/null
  [ -n "$run_flood" ] && kill -KILL "$run_flood" 2>/dev/null
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# kestrel2 ends by abort() on SIGTERM in some builds: no core files in the run folders.
ulimit -c 0

# Starts "$@" as the leader of a new session (its process group id is its pid), so that
# whatever it starts in turn is stopped with it.
start_group() {
  setsid "$@" &
  run_group=$!
}

# SIGTERM to the group, SIGKILL after 3 s. Sets group_end to how the leader ended.
stop_group() {
  local pid=$run_group status
  [ -n "$pid" ] || return
  kill -TERM -- "-$pid" 2>/dev/null
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  local lingered=""
  if kill -0 "$pid" 2>/dev/null; then
    lingered=" (killed after 3 s)"
    kill -KILL -- "-$pid" 2>/dev/null
  fi
  # Braces: the shell's own note on a leader that died of a signal goes to /dev/null too.
  { wait "$pid"; } 2>/dev/null
  status=$?
  kill -KILL -- "-$pid" 2>/dev/null
  run_group=""
  if [ "$status" -gt 128 ]; then
    group_end="signal $((status - 128))$lingered"
  else
    group_end="exit $status$lingered"
  fi
}

stop_flood() {
  [ -n "$run_flood" ] || return
  kill "$run_flood" 2>/dev/null
  wait "$run_flood" 2>/dev/null
  run_flood=""
}

# --- virtual X server -----------------------------------------------------------------
number=90
display_up=""
for _ in $(seq 20); do
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb-$number.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    DISPLAY=":$number" xdpyinfo >/dev/null 2>&1 && { display_up=1; break; }
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$display_up" ]; then
    daemons+=("$xvfb")
    break
  fi
  # Taken meanwhile by another server: the next number.
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  number=$((number + 1))
done
[ -n "$display_up" ] || { say "no virtual X server could be started"; exit 1; }
export DISPLAY=":$number"
unset WAYLAND_DISPLAY KESTREL2_BOARD_LIBRARY KESTREL2_SIM_BOARDS
export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
openbox >"$work/openbox.log" 2>&1 &
daemons+=($!)
sleep 1
say "Virtual X server on $DISPLAY, work folder $work"

# --- one run --------------------------------------------------------------------------
# The full-screen frames, written once: the flood tool repeats them up to the data set's size.
if [[ " ${datasets[*]} " =~ " screen " ]]; then
  python3 "$root/bench/screen_frames.py" --bytes 2000000 >"$work/screen.bin" || { say "no full-screen frames"; exit 1; }
fi

# Starts the flood tool; sets flood_port, or returns 1.
start_flood() {
  local dir=$1 data=$2 bytes=$3 source=(--data "$2")
  [ "$data" = screen ] && source=(--data-file "$work/screen.bin")
  "$flood" --port 0 "${source[@]}" --bytes "$bytes" --hold 5 --timeout $((run_timeout + 60)) --wait-signal \
    >"$dir/flood.out" 2>"$dir/flood.err" &
  run_flood=$!
  for _ in $(seq 100); do
    flood_port=$(sed -n 's/^kestrel2-flood listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$dir/flood.out")
    [ -n "$flood_port" ] && return 0
    kill -0 "$run_flood" 2>/dev/null || break
    sleep 0.05
  done
  return 1
}

# Writes kestrel2's settings store into $1 for the flood port $2: network mode, the
# instance key X000N00 with the loopback address, so that no address is asked for.
write_kestrel2_settings() {
  local dir=$1 port=$2 lines=$3 width=$4 height=$5 extra=${6:-}
  mkdir -p "$dir/etc/kestrel2" "$dir/config" "$dir/runtime" "$dir/cwd"
  chmod 700 "$dir/runtime"
  {
    printf 'REGEDIT4\n\n'
    printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRAMBLE\\HALCYONX\\TOOLS\\Kestrel2\\X000N00]\n'
    printf '"IPADR"="127.0.0.1"\n'
    printf '"PORT"=dword:%08x\n' "$port"
    printf '"BFYSZ"=dword:%08x\n' "$lines"
    [ -n "$width" ] && printf '"W"=dword:%08x\n"H"=dword:%08x\n' "$width" "$height"
    [ -n "$extra" ] && printf '%s\n' "$extra"
  } >"$dir/etc/kestrel2/registry.reg"
}

start_kestrel2() {
  local dir=$1 nopaint=${2:-}
  # Its built-in address is not on this machine: never start it without the loopback one.
  grep -qx '"IPADR"="127.0.0.1"' "$dir/etc/kestrel2/registry.reg" || { say "kestrel2 settings lack IPADR"; return 1; }
  # The log file lands in the working folder.
  start_group env -C "$dir/cwd" XDG_CONFIG_DIRS="$dir/etc" XDG_CONFIG_HOME="$dir/config" \
    XDG_RUNTIME_DIR="$dir/runtime" ${nopaint:+KESTREL2_BENCH_NO_PAINT=1} "$kestrel2" >"$dir/terminal.log" 2>&1
}

# The run's terminal window: by title when given (a program may own more than one window),
# else the first visible window of its process.
find_window() {
  if [ -n "$1" ]; then
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1
  else
    xdotool search --onlyvisible --pid "$run_group" 2>/dev/null | head -1
  fi
}

wait_window() {
  local title=$1 id=""
  for _ in $(seq 200); do
    id=$(find_window "$title")
    [ -n "$id" ] && { printf '%s\n' "$id"; return 0; }
    kill -0 "$run_group" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# Turns kestrel2's log on through its menu (File, Log, Start) and waits for the file.
start_kestrel2_log() {
  local window=$1 file=$2
  for _ in 1 2; do
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null
    sleep 0.3
    xdotool key --clearmodifiers alt+f
    sleep 0.4
    xdotool key l
    sleep 0.4
    xdotool key s
    for _ in $(seq 50); do
      [ -e "$file" ] && return 0
      sleep 0.1
    done
    xdotool key Escape Escape Escape
  done
  return 1
}

# The process whose memory counts: the group's leader, or the terminal nc runs in.
memory_holder() {
  case "$1" in
    xterm | xterm-sl | alacritty | kitty)
      # The leader may be a launcher that started the terminal as its child.
      local pid
      for pid in $(pgrep -s "$run_group" 2>/dev/null); do
        case "$(cat "/proc/$pid/comm" 2>/dev/null)" in xterm | alacritty | kitty) printf '%s\n' "$pid"; return ;; esac
      done
      ;;
  esac
  printf '%s\n' "$run_group"
}

# One run of configuration $1 on data set $2. Sets run_result (MB/s, "timeout" or
# "fail: ...") and run_note.
run_one() {
  local config=$1 data=$2 bytes=${dataset_bytes[$2]} dir
  dir=$(mktemp -d "$work/run-$config-$data-XXXX")
  run_result="" run_note="" group_end="" run_launch="" run_rss="" run_anon=""
  if ! start_flood "$dir" "$data" "$bytes"; then
    run_result="fail: flood tool did not start ($(head -c 200 "$dir/flood.err"))"
    stop_flood
    return
  fi
  local title="" log_file=""
  local launched
  launched=$(date +%s%N)
  case "$config" in
    k500 | knopaint | k100000 | klog)
      local lines=500
      [ "$config" = k100000 ] && lines=100000
      write_kestrel2_settings "$dir" "$flood_port" "$lines" "$k2_width" "$k2_height"
      start_kestrel2 "$dir" "$([ "$config" = knopaint ] && echo 1)" || { run_result="fail: kestrel2 not started"; stop_flood; return; }
      title='^Kestrel2 \['
      log_file="$dir/cwd/Kestrel2(X000N00).log"
      ;;
    putty) HOME=$work/home start_group putty -raw -P "$flood_port" -geometry 80x24 127.0.0.1 >"$dir/terminal.log" 2>&1 ;;
    putty-sl)
      HOME=$work/home start_group putty -raw -P "$flood_port" -geometry 80x24 -sl 100000 127.0.0.1 \
        >"$dir/terminal.log" 2>&1
      ;;
    xterm | xterm-sl)
      title='^kestrel2-bench-xterm$'
      local save=()
      [ "$config" = xterm-sl ] && save=(-sl 100000)
      HOME=$work/home start_group xterm -T kestrel2-bench-xterm -geometry 80x24 "${save[@]}" -e nc 127.0.0.1 "$flood_port" \
        >"$dir/terminal.log" 2>&1
      ;;
    alacritty)
      title='^kestrel2-bench-alacritty$'
      HOME=$work/home start_group alacritty --title kestrel2-bench-alacritty -o window.dimensions.columns=80 \
        -o window.dimensions.lines=24 -e nc 127.0.0.1 "$flood_port" >"$dir/terminal.log" 2>&1
      ;;
    kitty)
      title='^kestrel2-bench-kitty$'
      HOME=$work/home start_group kitty --config NONE --title kestrel2-bench-kitty -o initial_window_width=80c \
        -o initial_window_height=24c nc 127.0.0.1 "$flood_port" >"$dir/terminal.log" 2>&1
      ;;
    nc) start_group nc 127.0.0.1 "$flood_port" </dev/null >/dev/null 2>"$dir/terminal.log" ;;
  esac

  local connected=""
  run_launch=""
  for _ in $(seq 6000); do
    if grep -q '^kestrel2-flood connected$' "$dir/flood.out"; then
      connected=1
      run_launch=$((($(date +%s%N) - launched) / 1000000))
      break
    fi
    kill -0 "$run_flood" 2>/dev/null || break
    sleep 0.005
  done
  local window=""
  if [ -n "$connected" ] && [ "$config" != nc ]; then
    window=$(wait_window "$title") || connected=""
  fi
  if [ -z "$connected" ]; then
    run_result="fail: terminal did not connect or show a window"
  elif [ "$config" = klog ] && ! start_kestrel2_log "$window" "$log_file"; then
    run_result="fail: log did not start"
  fi
  if [ -n "$run_result" ]; then
    stop_group
    stop_flood
    return
  fi

  # The window has drawn its first frame; the transfer starts now.
  sleep 0.5
  kill -USR1 "$run_flood"
  local line="" waited=0
  while [ "$waited" -le $((run_timeout * 10)) ]; do
    line=$(grep -m1 '^bytes=' "$dir/flood.out")
    [ -n "$line" ] && break
    kill -0 "$run_flood" 2>/dev/null || break
    sleep 0.1
    waited=$((waited + 1))
  done
  if [ -n "$line" ]; then
    run_result=$(sed -n 's/.* mbps=\([0-9.]*\)$/\1/p' <<<"$line")
  elif kill -0 "$run_flood" 2>/dev/null; then
    run_result=timeout
  else
    wait "$run_flood" 2>/dev/null
    [ $? -eq 124 ] && run_result=timeout || run_result="fail: $(head -c 200 "$dir/flood.err")"
  fi
  if [ -n "$log_file" ] && [ -e "$log_file" ]; then
    run_note="log $(stat -c %s "$log_file") bytes; "
  fi
  # The terminal's resident and anonymous memory with the whole data set received: the
  # process that holds the scrollback (for xterm, alacritty and kitty the terminal, not nc).
  local holder
  holder=$(memory_holder "$config")
  run_rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$holder/status" 2>/dev/null)
  run_anon=$(awk '/^RssAnon:/ { printf "%.1f", $2 / 1024 }' "/proc/$holder/status" 2>/dev/null)
  stop_group
  run_note+="terminal end: $group_end"
  stop_flood
}

# --- kestrel2's cell size -------------------------------------------------------------
# Measured on screen: 20 full lines of 78 characters in black on a green background, the
# caret after the last one; the ink's right and bottom edges divided by 78 and 20. Sets
# cell ("WxH") or leaves it empty.
measure_cell() {
  local dir
  cell=""
  dir=$(mktemp -d "$work/cell-XXXX")
  start_flood "$dir" ascii $((20 * 80 - 2)) || { stop_flood; return 1; }
  write_kestrel2_settings "$dir" "$flood_port" 500 997 797 $'"FCOL"=dword:00000000\n"BKCOL"=dword:0000ff00'
  start_kestrel2 "$dir" || { stop_flood; return 1; }
  if wait_window '^Kestrel2 \[' >/dev/null && sleep 0.5 && kill -USR1 "$run_flood"; then
    for _ in $(seq 100); do grep -q '^bytes=' "$dir/flood.out" && break; sleep 0.1; done
    sleep 1
    import -window root "$dir/screen.png" 2>/dev/null
    local green view ink
    green='srgb(0,255,0)'
    view=$(convert "$dir/screen.png" -fill white +opaque "$green" -fill black -opaque "$green" -trim \
      -format '%wx%h%X%Y' info: 2>/dev/null)
    ink=$(convert "$dir/screen.png" -crop "$view" +repage -bordercolor "$green" -border 1 -trim \
      -format '%w %h %X %Y' info: 2>/dev/null)
    cell=$(awk '{ x = $3 + 0; y = $4 + 0; w = int((x - 1 + $1) / 78 + 0.5); h = int((y - 1 + $2) / 20 + 0.5);
                  if (w >= 3 && w <= 40 && h >= 6 && h <= 80) printf "%dx%d", w, h }' <<<"$ink")
  fi
  stop_group
  stop_flood
}

k2_width="" k2_height="" cell_note=""
if [[ " ${configs[*]} " =~ " k" ]]; then
  cell=${KESTREL2_CELL:-}
  if [ -n "$cell" ]; then
    cell_note="cell size given: $cell"
  else
    measure_cell
    cell_note="cell size measured on screen: ${cell:-failed}"
  fi
  if [[ "$cell" =~ ^([0-9]+)x([0-9]+)$ ]]; then
    k2_width=$((80 * BASH_REMATCH[1]))
    k2_height=$((24 * BASH_REMATCH[2]))
    cell_note+="; W=$k2_width H=$k2_height (80 x 24 cells)"
  else
    cell_note+="; window left at kestrel2's default size"
  fi
  say "kestrel2 $cell_note"
fi

# --- the runs -------------------------------------------------------------------------
if [[ " ${configs[*]} " =~ " putty-sl " ]] && ! putty --help 2>&1 | grep -q -- '-sl '; then
  say "this putty has no -sl option: putty-sl left out"
  read -r -a configs <<<"${configs[*]/putty-sl/}"
fi
mkdir -p "$work/home"
declare -A results=() launches=() memory=() anonymous=()
runs_listing=""
for data in "${datasets[@]}"; do
  for config in "${configs[@]}"; do
    for run in $(seq "$runs"); do
      run_one "$config" "$data"
      results[$config,$data]+="$run_result"$'\n'
      [ -n "${run_launch:-}" ] && launches[$config]+="$run_launch"$'\n'
      [ -n "${run_rss:-}" ] && memory[$config,$data]+="$run_rss"$'\n'
      [ -n "${run_anon:-}" ] && anonymous[$config,$data]+="$run_anon"$'\n'
      runs_listing+="| ${label[$config]} | $data | $run | $run_result | $run_note |"$'\n'
      say "$(printf '%-38s %-7s run %d: %s (%s)' "${label[$config]}" "$data" "$run" "$run_result" "$run_note")"
    done
  done
done

# --- the table ------------------------------------------------------------------------
# min / median / max of the numbers among the results; timeouts and failures counted.
summary() {
  awk '
    /^[0-9.]+$/ { v[n++] = $1 + 0; next }
    /^timeout/ { t++; next }
    /^fail/ { f++; next }
    END {
      for (i = 1; i < n; i++) for (j = i; j > 0 && v[j - 1] > v[j]; j--) { s = v[j]; v[j] = v[j - 1]; v[j - 1] = s }
      out = ""
      if (n > 0) {
        median = n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2
        out = sprintf("%.2f / %.2f / %.2f", v[0], median, v[n - 1])
      }
      extra = (t ? t " timeout" : "") (t && f ? ", " : "") (f ? f " failed" : "")
      if (out == "") out = (t && !f) ? "timeout" : extra
      else if (extra != "") out = out " (" extra ")"
      print out
    }'
}
median_of() {
  awk '/^[0-9.]+$/ { v[n++] = $1 + 0 }
       END { if (!n) exit; for (i = 1; i < n; i++) for (j = i; j > 0 && v[j - 1] > v[j]; j--) { s = v[j]; v[j] = v[j - 1]; v[j - 1] = s }
             printf "%.6f\n", n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2 }'
}

megabytes() { awk -v b="$1" 'BEGIN { printf "%g MB", b / 1e6 }'; }
header="| terminal / configuration |"
rule="|---|"
for data in "${datasets[@]}"; do
  header+=" $data $(megabytes "${dataset_bytes[$data]}") |"
  rule+="---|"
done
table="$header"$'\n'"$rule"$'\n'
ratios="$header"$'\n'"$rule"$'\n'
for config in "${configs[@]}"; do
  row="| ${label[$config]} |"
  ratio_row="| ${label[$config]} |"
  for data in "${datasets[@]}"; do
    row+=" $(printf '%s' "${results[$config,$data]}" | summary) |"
    mine=$(printf '%s' "${results[$config,$data]}" | median_of)
    base=$(printf '%s' "${results[$reference,$data]:-}" | median_of)
    if [ -n "$mine" ] && [ -n "$base" ]; then
      ratio_row+=" $(awk -v a="$mine" -v b="$base" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }') |"
    else
      ratio_row+=" - |"
    fi
  done
  table+="$row"$'\n'
  ratios+="$ratio_row"$'\n'
done

# Launch to connection (ms) over every run, and resident / anonymous memory after each data
# set (MB).
extra_header="| terminal / configuration | launch to connection, ms |"
extra_rule="|---|---|"
for data in "${datasets[@]}"; do
  extra_header+=" resident after $data, MB | anonymous after $data, MB |"
  extra_rule+="---|---|"
done
more_table="$extra_header"$'\n'"$extra_rule"$'\n'
for config in "${configs[@]}"; do
  row="| ${label[$config]} | $(printf '%s' "${launches[$config]:-}" | summary) |"
  for data in "${datasets[@]}"; do
    row+=" $(printf '%s' "${memory[$config,$data]:-}" | summary) | $(printf '%s' "${anonymous[$config,$data]:-}" | summary) |"
  done
  more_table+="$row"$'\n'
done

# --- the goals ------------------------------------------------------------------------
# Each goal of kestrel2's speed with its figure from this run's medians: "met", "missed", or
# "not run" when a configuration or data set it needs was left out.
med() { printf '%s' "${results[$1,$2]:-}" | median_of; }
med_launch() { printf '%s' "${launches[$1]:-}" | median_of; }
med_anon() { printf '%s' "${anonymous[$1,$2]:-}" | median_of; }
goals="| goal | figure in this run | target | verdict |"$'\n'"|---|---|---|---|"$'\n'
# goal NAME VALUE OP TARGET [UNIT]: OP is >= or <=; an empty VALUE is "not run".
goal() {
  local name=$1 value=$2 op=$3 target=$4 unit=${5:-}
  if [ -z "$value" ]; then
    goals+="| $name | - | $op $target$unit | not run |"$'\n'
    return
  fi
  goals+="| $name | $(awk -v v="$value" 'BEGIN { printf "%.2f", v }')$unit | $op $target$unit | $(awk -v v="$value" -v t="$target" -v op="$op" \
    'BEGIN { print ((op == ">=" ? v >= t : v <= t) ? "met" : "missed") }') |"$'\n'
}
# ratio A B: A / B, empty when either is missing.
ratio() { [ -n "$1" ] && [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.6f", a / b }'; }
k_ascii=$(med k500 ascii)
goal "kestrel2 BFYSZ 500, ascii, MB/s (on a quiet machine)" "$k_ascii" ">=" 250
goal "kestrel2 BFYSZ 500 / nc, ascii" "$(ratio "$k_ascii" "$(med nc ascii)")" ">=" 0.4
goal "kestrel2 BFYSZ 100000 / BFYSZ 500, ascii" "$(ratio "$(med k100000 ascii)" "$k_ascii")" ">=" 0.8
goal "kestrel2 log on / log off, ascii" "$(ratio "$(med klog ascii)" "$k_ascii")" ">=" 0.8
goal "kestrel2 BFYSZ 500, sjis / ascii" "$(ratio "$(med k500 sjis)" "$k_ascii")" ">=" 0.8
goal "kestrel2 BFYSZ 500, noline, MB/s" "$(med k500 noline)" ">=" 100
# Line floods; the full-screen frames have goals of their own.
for peer in putty:25 alacritty:10 kitty:10; do
  for data in "${datasets[@]/screen/}"; do
    [ -n "$data" ] || continue
    goal "kestrel2 BFYSZ 500 / ${label[${peer%:*}]}, $data" "$(ratio "$(med k500 "$data")" "$(med "${peer%:*}" "$data")")" ">=" "${peer#*:}"
  done
done
k_screen=$(med k500 screen)
goal "kestrel2 BFYSZ 500 / nc, screen" "$(ratio "$k_screen" "$(med nc screen)")" ">=" 0.4
goal "kestrel2 BFYSZ 500 / ${label[alacritty]}, screen" "$(ratio "$k_screen" "$(med alacritty screen)")" ">=" 5
goal "kestrel2 launch to connection / PuTTY's" "$(ratio "$(med_launch k500)" "$(med_launch putty)")" "<=" 0.8
# The scrollback's anonymous memory: 100,000 lines against the default buffer, per byte of the
# text it keeps (80 bytes a line), once the ascii data set has filled both.
scrollback() { ratio "$(awk -v a="$(med_anon "$1" ascii)" -v b="$(med_anon "$2" ascii)" 'BEGIN { if (a != "" && b != "") printf "%.0f", (a - b) * 1e6 }')" 8000000; }
goal "kestrel2 scrollback, 100000 lines: anonymous memory / text" "$(scrollback k100000 k500)" "<=" 1.3
for peer in putty:putty-sl xterm:xterm-sl; do
  goals+="| ${label[${peer#*:}]}: anonymous memory / text, for comparison | $(scrollback "${peer#*:}" "${peer%:*}" | awk '{ printf "%.2f", $1 }') | - | - |"$'\n'
done

stamp=$(date +%Y%m%d-%H%M%S)
mkdir -p "$root/bench/results"
report="$root/bench/results/compare-$stamp.md"
{
  printf '# Terminal throughput, %s\n\n' "$(date '+%Y-%m-%d %H:%M:%S %z')"
  printf 'MB/s (10^6 bytes per second) min / median / max over %s runs; each window 80 x 24 cells,\n' "$runs"
  printf 'under Xvfb %s with openbox. The clock runs from the first byte sent until the reader has\n' "$DISPLAY"
  printf 'read every byte (sender queue and reader receive queue empty).\n\n'
  printf '%s\n' "$table"
  printf 'Median relative to %s:\n\n' "${label[$reference]}"
  printf '%s\n' "$ratios"
  printf 'Launch to connection (the terminal started until the sender accepted its connection) and the\n'
  printf "terminal's resident memory once it had read a whole data set, min / median / max:\n\n"
  printf '%s\n' "$more_table"
  printf 'Goals (medians of this run; absolute figures move with the machine'"'"'s load, ratios less so):\n\n'
  printf '%s\n' "$goals"
  printf '## Set-up\n\n'
  printf -- '- host: %s, %s CPUs, %s\n' "$(uname -sr)" "$(nproc)" \
    "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
  printf -- '- kestrel2: %s (Release), commit %s; %s\n' "$kestrel2" \
    "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)" "${cell_note:-not run}"
  printf -- '- putty %s, xterm %s, alacritty %s, kitty %s, netcat-openbsd %s\n' \
    "$(dpkg-query -W -f='${Version}' putty 2>/dev/null)" "$(dpkg-query -W -f='${Version}' xterm 2>/dev/null)" \
    "$(dpkg-query -W -f='${Version}' alacritty 2>/dev/null)" "$(dpkg-query -W -f='${Version}' kitty 2>/dev/null)" \
    "$(dpkg-query -W -f='${Version}' netcat-openbsd 2>/dev/null)"
  printf -- '- command: RUNS=%s DATASETS="%s" ASCII_BYTES=%s SJIS_BYTES=%s NOLINE_BYTES=%s SCREEN_BYTES=%s RUN_TIMEOUT=%s bench/compare_terminals.sh\n\n' \
    "$runs" "${datasets[*]}" "${dataset_bytes[ascii]}" "${dataset_bytes[sjis]}" "${dataset_bytes[noline]}" \
    "${dataset_bytes[screen]}" "$run_timeout"
  printf '## Runs\n\n| configuration | data | run | MB/s | notes |\n|---|---|---|---|---|\n%s' "$runs_listing"
} >"$report"

printf '\n%s\nMedian relative to %s:\n\n%s\n%s\nGoals:\n\n%s\nWritten to %s\n' "$table" "${label[$reference]}" "$ratios" \
  "$more_table" "$goals" "$report"
