#!/usr/bin/env bash
# The real program in a real window: starts on the sample game under Xvfb
# where Config.dat puts it, shows the title, reacts to a click on the start
# point, turns the reels for the Enter key, returns to the title through the
# end-of-game point, shows the quiz board's Japanese text, and ends with
# exit code 0 and Config.dat written after Escape and a Yes.
#   windowed_run.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib/xsession.sh"
xsession_init "$1"
need_tools Xvfb xdotool xwininfo import convert compare
cp -r "$game_src" "$work/game"
# The window at the origin of the 800x600 screen, so that all of it is on screen.
printf '[Window]\r\nX=0\r\nY=0\r\n[Network]\r\nCheck1=http://127.0.0.1:1/\r\nCheck2=http://127.0.0.1:1/\r\n' >"$work/game/Config.dat"

start_x 800x600
start_game "$work/game"
find_game_window

differs() { local d; d=$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true); echo "${d%% *}"; }
# The colour of one pixel, as #RRGGBB.
pixel() { convert "$work/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- | awk 'NR == 2 {print $3}'; }
# A grey pixel of the cabinet's END button, which only the slot screen has.
end_x=710 end_y=50 end_grey="#3C3C3C"
# Pixels that differ inside a rectangle (W x H + X + Y).
differs_in() {
  convert "$work/$1.png" -crop "$3" +repage "$work/$1.crop.png"
  convert "$work/$2.png" -crop "$3" +repage "$work/$2.crop.png"
  differs "$1.crop" "$2.crop"
}

# The start-up moves the window and gives it the back buffer's size.
for _ in $(seq 100); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$X" -eq 0 ] && [ "$Y" -eq 0 ] && [ "$WIDTH" -eq 800 ] && [ "$HEIGHT" -eq 600 ] && break
  sleep 0.1
done
[ "$X" -eq 0 ] && [ "$Y" -eq 0 ] && [ "$WIDTH" -eq 800 ] && [ "$HEIGHT" -eq 600 ] ||
  { echo "window at $X,$Y size ${WIDTH}x$HEIGHT, not 800x600 where Config.dat put it"; exit 1; }
# The title once its fade-in is over.
n=0
for _ in $(seq 30); do
  sleep 0.5
  shot title
  n=$(colours title)
  [ "$n" -gt 50 ] && break
done
sleep 1
shot title
n=$(colours title)
echo "title: $n colours"
[ "$n" -gt 50 ] || { echo "the title screen looks blank"; exit 1; }
title_pixel=$(pixel title $end_x $end_y)

click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }
# The start point: the loading screen, then the slot machine.
click 400 430
for _ in $(seq 60); do
  sleep 0.5
  shot slot
  [ "$(pixel slot $end_x $end_y)" = "$end_grey" ] && break
done
[ "$(pixel slot $end_x $end_y)" = "$end_grey" ] || { echo "the slot screen did not come"; exit 1; }
changed=$(differs title slot)
echo "pixels changed by the start click: $changed"
[ "$changed" -gt 100000 ] || { echo "the start click changed nothing"; exit 1; }

# A few games with the Enter key (one click: bet, lever, stops). A loaded
# machine may run a sanitized build slowly: a few more presses until the
# reels show it.
for _ in $(seq 12); do xdotool key --delay 0 Return; sleep 0.3; done
for _ in $(seq 20); do
  shot played
  changed=$(differs_in slot played 320x240+240+150)
  [ "$changed" -gt 5000 ] && break
  xdotool key --delay 0 Return; sleep 0.5
done
echo "pixels of the reels changed by playing: $changed"
[ "$changed" -gt 5000 ] || { echo "the reels did not turn"; exit 1; }

# Back to the title through the end-of-game point.
click 740 40
for _ in $(seq 60); do
  sleep 0.5
  shot back
  [ "$(pixel back $end_x $end_y)" = "$title_pixel" ] && break
done
sleep 0.5
shot back
back=$(differs title back)
echo "pixels differing from the first title: $back"
[ "$back" -lt 60000 ] || { echo "the title did not come back"; exit 1; }

# The quiz: a question in white Japanese text on the board, another after an answer.
board=720x270+40+96
white_in() {
  convert "$work/$1.png" -crop "$2" +repage -fill black +opaque "#FFFFFF" -format "%[fx:int(mean*w*h)]" info:
}
click 160 510
sleep 1.5
click 305 548
sleep 1.5
shot question1
n=$(white_in question1 $board)
echo "white text pixels on the quiz board: $n"
[ "$n" -gt 400 ] || { echo "no question on the quiz board"; exit 1; }
click 300 520
sleep 2.5
shot question2
changed=$(differs_in question1 question2 $board)
echo "board pixels changed by the next question: $changed"
[ "$changed" -gt 400 ] || { echo "the next question did not come"; exit 1; }
[ "$(white_in question2 $board)" -gt 400 ] || { echo "no text on the second question"; exit 1; }
click 720 562
sleep 1.5

# Escape asks "終了しますか?" in a message box of its own; Return on it answers Yes.
xdotool mousemove $((X + 400)) $((Y + 300))
xdotool key Escape
box=""
for _ in $(seq 50); do
  box=$(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}' | while read -r id; do
    [ "$((id))" -ne "$window" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id"
  done | head -n1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || { echo "no confirmation box"; exit 1; }
xdotool windowfocus --sync "$box"
xdotool key Return

wait_game_exit
echo "exit code $rc"
[ "$rc" -eq 0 ] || { cat "$work/game.log"; exit 1; }
# The history of the slot game and the settings of the shutdown.
config=$(tr -d '\r' <"$work/game/Config.dat")
echo "$config" | grep -q '^GameCount=[1-9]' || { echo "no history in Config.dat"; echo "$config"; exit 1; }
echo "$config" | grep -q '^\[Vibration\]' || { echo "no settings in Config.dat"; echo "$config"; exit 1; }
