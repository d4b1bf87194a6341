#!/usr/bin/env bash
# The README's two commands. The game that scripts/run-game starts is the
# optimised build that scripts/run-tests makes and tests: the same tree,
# configured the same way, so a start after the tests builds nothing again;
# and the README sends the player to the Config.dat of the game folder it
# starts. Both scripts run on a copy of scripts/ against stand-ins for cmake
# and ctest that only record what they are asked (and a program that only
# says it was started).
#   run_scripts.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root" "$work/bin"
cp -r "$src/scripts" "$root/scripts"
printf '#!/usr/bin/env bash\nexit 0\n' >"$root/scripts/install-deps"
log=$work/calls
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
# A build leaves a program behind that tells it was started.
if [ "$1" = --build ]; then
  mkdir -p "$2"
  printf '#!/usr/bin/env bash\necho "started $0 $*" >>"%s"\n' "$CALLS" >"$2/pivana"
  chmod +x "$2/pivana"
fi
STUB
printf '#!/usr/bin/env bash\necho "ctest in $PWD" >>"$CALLS"\n' >"$work/bin/ctest"
chmod +x "$work/bin/cmake" "$work/bin/ctest"
export CALLS=$log PATH="$work/bin:$PATH"

"$root/scripts/run-tests" >/dev/null
tests_release=$(grep -e '^cmake -S' "$log" | grep -e '-DCMAKE_BUILD_TYPE=Release' || true)
[ "$(printf '%s\n' "$tests_release" | grep -c .)" -eq 1 ] ||
  { echo "run-tests did not configure one optimised tree:"; cat "$log"; exit 1; }
: >"$log"
"$root/scripts/run-game" >/dev/null
game_configure=$(grep -e '^cmake -S' "$log" || true)
[ "$game_configure" = "$tests_release" ] || {
  echo "run-game configures another optimised tree than run-tests:"
  echo "  run-tests: $tests_release"
  echo "  run-game:  $game_configure"
  exit 1
}
tree=$(printf '%s\n' "$tests_release" | sed -n 's/.* -B \([^ ]*\) .*/\1/p')
grep -qxF "started $tree/pivana $tree/sample-game" "$log" ||
  { echo "run-game did not start the program of $tree on its sample game:"; cat "$log"; exit 1; }
echo "one optimised tree: $tree"

# The sample game's folder, as the README names it from the repository.
config=${tree#"$root"/}/sample-game/Config.dat
grep -qF "$config" "$src/README.md" || { echo "the README does not say where the sample game's Config.dat is ($config)"; exit 1; }
if grep -qi "config.dat beside the program" "$src/README.md"; then
  echo "the README still sends the player beside the program"
  exit 1
fi
echo "the README names $config"
