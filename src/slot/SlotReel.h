// The reels object of the slot machine: three reels of 21 symbols, five pay
// lines, the table of winning combinations and the state of one game from
// bet to judge. Owned by TvrkSlotSystem, which calls Update once a frame and
// hooks OnJudged and OnReach. The reels reach the display hub and the media
// data list only through the stage, and draw from the random generator given
// at creation. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Random.h"
#include "runtime/Fields.h"
#include "slot/SlotStage.h"
#include "slot/SlotTypes.h"

class TvrkSlotReel {
 public:
  TvrkSlotReel(TvrkSlotStage& stage, TRandom& random);
  TvrkSlotReel(const TvrkSlotReel&) = delete;
  TvrkSlotReel& operator=(const TvrkSlotReel&) = delete;

  // --- lookups (exact, case-sensitive) ---
  uint8_t SymbolIndex(const std::string& name) const;  // 255 when no symbol has that name
  static int32_t ReelIndex(const std::string& word);   // "左" "中" "右" -> 0..2, else -1
  static int32_t ModeIndex(const std::string& word);   // -1 when unknown
  static int32_t KindIndex(const std::string& word);   // -1 when unknown
  int32_t HandIndex(const std::string& name) const;

  // --- definition loaders; each takes the split line and raises EListError
  // or EConvertError at the first missing, malformed or out-of-range field,
  // keeping what it stored before it ---
  void LoadHand(const TFields& f);         // "役"
  void LoadStripImage(const TFields& f);   // "リール画像"
  void LoadStrip(const TFields& f);        // "リール配列"
  void LoadReelSprites(const TFields& f);  // "リール位置"
  void SetSpeed(uint16_t msPerRevolution); // "リール速度"

  // --- game operations ---
  void Update();
  bool Reset();
  bool BetOne();
  void CountSpinning(int32_t& spinning, int32_t& sliding) const;
  void DelayStart();
  TRBitmap* ReelBitmap(int32_t reel);
  void Layout();
  void UpdateWindow();
  void DoLog(const std::string& text) const;

  // Lever lottery.
  bool StartGame();
  void ClearFlags(bool keepCountdowns);
  void SetCountdown(int32_t value, int32_t kind);
  int32_t WonBonusKind() const;

  // Stop control.
  bool PushStop(int32_t reel);
  void AddSlip(int32_t d);
  bool CheckStop(int32_t reel, int32_t slipsLeft);

  // Symbol comparison of the judge: pattern 255 matches anything.
  static bool MatchSymbols(uint8_t a, uint8_t b, uint8_t c, uint8_t x, uint8_t y, uint8_t z);

  // --- state (read by the machine and the shell) ---
  bool HighProb = false;
  bool Flash = false;
  uint8_t State = vrkslot::kStateStopped;
  uint8_t PrevState = vrkslot::kStateStopped;
  uint8_t Mode = vrkslot::kModeNormal;
  uint8_t Setting = 5;
  uint8_t Bet = 0;
  uint8_t Payout = 0;
  uint16_t FrameCount = 0;
  int32_t AlignedKind = 0;
  int32_t AlignedHand = 0;
  int32_t AlignedLine = 0;
  int32_t LotteryHand = 0;
  int32_t BigCountdown = 0;
  int32_t StripImage = -1;
  std::array<std::string, vrkslot::kMaxSymbols> SymbolNames;
  uint16_t SymbolCount = 0;
  uint16_t CellW = 0;
  uint16_t CellH = 0;
  std::array<int32_t, vrkslot::kReels> StartDelay{};
  uint16_t FramesPerStep = 0;
  uint16_t FrameMs = 0;
  std::array<std::array<uint8_t, vrkslot::kStripLength>, vrkslot::kReels> Strip{};
  std::array<std::array<uint8_t, vrkslot::kLines>, vrkslot::kReels> Window{};
  std::array<TvrkSlotHand, vrkslot::kMaxHands> Hands;
  int32_t HandCount = 0;
  std::array<int32_t, vrkslot::kReels> Layers{-1, -1, -1};
  std::array<uint8_t, vrkslot::kReels> Pos{};
  std::array<uint8_t, vrkslot::kReels> SubStep{};
  std::array<bool, vrkslot::kReels> Spinning{};
  std::array<int32_t, vrkslot::kReels> Slip{};
  std::array<std::array<bool, 3>, vrkslot::kReels> WinLight{};
  bool BlinkPhase = false;
  bool BlinkChanged = false;
  std::array<std::array<bool, vrkslot::kCells>, vrkslot::kReels> LampA{};
  std::array<std::array<bool, vrkslot::kCells>, vrkslot::kReels> LampB{};
  std::array<int32_t, 3> StepOffset{};

  std::function<void()> OnJudged;
  std::function<void()> OnReach;
  std::function<void(const std::string&)> OnLog;

  // Symbol on pay line L of reel R for strip position P.
  uint8_t LineSymbol(int32_t reel, int32_t pos, int32_t line) const;

 private:
  bool IsCurrentMode(const TvrkSlotHand& h) const { return h.Mode == Mode; }
  int32_t LinesToProbe(bool rowsOnly) const;
  void LineSymbolsAhead(int32_t reel, std::array<std::array<uint8_t, vrkslot::kLines>, vrkslot::kReels>& w) const;
  int32_t CountWonMatches(const std::array<std::array<uint8_t, vrkslot::kLines>, vrkslot::kReels>& w,
                          std::string& name) const;
  void Judge();
  void CheckReach();
  void DrawReel(int32_t reel);

  TvrkSlotStage& stage_;
  TRandom& random_;
};
