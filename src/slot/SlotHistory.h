// The medal box and the player's record across runs of the machine: games,
// BB and RB counts of this run and the six before it, the game counts of the
// current and last 31 bonus intervals with their big-bonus flags, and the net
// medals of the running bonus. Loaded from and saved to the section
// "History" of "Config.dat" through TvrkSlotHistoryStore, which the shell
// implements on its INI file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TvrkSlotHistory {
 public:
  static constexpr int kDays = 7;
  static constexpr int kIntervals = 32;

  // Accessors; out-of-range days or intervals read 0 (or false) and write nothing.
  uint16_t BigCount(int32_t day) const;
  uint16_t RegCount(int32_t day) const;
  void SetBigCount(int32_t day, uint16_t count);
  void SetRegCount(int32_t day, uint16_t count);
  int32_t Interval(int32_t i) const;
  void SetInterval(int32_t i, int32_t games);
  bool IntervalBig(int32_t i) const;
  void SetIntervalBig(int32_t i, bool flag);

  void CountGame(bool bonusGame, bool bigGame);
  void AddPayout(uint16_t n, bool inBonus);
  void SubBet(uint16_t n, bool inBonus);
  void IncBig() { ++BigCounts[0]; }
  void IncReg() { ++RegCounts[0]; }
  uint16_t AverageInterval() const;

  bool LastInBonus = false;
  std::array<uint16_t, kDays> BigCounts{};
  std::array<uint16_t, kDays> RegCounts{};
  int32_t Games = 0;
  uint16_t BonusNet = 0;
  uint16_t BonusNetMax = 0;
  uint32_t Money = 0;
  uint32_t Medals = 0;
  std::array<int32_t, kIntervals> Intervals{};
  std::array<bool, kIntervals> IntervalBigs{};
};

// Integer keys of one INI section, as the configuration file offers them.
class TvrkSlotHistoryStore {
 public:
  virtual ~TvrkSlotHistoryStore() = default;
  // The value of Key in Section, or Default when missing or no integer.
  virtual int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) = 0;
  virtual void WriteInteger(const std::string& section, const std::string& key, int32_t value) = 0;
};

class TIniFile;

// The store on the configuration file: the shell's "Config.dat".
class TvrkSlotIniStore : public TvrkSlotHistoryStore {
 public:
  explicit TvrkSlotIniStore(TIniFile& ini) : ini_(ini) {}
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) override;
  void WriteInteger(const std::string& section, const std::string& key, int32_t value) override;

 private:
  TIniFile& ini_;
};

// Reads the history keys at a machine's start: day 0 zeroed, days 1..6 from
// BB1..BB6 and RB1..RB6, intervals from ST0..ST31, big flags from STBB1..STBB31.
void LoadSlotHistory(TvrkSlotHistory& history, TvrkSlotHistoryStore& store);
// Writes GameCount, BonusPayMax, BB1..BB6 and RB1..RB6 (days 0..5), ST0..ST31 and STBB0..STBB31.
void SaveSlotHistory(const TvrkSlotHistory& history, TvrkSlotHistoryStore& store);
