#!/usr/bin/env bash
# The window on a real X server, through the platform tests of the X11
# screen: on a bare Xvfb screen the probe finds no window manager but
# either sign of one that a client gives, and the first move of the window
# does not wait for a frame; under openbox the probe finds it.
#   window_manager.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib/xsession.sh"
xsession_init "$1"
need_tools Xvfb openbox xprop
tests=$1/tests/platform_tests
[ -x "$tests" ] || { echo "platform tests not built" >&2; exit 1; }

# run_tests SCREEN FILTER: the tests of that screen; every one must run and pass.
run_tests() {
  local log=$work/$1.log
  # The leak check as in start_game: the libraries behind a real X11 window keep memory at exit.
  if ! SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy PIVANA_X11_SCREEN=$1 \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "$tests" --gtest_filter="$2" >"$log" 2>&1; then
    echo "the tests of the $1 screen failed:"; cat "$log"; exit 1
  fi
  if grep -q '\[  SKIPPED \]' "$log" || ! grep -Eq '\[  PASSED  \] [1-9]' "$log"; then
    echo "the tests of the $1 screen did not all run:"; cat "$log"; exit 1
  fi
  grep -E '^\[ +(OK|PASSED) +\]' "$log"
}

start_x 1024x768
run_tests bare 'BareX11Screen.*'
start_wm
run_tests managed 'ManagedX11Screen.*'
