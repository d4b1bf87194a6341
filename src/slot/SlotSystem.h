// The slot machine: created by the shell for "スロットシステム起動", defined
// by script lines through Command, set up by SetupComplete, stepped by Update
// once a frame, played through its buttons between frames, and freed by the
// shell at "スロットシステム停止", at game over (GameOver, read every frame)
// or at shutdown. It owns its reels, its play history and its work picture;
// it reaches the display hub and the media data list through the stage, draws
// from the random generator it was given, writes debug lines only to OnLog,
// and reports a malformed definition line to OnError (the shell shows the text
// in its standard error box). Main thread only.
//
// The shell's part, in order:
//   start:  TvrkSlotHubStage stage(hub, list); seed the generator;
//           TvrkSlotSystem machine(stage, random); machine.OnLog = machine.Reel.OnLog = log;
//           machine.OnError = error box; machine.History.Medals = 500;
//           TvrkSlotIniStore store(ini); LoadSlotHistory(machine.History, store); machine.AfterStart();
//           machine.Reel.Setting = level clamped to 0..5
//   lines:  every script line the shell does not handle: machine.Command(line)
//   set-up: hub.FrameInterval = frame step = machine.Reel.FrameMs; machine.SetupComplete()
//   frames: machine.Update() before the script's step; then, when machine.GameOver:
//           score machine.Credit() + machine.History.Medals, History.BigCount(0),
//           History.RegCount(0), Reel.Setting; SaveSlotHistory; free the machine
//   keys:   V B N -> PressStop(0..2) / ReleaseStop; Enter -> OneClick / Release;
//           Space -> Press(0) or OneClick / Release; F4 F12 -> ToggleInfoView;
//           mouse button up -> Release; "スロットゲーム終了" -> ExpireClock
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "runtime/Fields.h"
#include "runtime/RBitmap.h"
#include "slot/SlotHistory.h"
#include "slot/SlotReel.h"
#include "slot/SlotStage.h"
#include "slot/SlotTypes.h"

class TvrkSlotSystem {
 public:
  TvrkSlotSystem(TvrkSlotStage& stage, TRandom& random);
  ~TvrkSlotSystem();
  TvrkSlotSystem(const TvrkSlotSystem&) = delete;
  TvrkSlotSystem& operator=(const TvrkSlotSystem&) = delete;

  // One script line: a button word, or a definition line. A definition line
  // with a missing field, a malformed number or an index outside its table
  // keeps what it stored before that field and reports the error to OnError
  // (or, without a handler, in LastError); it never throws.
  void Command(const std::string& line);

  void SetupComplete();
  void AfterStart() {}
  void Update();
  void ExpireClock();
  int32_t Credit() const { return Numbers[vrkslot::kNumCredit].Value; }
  void DoLog(const std::string& line) const;

  // Buttons; true when the press did what was asked.
  bool Press(int32_t code);
  void Release();
  bool PullLever();
  void ReleaseLever();
  bool PressStop(int32_t reel);
  void ReleaseStop();
  bool MaxBet();
  void UpdateMaxLamp();
  bool CoinIn();
  bool CoinOut();
  bool BuyCoin();
  bool SellCoin();
  bool OneClick();
  void ReleaseOneClick() { Release(); }
  bool PressDispChange();
  void ReleaseDispChange();
  void ToggleInfoView();

  // Hooks of the reels.
  void ReelJudged();
  void ReelReach();

  void PlaySound(int32_t channel, int32_t role, bool loop);
  void DrawNumber(int32_t x, int32_t y, int32_t font, int32_t value, int32_t digits, int32_t sprite, bool centred,
                  bool blankZeros);
  void DrawCounter(int32_t x, int32_t y, int32_t font, int32_t value, int32_t lead, int32_t sprite);

  std::array<TvrkSlotImage, vrkslot::kImageRoles> Images;
  std::array<TvrkSlotWav, vrkslot::kSoundRoles> Wavs;
  std::array<TvrkSlotNumber, vrkslot::kNumberDisplays> Numbers;
  std::array<std::array<int32_t, vrkslot::kSettings>, vrkslot::kRateTables> Rates{};
  uint8_t BigGames = 0, JacIns = 0, JacGames = 0, JacWins = 0;
  uint8_t BigGamesLeft = 0, JacInsLeft = 0, JacGamesLeft = 0, JacWinsLeft = 0;
  std::array<uint8_t, 2> SpecialGame{};
  std::array<uint16_t, vrkslot::kSettings> SpecialStartRates{};
  std::array<uint16_t, vrkslot::kSettings> SpecialStopRates{};
  int32_t FrameCounter = 4000;
  int32_t Wait = 0;
  int32_t BetTarget = 0;
  int32_t HeldAction = 0;
  bool LeverPending = false;
  bool Paying = false;
  bool InBonus = false;
  int32_t HighProbGauge = 0;
  int32_t ReplayRun = 0;
  bool BonusEnded = false;
  bool AnnounceNext = false;
  bool StopOmen = false;
  bool HighProbOmen = false;
  bool JacDodgeArmed = false;
  bool GameOver = false;

  TvrkSlotReel Reel;
  TvrkSlotHistory History;
  // 24-bit work picture of the reel glow, the size of the first reel's picture; null until SetupComplete.
  std::unique_ptr<TRBitmap> WorkBitmap;

  std::function<void(const std::string&)> OnLog;
  std::function<void(const std::string&)> OnError;
  std::string LastError;

 private:
  // Definition lines.
  void DefineLine(const TFields& f);
  // Frame-step parts.
  void Tick();
  void PayOutStep();
  void CountUps();
  void CreditCap();
  void RedrawNumbers();
  void BetStep();
  void DrawDataCounter();
  // Effects and lamps.
  void LeverEffects();
  void StopEffects(int32_t reel);
  void WinLamp();
  void ReelGlow();
  void BigMusic();
  void InfoPanel();
  void AnimationEnds();
  void ReplayInsertLamps();
  void StartAnimation(int32_t role);
  void StopAnimation(int32_t role);
  void LightLamp(int32_t role);
  void PutOutLamp(int32_t role);
  // Bonus parts.
  void EndOfBonus();
  void EndDrawB();
  // Helpers.
  bool Channel2Busy();
  int32_t SettingIndex() const;
  bool Draw(int32_t rate);
  int32_t RoleFrame(int32_t role);
  void SetRoleFrame(int32_t role, int32_t frame);
  void SetNumber(int32_t display, int32_t value);
  void SetMedals(uint32_t medals);

  TvrkSlotStage& stage_;
  TRandom& random_;
  // Medals of the credit's count-up that still have to come out of the medal box.
  uint16_t coinPending_ = 0;
};
