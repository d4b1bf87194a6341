// The play history and its keys in the section "History".
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <unistd.h>

#include "platform/IniFile.h"

#include "slot/SlotHistory.h"

namespace {

// Checks the play history: average interval, games closing intervals, bonus net, index bounds, and
// how stored counts age. Tests plant keys in the map store, run LoadSlotHistory, change the
// history, run SaveSlotHistory and look at the values and the order of writes. Ageing comes from
// the pair: a load takes day counts under their own number, a save writes them one number higher.
// The last test takes the same path through a TIniFile on disk.
class TMapStore : public TvrkSlotHistoryStore {
 public:
  std::map<std::string, int32_t> keys;  // "Section/Key"
  std::vector<std::string> order;
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) override {
    auto it = keys.find(section + "/" + key);
    return it == keys.end() ? defaultValue : it->second;
  }
  void WriteInteger(const std::string& section, const std::string& key, int32_t value) override {
    keys[section + "/" + key] = value;
    // Each write appends, even for a key already present, so the size of order counts writes and
    // not distinct keys.
    order.push_back(key);
  }
};

TEST(SlotHistory, FreshHistoryFromAnEmptyFile) {
  TMapStore store;
  TvrkSlotHistory h;
  LoadSlotHistory(h, store);
  EXPECT_EQ(h.Interval(0), 0);
  for (int i = 1; i < 32; ++i) EXPECT_EQ(h.Interval(i), -1);
  for (int d = 0; d < 7; ++d) EXPECT_EQ(h.BigCount(d), 0);
  // Slot 0 is the running interval and makes no average alone; with no finished interval the
  // result is 999.
  EXPECT_EQ(h.AverageInterval(), 999);
}

TEST(SlotHistory, AverageInterval) {
  struct Case {
    std::vector<int32_t> finished;
    int32_t current;
    uint16_t average;
  };
  // The running interval joins the mean just when it exceeds it: 150 against 200 is left out,
  // while 250 gives 850 / 4 = 212, rounded down.
  const Case cases[] = {
      {{100, 200, 300}, 150, 200},
      {{100, 200, 300}, 250, 212},  // the current one is longer: (600 + 250) div 4
      {{100, 0, 300}, 0, 100},      // 0 ends the list
      {{}, 5000, 999},
      {{7}, 7, 7},
  };
  for (const Case& c : cases) {
    TvrkSlotHistory h;
    h.Intervals.fill(-1);
    h.SetInterval(0, c.current);
    for (size_t i = 0; i < c.finished.size(); ++i) h.SetInterval(static_cast<int32_t>(i + 1), c.finished[i]);
    EXPECT_EQ(h.AverageInterval(), c.average) << c.current;
  }
}

TEST(SlotHistory, IntervalsCloseAtTheFirstNormalGameAfterABonus) {
  TvrkSlotHistory h;
  for (int i = 0; i < 5; ++i) h.CountGame(false, false);
  // Bonus games leave the open interval at 5. The big flag comes with the first 30 games and must
  // stick through the last 10.
  for (int i = 0; i < 40; ++i) h.CountGame(true, i < 30);
  h.CountGame(false, false);
  EXPECT_EQ(h.Interval(1), 5);
  EXPECT_TRUE(h.IntervalBig(1));
  EXPECT_EQ(h.Interval(0), 1);
  EXPECT_FALSE(h.IntervalBig(0));
  EXPECT_EQ(h.Games, 46);
  // A regular bonus: no big flag.
  for (int i = 0; i < 12; ++i) h.CountGame(true, false);
  h.CountGame(false, false);
  EXPECT_EQ(h.Interval(1), 1);
  EXPECT_FALSE(h.IntervalBig(1));
  EXPECT_EQ(h.Interval(2), 5);
  EXPECT_TRUE(h.IntervalBig(2));
}

TEST(SlotHistory, BonusNet) {
  TvrkSlotHistory h;
  // The net starts at 0 and a bet cannot push it below, so it does not become -1 here.
  h.SubBet(1, true);
  EXPECT_EQ(h.BonusNet, 0);
  for (int i = 0; i < 15; ++i) h.AddPayout(1, true);
  EXPECT_EQ(h.BonusNet, 15);
  EXPECT_EQ(h.BonusNetMax, 15);
  h.SubBet(1, true);
  EXPECT_EQ(h.BonusNet, 14);
  EXPECT_EQ(h.BonusNetMax, 15);
  // A bet outside a bonus clears the net, here from 14.
  h.SubBet(1, false);
  EXPECT_EQ(h.BonusNet, 0);
  h.AddPayout(1, true);
  h.AddPayout(1, false);
  EXPECT_EQ(h.BonusNet, 0);
}

