// INI text of any bytes: reading, writing and the text round trip, and the
// slot machine's history read from it, counted on and written back.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/IniFile.h"
#include "platform/Stream.h"
#include "slot/SlotHistory.h"

namespace {

// Config.dat is a few hundred lines at most; longer texts only repeat them.
constexpr size_t kMaxInput = 8192;

// The history's seventy keys make a run slow: only for texts that name it.
bool NamesHistory(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size), word = "history";
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         }) != text.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const bool withHistory = NamesHistory(data, size);
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("pivana_fuzz_ini_" + std::to_string(getpid()) + ".dat")).string();
  WriteWholeFileAtomic(path, data, size);
  TvrkSlotHistory history;
  {
    TIniFile ini(path);
    (void)ini.ReadInteger("Window", "X", -1);
    (void)ini.ReadString("System", "Script", "data\\script.txt");
    (void)ini.ReadBool("Vibration", "Enable", true);
    ini.WriteInteger("History", "ST31", -1);
    ini.WriteString("Window", "X", "12");
    if (ini.ReadInteger("Window", "X", 0) != 12 || ini.ReadInteger("History", "st31", 0) != -1) __builtin_trap();
    if (withHistory) {
      TvrkSlotIniStore store(ini);
      LoadSlotHistory(history, store);
      (void)history.AverageInterval();
      for (int game = 0; game < 6; ++game) history.CountGame(game % 3 == 1, game == 1);
      (void)history.AverageInterval();
      SaveSlotHistory(history, store);
    }
    ini.UpdateFile();
  }
  TIniFile again(path);
  if (again.ReadInteger("window", "x", 0) != 12) __builtin_trap();
  if (!withHistory) {
    std::remove(path.c_str());
    return 0;
  }
  // What was written reads back: intervals in place, the days one further on.
  TvrkSlotIniStore store(again);
  TvrkSlotHistory back;
  LoadSlotHistory(back, store);
  for (int i = 0; i < TvrkSlotHistory::kIntervals; ++i)
    if (back.Interval(i) != history.Interval(i) || (i > 0 && back.IntervalBig(i) != history.IntervalBig(i)))
      __builtin_trap();
  for (int d = 1; d < TvrkSlotHistory::kDays; ++d)
    if (back.BigCount(d) != history.BigCount(d - 1) || back.RegCount(d) != history.RegCount(d - 1)) __builtin_trap();
  std::remove(path.c_str());
  return 0;
}
