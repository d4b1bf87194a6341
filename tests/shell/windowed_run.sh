#!/usr/bin/env bash
# The real program in a real window: starts on the sample game under Xvfb
# where Config.dat puts it, shows the title, reacts to a click on the start
# point, turns the reels for the Enter key, returns to the title through the
# end-of-game point, shows the quiz board's Japanese text, the theatre's
# moving scenes and the adjusted display of the settings, and ends with exit
# code 0 and Config.dat written after Escape and a Yes.
#   windowed_run.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib/xsession.sh"
xsession_init "$1"
need_tools Xvfb xdotool xwininfo import convert compare
copy_game "$work/game"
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

# Repeats a check every 0.2 s until it holds, for up to 30 s.
eventually() {
  for _ in $(seq 150); do "$@" && return 0; sleep 0.2; done
  return 1
}
# at_least WHAT VALUE MIN FAILURE: prints the value; fails when it is not above MIN.
at_least() {
  echo "$1: $2"
  [ "$2" -gt "$3" ] || { echo "$4"; exit 1; }
}
# Whether a new screenshot's pixel at (X, Y) is COLOUR, or is no longer it.
has_colour() { shot now; [ "$(pixel now "$1" "$2")" = "$3" ]; }
left_colour() { shot now; [ "$(pixel now "$1" "$2")" != "$3" ]; }
# COLOUR (#RRGGBB) with N added to each channel, at most 255.
brighter() {
  local c=$1 out="#" v
  for i in 1 3 5; do
    v=$((16#${c:$i:2} + $2))
    out+=$(printf '%02X' $((v > 255 ? 255 : v)))
  done
  echo "$out"
}

# The quiz: a question in white Japanese text on the board, another after an answer.
board=720x270+40+96
white_in() {
  convert "$work/$1.png" -crop "$2" +repage -fill black +opaque "#FFFFFF" -format "%[fx:int(mean*w*h)]" info:
}
shown() { shot "$1"; [ "$(white_in "$1" $board)" -gt 400 ]; }
# A question other than the first, without the answer's mark over it (a red
# ring, or a blue cross through the mark's middle); the answer buttons are
# back then.
next_shown() { shown question2 && [ "$(differs_in question1 question2 $board)" -gt 400 ] &&
  [ "$(pixel question2 400 151)" != "#F02832" ] && [ "$(pixel question2 400 230)" != "#285AF0" ]; }
# The start button's face on the rules page.
click 160 510
eventually has_colour 230 565 "#28AA50" || { echo "no quiz rules"; exit 1; }
click 305 548
eventually shown question1 || { echo "no question on the quiz board"; exit 1; }
at_least "white text pixels on the quiz board" "$(white_in question1 $board)" 400 "no question on the quiz board"
click 300 520
sleep 1
eventually next_shown || { echo "the next question did not come"; exit 1; }
at_least "board pixels changed by the next question" "$(differs_in question1 question2 $board)" 400 \
  "the next question did not come"
click 720 562
eventually has_colour 305 110 "$(pixel title 305 110)" || { echo "the quiz did not end"; exit 1; }

# The theatre: the viewer's scene moves on the screen (inside the theatre's
# gold frame), another scene's button changes it, the quality switch its strip.
theatre=640x480+8+8
click 160 430
eventually has_colour 5 5 "#C8A03C" || { echo "no theatre"; exit 1; }
sleep 0.5
shot theatre1
sleep 0.5
shot theatre2
at_least "colours of the theatre" "$(colours theatre2)" 50 "the theatre looks blank"
at_least "screen pixels changed by the playing scene" "$(differs_in theatre1 theatre2 $theatre)" 1000 \
  "the theatre's scene does not move"
click 681 160
sleep 1
shot theatre3
at_least "screen pixels changed by another scene" "$(differs_in theatre2 theatre3 $theatre)" 50000 \
  "the scene button changed nothing"
click 728 318
sleep 0.5
shot theatre4
at_least "pixels of the quality strip changed by the switch" "$(differs_in theatre3 theatre4 136x28+660+342)" 50 \
  "the quality switch changed nothing"
click 728 462
eventually has_colour 305 110 "$(pixel title 305 110)" || { echo "the theatre did not end"; exit 1; }

# The settings: the brightness slider dragged to the right and the adjusted
# display switched on brighten the whole window, the title too. The
# vibration page shows its lit lamp of type 0 (vibration is on at start).
click 640 430
eventually has_colour 269 204 "#50FF78" || { echo "no settings"; exit 1; }
click 305 110
track() { shot picture; [ "$(pixel picture 320 190)" = "#C8C8D2" ]; }
eventually track || { echo "no picture page"; exit 1; }
xdotool mousemove $((X + 470)) $((Y + 190)) mousedown 1
for x in 500 540 580 600; do xdotool mousemove $((X + x)) $((Y + 190)); sleep 0.05; done
xdotool mouseup 1
click 150 394
brightened() { shot adjusted; [ "$(differs picture adjusted)" -gt 200000 ]; }
eventually brightened || { echo "the adjusted display does not show"; exit 1; }
at_least "pixels changed by the picture adjust" "$(differs picture adjusted)" 200000 "the adjusted display does not show"
click 690 554
eventually has_colour 305 110 "$(brighter "$(pixel title 305 110)" 93)" || { echo "no adjusted title"; exit 1; }
shot adjusted_title
at_least "pixels of the title changed by the adjustment" "$(differs title adjusted_title)" 200000 \
  "the title is not shown adjusted"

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
