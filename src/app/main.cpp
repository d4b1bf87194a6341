// pivana: the game program. Its folder (where "Config.dat", the data and the
// logs live) is the executable's, or the game folder given as the only
// argument. PIVANA_FRAMES=N closes it after N frames (headless runs).
#include <cstdlib>
#include <string>

#include "app/Program.h"

int main(int argc, char** argv) {
  TvrkSlotOptions options;
  options.AppDir = ProgramFolder(argc, argv);
  uint64_t frames = 0;
  if (const char* n = std::getenv("PIVANA_FRAMES"); n && *n) frames = std::strtoull(n, nullptr, 10);
  return RunProgram(std::move(options), frames);
}
