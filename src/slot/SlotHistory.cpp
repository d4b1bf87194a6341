/*
 * Counts games, bonus intervals and a bonus's net medals, and moves the record to and from a key
 * store. CountGame drives the interval list: it compares its argument with LastInBonus from the
 * preceding call, so it has to see the games in the order they are played. Saving and loading are
 * deliberately not mirror images: day n - 1 is saved under number n and number n is loaded into
 * day n, so one save followed by one load ages the day counts by one run.
 */
#include "slot/SlotHistory.h"

#include <cstdint>

#include "platform/IniFile.h"

namespace {
bool DayOk(int32_t d) { return d >= 0 && d < TvrkSlotHistory::kDays; }
bool IntervalOk(int32_t i) { return i >= 0 && i < TvrkSlotHistory::kIntervals; }
const char* const kSection = "History";
}  // namespace

uint16_t TvrkSlotHistory::BigCount(int32_t day) const { return DayOk(day) ? BigCounts[day] : 0; }
uint16_t TvrkSlotHistory::RegCount(int32_t day) const { return DayOk(day) ? RegCounts[day] : 0; }
void TvrkSlotHistory::SetBigCount(int32_t day, uint16_t count) {
  if (DayOk(day)) BigCounts[day] = count;
}
void TvrkSlotHistory::SetRegCount(int32_t day, uint16_t count) {
  if (DayOk(day)) RegCounts[day] = count;
}
int32_t TvrkSlotHistory::Interval(int32_t i) const { return IntervalOk(i) ? Intervals[i] : 0; }
void TvrkSlotHistory::SetInterval(int32_t i, int32_t games) {
  if (IntervalOk(i)) Intervals[i] = games;
}
bool TvrkSlotHistory::IntervalBig(int32_t i) const { return IntervalOk(i) && IntervalBigs[i]; }
void TvrkSlotHistory::SetIntervalBig(int32_t i, bool flag) {
  if (IntervalOk(i)) IntervalBigs[i] = flag;
}

// The interval closes on the first normal game after a bonus, not when the bonus starts. That game
// has already been added to slot 0, so it is taken off again and opens the new interval. With 120
// games in slot 0, it makes 121, goes back to 120, moves to slot 1, and slot 0 restarts at 1.
void TvrkSlotHistory::CountGame(bool bonusGame, bool bigGame) {
  if (Games < INT32_MAX) ++Games;
  if (!bonusGame && Intervals[0] < INT32_MAX) ++Intervals[0];
  if (bigGame) IntervalBigs[0] = true;
  if (bonusGame == LastInBonus) return;
  LastInBonus = bonusGame;
  if (bonusGame) return;
  if (Intervals[0] > INT32_MIN) --Intervals[0];
  // Runs from the top down so that each slot is copied before it is overwritten; the oldest
  // interval drops out.
  for (int i = kIntervals - 1; i > 0; --i) {
    Intervals[i] = Intervals[i - 1];
    IntervalBigs[i] = IntervalBigs[i - 1];
  }
  Intervals[0] = 1;
  IntervalBigs[0] = false;
}

void TvrkSlotHistory::AddPayout(uint16_t n, bool inBonus) {
  if (!inBonus) {
    BonusNet = 0;
    return;
  }
  BonusNet = static_cast<uint16_t>(BonusNet + n);
  if (BonusNet > BonusNetMax) BonusNetMax = BonusNet;
}

// A bet larger than the net resets it to 0, which keeps the unsigned subtraction from wrapping.
// BonusNetMax keeps its peak.
void TvrkSlotHistory::SubBet(uint16_t n, bool inBonus) {
  if (inBonus && BonusNet >= n)
    BonusNet = static_cast<uint16_t>(BonusNet - n);
  else
    BonusNet = 0;
}

// Averages the finished intervals, and takes in the running one only if it is longer than that
// average. With 100 and 200 finished and 180 running, 150 becomes 480 / 3 = 160; with 120 running
// it stays 150.
uint16_t TvrkSlotHistory::AverageInterval() const {
  int64_t sum = 0;
  int32_t n = 0;
  for (int i = 1; i < kIntervals && Intervals[i] > 0; ++i) {
    sum += Intervals[i];
    ++n;
  }
  if (n == 0) return 999;
  const uint16_t a = static_cast<uint16_t>(sum / n);
  if (a < Intervals[0]) return static_cast<uint16_t>((sum + Intervals[0]) / (n + 1));
  return a;
}

void LoadSlotHistory(TvrkSlotHistory& h, TvrkSlotHistoryStore& store) {
  h.SetBigCount(0, 0);
  h.SetRegCount(0, 0);
  for (int n = 1; n <= 6; ++n) {
    const std::string d = std::to_string(n);
    h.SetBigCount(n, static_cast<uint16_t>(store.ReadInteger(kSection, "BB" + d, 0)));
    h.SetRegCount(n, static_cast<uint16_t>(store.ReadInteger(kSection, "RB" + d, 0)));
  }
  h.SetInterval(0, store.ReadInteger(kSection, "ST0", 0));
  for (int n = 1; n < TvrkSlotHistory::kIntervals; ++n) {
    const std::string d = std::to_string(n);
    // The default of -1 marks an unused slot and ends the scan in AverageInterval.
    h.SetInterval(n, store.ReadInteger(kSection, "ST" + d, -1));
    h.SetIntervalBig(n, store.ReadInteger(kSection, "STBB" + d, 0) == 1);
  }
}

void SaveSlotHistory(const TvrkSlotHistory& h, TvrkSlotHistoryStore& store) {
  store.WriteInteger(kSection, "GameCount", h.Games);
  store.WriteInteger(kSection, "BonusPayMax", h.BonusNetMax);
  for (int n = 1; n <= 6; ++n) {
    const std::string d = std::to_string(n);
    store.WriteInteger(kSection, "BB" + d, h.BigCount(n - 1));
    store.WriteInteger(kSection, "RB" + d, h.RegCount(n - 1));
  }
  for (int n = 0; n < TvrkSlotHistory::kIntervals; ++n) {
    const std::string d = std::to_string(n);
    store.WriteInteger(kSection, "ST" + d, h.Interval(n));
    store.WriteInteger(kSection, "STBB" + d, h.IntervalBig(n) ? 1 : 0);
  }
}

int32_t TvrkSlotIniStore::ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) {
  return ini_.ReadInteger(section, key, defaultValue);
}

void TvrkSlotIniStore::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  ini_.WriteInteger(section, key, value);
}
