// The window of a presenting benchmark case, by its first argument: SDL's
// dummy one (0), or a real X window (1: needs DISPLAY, scripts/run-bench
// runs under Xvfb).
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

// Chooses SDL's video driver for the window made next; false (and the case
// skipped) when a real window is asked for and no display is there.
inline bool UseVideoDriver(benchmark::State& state) {
  const bool real = state.range(0) != 0;
  if (real && !std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (scripts/run-bench runs under Xvfb)");
    return false;
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, real ? "x11" : "dummy", SDL_HINT_OVERRIDE);
  state.SetLabel(real ? "x11" : "dummy");
  return true;
}
