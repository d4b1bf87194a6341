# Helpers of the windowed tests: an Xvfb server (and a window manager) on a
# free display, the program on a copy of the sample game, its window, and
# the cleanup. Sourced by tests/shell/*.sh, which call xsession_init first;
# everything started here ends at exit.

# xsession_init BUILD_DIR: `program` and `game_src` of that build, a
# temporary folder `work`, and the cleanup at exit.
xsession_init() {
  program=$1/pivana
  game_src=$1/sample-game
  if [ ! -x "$program" ] || [ ! -f "$game_src/data/datalist.txt" ]; then
    echo "program or sample game not built" >&2
    exit 1
  fi
  work=$(mktemp -d)
  trap xsession_cleanup EXIT
}

# copy_game DEST: a copy of the generated sample game, without the settings
# and records a player's runs left in its folder (scripts/run-game plays
# the same tree).
copy_game() {
  mkdir -p "$1"
  cp -r "$game_src/." "$1"
  find "$1" -maxdepth 1 -iname 'config.dat*' -delete
}

need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
  done
}

xsession_cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

# start_x WxH: an Xvfb screen of that size, as DISPLAY. The server picks a
# free display itself and names it once it accepts clients, so that tests
# running side by side never share one; it never resets, so that a client
# connecting while the last one leaves is not turned away.
start_x() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -noreset -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    if [ -s "$work/display" ] && [ -n "$(tr -dc 0-9 <"$work/display")" ]; then
      export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
      return
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1
}

stop_x() {
  [ -n "${wm_pid:-}" ] && { kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; }
  [ -n "${xvfb_pid:-}" ] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  wm_pid="" xvfb_pid=""
}

# Openbox with its own settings folders, so that none of the user's apply.
start_wm() {
  HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache openbox >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.1
  done
  echo "the window manager did not start on $DISPLAY"; cat "$work/wm.log" "$work/xvfb.log"; exit 1
}

# start_game GAME_DIR: the program, with no sound card needed.
start_game() {
  unset SDL_VIDEODRIVER
  export SDL_AUDIODRIVER=dummy
  # In a sanitized build: the system libraries behind a real X11 window (D-Bus,
  # the GL driver SDL presents through) keep allocations at exit, which the
  # leak check would count against the program; the in-process tests check
  # the program's own memory.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
  "$program" "$1" >"$work/game.log" 2>&1 &
  game_pid=$!
}

# The program's window, as `window`. Found by its class: xdotool matches
# names in the C locale, where the Japanese title does not match. A loaded
# machine may take a while to start a sanitized build: up to 60 s.
find_game_window() {
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --class pivana 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && return
    sleep 0.1
  done
  echo "no window"; cat "$work/game.log"; exit 1
}

# Waits up to 10 s for the program to end; its exit code as `rc`.
wait_game_exit() {
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    echo "the program did not end"; cat "$work/game.log"; exit 1
  fi
  set +e
  wait "$game_pid"
  rc=$?
  set -e
  game_pid=""
}

shot() { import -window root "$work/$1.png"; }
colours() { convert "$work/$1.png" -format %k info:; }
