#!/usr/bin/env bash
# The real program on damaged copies of the sample game, headless (under the
# dummy video driver a message box is written to standard error): a
# "Config.dat" it cannot read is told and left as it was, "CONFIG.DAT" is
# found and written back, and a cut movie, a picture with an absurd header
# and a script saved as UTF-8 are each told with the file they are in.
#   damaged_game.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib/xsession.sh"
xsession_init "$1"
# Opened to others: one case plays as another user.
chmod 755 "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PIVANA_FRAMES=30

copy() { copy_game "$work/$1"; }
# Runs the program on a copy; its exit code and standard error are kept.
play() {
  local name=$1
  shift
  set +e
  "$@" "$program" "$work/$name" >"$work/$name.log" 2>&1
  echo $? >"$work/$name.rc"
  set -e
}
told() {
  grep -qF -- "$2" "$work/$1.log" || { echo "$1: not told: $2"; cat "$work/$1.log"; exit 1; }
}
# The native path of a media item of the sample's list, by its name.
item_file() {
  local rel
  rel=$(iconv -f CP932 -t UTF-8 "$game_src/data/datalist.txt" | tr -d '\r' |
    awk -F, -v name="$1" '$2 == name {print $3; exit}' | tr '\\' '/')
  [ -n "$rel" ] || { echo "the sample game has no item $1" >&2; exit 1; }
  echo "data/$rel"
}

# A Config.dat left unreadable by a run with other rights (root reads every
# file, so a root run plays as "nobody"): told with the system's reason, the
# game plays on, and the file is never written over.
copy unreadable
printf '[Window]\r\nX=0\r\nY=0\r\n[History]\r\nGameCount=812\r\nBB1=4\r\n' >"$work/unreadable/Config.dat"
chmod -R a+rX "$work/unreadable"
chmod 777 "$work/unreadable"
chmod 000 "$work/unreadable/Config.dat"
before=$(cksum <"$work/unreadable/Config.dat")
as_other=()
[ "$(id -u)" -eq 0 ] && as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
play unreadable "${as_other[@]}"
told unreadable "$work/unreadable/Config.dat を開けません (Permission denied)"
told unreadable "設定とプレイ記録は保存されません"
[ "$(cat "$work/unreadable.rc")" -eq 0 ] || { echo "unreadable: the game did not play on"; exit 1; }
chmod 644 "$work/unreadable/Config.dat"
[ "$(cksum <"$work/unreadable/Config.dat")" = "$before" ] || { echo "unreadable: Config.dat was written over"; exit 1; }
[ ! -e "$work/unreadable/Config.dat.tmp" ] || { echo "unreadable: a temporary file was left"; exit 1; }
echo "unreadable Config.dat: told, kept"

# A folder from Windows: the file is found whatever its case, read (a
# quality of 7 comes back clamped to 2) and written back there.
copy upper
printf '[Movie]\r\nQuality=7\r\n[History]\r\nGameCount=812\r\n' >"$work/upper/CONFIG.DAT"
play upper
[ "$(cat "$work/upper.rc")" -eq 0 ] || { echo "upper: exit code $(cat "$work/upper.rc")"; cat "$work/upper.log"; exit 1; }
[ ! -e "$work/upper/Config.dat" ] || { echo "upper: a second Config.dat was made"; exit 1; }
tr -d '\r' <"$work/upper/CONFIG.DAT" | grep -qx 'Quality=2' || { echo "upper: CONFIG.DAT not read"; exit 1; }
tr -d '\r' <"$work/upper/CONFIG.DAT" | grep -qx 'GameCount=812' || { echo "upper: history lost"; exit 1; }
echo "CONFIG.DAT: read and written back"

# The title's movie cut in half, and its click map with a header of 2 GB.
copy movie
movie=$(item_file オープニング)
size=$(stat -c %s "$work/movie/$movie")
truncate -s $((size / 2)) "$work/movie/$movie"
play movie
told movie "$work/movie/$movie: Rixイメージが途中で終わっています"
copy picture
picture=$(item_file タイトルマップ)
picture=${picture%.*}.bmp
printf 'BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\xff\xff\xff\x7f' >"$work/picture/$picture"
head -c 40 /dev/zero >>"$work/picture/$picture"
play picture
told picture "$work/picture/$picture: ビットマップ イメージは有効ではありません"
echo "damaged media: named"

# The script saved as UTF-8.
copy utf8
iconv -f CP932 -t UTF-8 "$game_src/data/script.txt" >"$work/utf8/data/script.txt"
play utf8
told utf8 "$work/utf8/data/script.txt はUTF-8で保存されています"
told utf8 "Shift-JIS"
echo "UTF-8 script: refused with how to save it"