TEST(SlotHistory, AccessorsIgnoreIndicesOutsideTheTables) {
  TvrkSlotHistory h;
  // Day tables hold 0 to 6 and intervals 0 to 31; a write outside is dropped and a read outside
  // gives 0 or false.
  h.SetBigCount(7, 3);
  h.SetRegCount(-1, 3);
  h.SetInterval(32, 9);
  h.SetIntervalBig(-1, true);
  EXPECT_EQ(h.BigCount(7), 0);
  EXPECT_EQ(h.Interval(32), 0);
  EXPECT_FALSE(h.IntervalBig(99));
  h.IncBig();
  h.IncReg();
  h.IncReg();
  EXPECT_EQ(h.BigCount(0), 1);
  EXPECT_EQ(h.RegCount(0), 2);
}

TEST(SlotHistory, KeysMoveOneDayOlderAtEveryRun) {
  TMapStore store;
  store.keys["History/BB1"] = 4;
  store.keys["History/RB6"] = 70000;  // 16 bits survive
  store.keys["History/ST0"] = 12;
  store.keys["History/ST3"] = 250;
  store.keys["History/STBB0"] = 1;
  store.keys["History/STBB3"] = 1;
  // A flag is set just for the value 1; this 2 loads as false.
  store.keys["History/STBB4"] = 2;
  TvrkSlotHistory h;
  h.SetBigCount(0, 9);
  LoadSlotHistory(h, store);
  EXPECT_EQ(h.BigCount(0), 0);
  EXPECT_EQ(h.BigCount(1), 4);
  EXPECT_EQ(h.RegCount(6), 70000 & 0xFFFF);
  EXPECT_EQ(h.Interval(0), 12);
  EXPECT_EQ(h.Interval(3), 250);
  EXPECT_FALSE(h.IntervalBig(0));
  EXPECT_TRUE(h.IntervalBig(3));
  EXPECT_FALSE(h.IntervalBig(4));
  h.Games = 77;
  h.BonusNetMax = 321;
  h.IncReg();
  SaveSlotHistory(h, store);
  EXPECT_EQ(store.order.front(), "GameCount");
  EXPECT_EQ(store.order[1], "BonusPayMax");
  EXPECT_EQ(store.order[2], "BB1");
  EXPECT_EQ(store.order[3], "RB1");
  // Two single keys, BB and RB for six days, ST and STBB for 32 slots: 78 writes. Day 6 has no
  // older key and drops out.
  EXPECT_EQ(store.order.size(), 2u + 12u + 64u);
  EXPECT_EQ(store.keys["History/GameCount"], 77);
  EXPECT_EQ(store.keys["History/BonusPayMax"], 321);
  EXPECT_EQ(store.keys["History/BB1"], 0);
  EXPECT_EQ(store.keys["History/BB2"], 4);
  EXPECT_EQ(store.keys["History/RB1"], 1);
  EXPECT_EQ(store.keys["History/STBB0"], 0);
  EXPECT_EQ(store.keys["History/STBB3"], 1);
  EXPECT_EQ(store.keys["History/ST31"], -1);
  // A second run without games moves the 4 one day older again.
  TvrkSlotHistory next;
  LoadSlotHistory(next, store);
  SaveSlotHistory(next, store);
  EXPECT_EQ(store.keys["History/BB3"], 4);
  EXPECT_EQ(store.keys["History/BB1"], 0);
}

TEST(SlotHistory, RoundTripThroughTheConfigurationFile) {
  // One file per process: other builds may run this test at the same time.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("slot_history_test_" + std::to_string(::getpid()) + "_Config.dat");
  std::filesystem::remove(path);
  TvrkSlotHistory h;
  h.Intervals.fill(-1);
  h.SetInterval(0, 33);
  h.SetInterval(1, 120);
  h.SetIntervalBig(1, true);
  h.IncBig();
  h.Games = 5;
  {
    TIniFile ini(path.string());
    TvrkSlotIniStore store(ini);
    SaveSlotHistory(h, store);
    ini.UpdateFile();
  }
  // The first file object is gone by now, so the values checked below can come only from the disk.
  TIniFile ini(path.string());
  // Names are found without regard to case; the save writes History and GameCount.
  EXPECT_EQ(ini.ReadInteger("history", "gamecount", 0), 5);
  TvrkSlotIniStore store(ini);
  TvrkSlotHistory back;
  LoadSlotHistory(back, store);
  EXPECT_EQ(back.Interval(0), 33);
  EXPECT_EQ(back.Interval(1), 120);
  EXPECT_TRUE(back.IntervalBig(1));
  EXPECT_EQ(back.Interval(2), -1);
  // The bonus of day 0 was saved under BB1, so it comes back as day 1.
  EXPECT_EQ(back.BigCount(1), 1);
  EXPECT_EQ(back.BigCount(0), 0);
  std::filesystem::remove(path);
}

}  // namespace
