# The optimised build that is played and tested: one tree, configured the
# same way by scripts/run-game and scripts/run-tests, so neither undoes the
# other's work. Sourced; sets release_build.
configure_release() {
  release_build="$1/build/rel"
  cmake -S "$1" -B "$release_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIVANA_BENCH=OFF
}
