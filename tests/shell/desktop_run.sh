#!/usr/bin/env bash
# The real program under a real window manager (openbox on Xvfb), as on a
# desktop. First start, on a 1024x768 screen without Config.dat: the window
# comes centred at 800x600, wholly on screen, with its size fixed and its
# title readable in every title property; started again, and after F5
# twice, it stands where the first start had it. Then on an 800x600 screen: in
# exclusive full screen the quit question sits above the game, and after
# "No" the game is still shown full screen; Escape and "Yes" end it.
#   desktop_run.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib/xsession.sh"
xsession_init "$1"
need_tools Xvfb openbox xdotool xwininfo xprop import convert
title="ピヴァナパーラー"

# The window's client rectangle on the screen, as X Y W H.
client_geometry() {
  eval "$(xwininfo -id "$window" | awk -F: '
    /Absolute upper-left X/ {print "X=" $2} /Absolute upper-left Y/ {print "Y=" $2}
    /Width/ {print "W=" $2} /Height/ {print "H=" $2}' | tr -d ' ')"
}
# Every title property, each on a line, as a UTF-8 locale reads it.
titles() {
  LC_ALL=C.UTF-8 xprop -id "$window" WM_NAME _NET_WM_NAME | sed 's/^[^=]*= //; s/^"//; s/"$//'
}
state() { xprop -id "$window" WM_STATE _NET_WM_STATE | tr '\n' ' '; }
# The message box that belongs to the program's window (its transient), as `box`.
find_box() {
  local parent
  parent=$(printf '0x%x' "$window")
  box=""
  for _ in $(seq 50); do
    box=$(xwininfo -root -tree | awk '/^ +0x/ {print $1}' | while read -r id; do
      [[ $(xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null) == *"# $parent" ]] && echo "$id"
    done | head -n1 || true)
    [ -n "$box" ] && return
    sleep 0.1
  done
}
quit_with_yes() {
  xdotool key Escape
  find_box
  [ -n "$box" ] || { echo "no quit question"; exit 1; }
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_game_exit
  [ "$rc" -eq 0 ] || { echo "exit code $rc"; cat "$work/game.log"; exit 1; }
}

# First start on a larger screen.
copy_game "$work/game"
start_x 1024x768
start_wm
start_game "$work/game"
find_game_window
for _ in $(seq 100); do
  client_geometry
  [ "$W" -eq 800 ] && [ "$H" -eq 600 ] && break
  sleep 0.1
done
echo "first start: client ${W}x$H at $X,$Y"
[ "$W" -eq 800 ] && [ "$H" -eq 600 ] || { echo "the window is not 800x600"; exit 1; }
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + W)) -le 1024 ] && [ $((Y + H)) -le 768 ] ||
  { echo "the window runs off the screen"; exit 1; }
# Centred; the window manager's frame may push it down by its title bar.
[ $((X + W / 2 - 512)) -ge -8 ] && [ $((X + W / 2 - 512)) -le 8 ] &&
  [ $((Y + H / 2 - 384)) -ge -8 ] && [ $((Y + H / 2 - 384)) -le 40 ] ||
  { echo "the window is not centred"; exit 1; }
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
[[ $hints == *"minimum size: 800 by 600"* && $hints == *"maximum size: 800 by 600"* ]] ||
  { echo "the window manager may resize the window:"; echo "$hints"; exit 1; }
bad=$(titles | grep -cvx "$title" || true)
[ "$bad" -eq 0 ] || { echo "a title property does not read $title:"; titles; exit 1; }
quit_with_yes
first_x=$X first_y=$Y

# Waits up to 5 s for the client to stand where the first start had it.
expect_first_place() {
  for _ in $(seq 50); do
    client_geometry
    [ "$X" -eq "$first_x" ] && [ "$Y" -eq "$first_y" ] && break
    sleep 0.1
  done
  echo "$1: client at $X,$Y"
  [ "$X" -eq "$first_x" ] && [ "$Y" -eq "$first_y" ] ||
    { echo "the window moved from $first_x,$first_y to $X,$Y ($1)"; exit 1; }
}
# Second start: the window comes back where the first one was, and F5 (no
# 800x600 mode here: the window only loses its border) and F5 again leave
# it there.
start_game "$work/game"
find_game_window
expect_first_place "second start"
xdotool windowfocus --sync "$window"
xdotool key F5
sleep 1
xdotool key F5
expect_first_place "after F5 twice"
quit_with_yes
stop_x

# Full screen needs the 800x600 mode: a screen of that size.
start_x 800x600
start_wm
start_game "$work/game"
find_game_window
# The title once its fade-in is over.
for _ in $(seq 30); do
  sleep 0.5
  shot title
  [ "$(colours title)" -gt 50 ] && break
done
xdotool windowfocus --sync "$window"
xdotool key F5
for _ in $(seq 50); do [[ $(state) == *_NET_WM_STATE_FULLSCREEN* ]] && break; sleep 0.1; done
[[ $(state) == *_NET_WM_STATE_FULLSCREEN* ]] || { echo "F5 did not go full screen: $(state)"; exit 1; }
xdotool key Escape
find_box
[ -n "$box" ] || { echo "no quit question that belongs to the game window"; exit 1; }
sleep 0.5
shot asking
[ "$(colours asking)" -gt 50 ] || { echo "the game is not shown behind the question"; exit 1; }
# Escape on the box answers "No".
xdotool windowfocus --sync "$box"
xdotool key Escape
for _ in $(seq 50); do xwininfo -id "$box" >/dev/null 2>&1 || break; sleep 0.1; done
sleep 1
now=$(state)
echo "after No: $now"
[[ $now == *"window state: Normal"* && $now == *_NET_WM_STATE_FULLSCREEN* && $now != *_NET_WM_STATE_HIDDEN* ]] ||
  { echo "the game left full screen after No"; exit 1; }
client_geometry
[ "$X" -eq 0 ] && [ "$Y" -eq 0 ] && [ "$W" -eq 800 ] && [ "$H" -eq 600 ] ||
  { echo "the game does not cover the screen: ${W}x$H at $X,$Y"; exit 1; }
shot after
n=$(colours after)
echo "after No: $n colours on the screen"
[ "$n" -gt 50 ] || { echo "the screen is blank after No"; exit 1; }
xdotool windowfocus --sync "$window"
quit_with_yes
