// The machine's creation, set-up, frame step, play clock and game over.
#include <algorithm>

#include "slot/SlotFields.h"
#include "slot/SlotSystem.h"

using namespace vrkslot;

namespace {
// One entry per rate table, copied to all settings of that table. Draw passes the entry to the
// random generator and wins on a result of 0.
constexpr int32_t kRateDefaults[kRateTables] = {4, 3, 4, 8, 80, 80, 80, 320, 16, 24};
}  // namespace

TvrkSlotSystem::TvrkSlotSystem(TvrkSlotStage& stage, TRandom& random)
    : Reel(stage, random), stage_(stage), random_(random) {
  for (int t = 0; t < kRateTables; ++t) Rates[t].fill(kRateDefaults[t]);
  Numbers[kNumCredit].Dirty = true;
  Numbers[kNumClockMin].Value = 60;
  Numbers[kNumDcAverage].Value = 999;
  // Both callbacks capture this, so the machine must stay at its address while Reel can call them.
  Reel.OnJudged = [this] { ReelJudged(); };
  Reel.OnReach = [this] { ReelReach(); };
}

// Font roles hold item numbers while the other roles hold layer numbers, so each kind needs its
// own unload call. The stage must outlive the machine, since it is used here.
TvrkSlotSystem::~TvrkSlotSystem() {
  for (int role = 0; role < kImageRoles; ++role) {
    const int32_t index = Images[role].Index;
    if (index < 0) continue;
    if (role >= kFontSlotBase && role < kFontSlotBase + kFonts)
      stage_.UnloadItem(index);
    else
      stage_.UnloadLayerItem(index);
  }
  for (const TvrkSlotWav& wav : Wavs)
    if (wav.Index >= 0) stage_.UnloadItem(wav.Index);
}

void TvrkSlotSystem::DoLog(const std::string& line) const {
  if (OnLog) OnLog(line);
}

// A setting above the last column is read as the last one, which keeps Draw inside the table.
int32_t TvrkSlotSystem::SettingIndex() const { return std::min<int32_t>(Reel.Setting, kSettings - 1); }

bool TvrkSlotSystem::Draw(int32_t rate) { return random_.Next(Rates[rate][SettingIndex()]) == 0; }

bool TvrkSlotSystem::Channel2Busy() { return stage_.ChannelStatus(2) == 1; }

// A role without a layer gives -1, the same answer as a layer set to frame -1.
int32_t TvrkSlotSystem::RoleFrame(int32_t role) {
  const int32_t layer = Images[role].Index;
  return layer >= 0 ? stage_.LayerFrame(layer) : -1;
}

void TvrkSlotSystem::SetRoleFrame(int32_t role, int32_t frame) {
  const int32_t layer = Images[role].Index;
  if (layer >= 0) stage_.SetLayerFrame(layer, frame);
}

void TvrkSlotSystem::SetNumber(int32_t display, int32_t value) {
  Numbers[display].Value = value;
  Numbers[display].Dirty = true;
}

// Keeps the record and the display in step. Tick tests the display's value for game over, so
// changing History.Medals alone would leave that test on the old count.
void TvrkSlotSystem::SetMedals(uint32_t medals) {
  History.Medals = medals;
  SetNumber(kNumMedals, static_cast<int32_t>(medals));
}

// The history has to be loaded before this runs, because the displays take copies of its values.
void TvrkSlotSystem::SetupComplete() {
  static constexpr int32_t kHidden[] = {kImgLever,       kImgStopLeft,    kImgStopCentre, kImgStopRight, kImgMax,
                                        kImgBet1,        kImgBet2,        kImgBet3,       kImgInsert,    kImgReplay,
                                        kImgDataCounter, kImgCashIn,      kImgCashOut,    kImgCoinIn,    kImgBonusLamp1,
                                        kImgBonusLamp2,  kImgBonusLamp3,  kImgDeco1,      kImgDeco2,     kImgDeco3,
                                        kImgDeco4,       kImgGirl1,       kImgGirl2,      kImgGirl3,     kImgGirl4,
                                        kImgGirl5,       kImgGirl6,       kImgGlowRed,    kImgGlowYellow, kImgGlowBlue};
  for (int32_t role : kHidden) SetRoleFrame(role, -1);
  SetRoleFrame(kImgExchangeWait, 0);
  SetRoleFrame(kImgInfo, 0);
  SetRoleFrame(kImgInfoLamp, 1);
  SetRoleFrame(kImgInfoText, 0);
  SetRoleFrame(kImgInfoArrow, 1);

  SetNumber(kNumGames, History.Games);
  // Money is held in units of ten: 100 is shown as 1000.
  SetNumber(kNumMoney, static_cast<int32_t>(History.Money * 10u));
  SetNumber(kNumMedals, static_cast<int32_t>(History.Medals));
  SetNumber(kNumDcGames, History.Interval(0));
  SetNumber(kNumDcTodayBig, History.BigCount(0));
  SetNumber(kNumDcTodayReg, History.RegCount(0));
  SetNumber(kNumDcYesterdayBig, History.BigCount(1));
  SetNumber(kNumDcYesterdayReg, History.RegCount(1));
  SetNumber(kNumDcDayBeforeBig, History.BigCount(2));
  SetNumber(kNumDcDayBeforeReg, History.RegCount(2));
  SetNumber(kNumDcAverage, History.AverageInterval());
  for (int32_t d : {kNumWon, kNumCredit, kNumPayout, kNumBonusCount}) Numbers[d].Value = 0;

  const TRBitmap* reel0 = Reel.ReelBitmap(0);
  if (!WorkBitmap) WorkBitmap = std::make_unique<TRBitmap>();
  // Takes the size of the first reel's picture, or 0 x 0 without one; a repeated call resizes the
  // existing bitmap.
  WorkBitmap->SetImageFormat(reel0 ? reel0->Width() : 0, reel0 ? reel0->Height() : 0, -1);
}

// The next Tick finds nothing to borrow, holds the clock at zero and decides on game over by its
// own conditions.
void TvrkSlotSystem::ExpireClock() {
  Numbers[kNumClockMin].Value = 0;
  Numbers[kNumClockSec].Value = 0;
  Numbers[kNumClockMs].Value = 0;
}

// Counts down by one frame period, borrowing from seconds and minutes. From 1 min 0 s 10 ms with a
// period of 16, the milliseconds become 994, the seconds 59 and the minutes 0.
void TvrkSlotSystem::Tick() {
  int32_t& m = Numbers[kNumClockMin].Value;
  int32_t& s = Numbers[kNumClockSec].Value;
  int32_t& ms = Numbers[kNumClockMs].Value;
  const int32_t p = Reel.FrameMs;
  Numbers[kNumClockMs].Dirty = true;
  if (p <= ms) {
    ms -= p;
  } else {
    // A frame period above a second would leave the milliseconds negative.
    ms = std::max(0, ms + 1000 - p);
    Numbers[kNumClockSec].Dirty = true;
    if (s > 0) {
      --s;
    } else {
      s = 59;
      Numbers[kNumClockMin].Dirty = true;
      if (m > 0) {
        --m;
      } else {
        // Nothing is left to borrow, so the 59 seconds just set and the remainder are cleared and
        // the clock stays at zero.
        s = 0;
        ms = 0;
      }
    }
  }
  const bool broke = Credit() < 3 && Numbers[kNumMedals].Value == 0;
  // Time runs out only in normal mode, so a running bonus can be finished with the clock at zero.
  // A positive Wait holds off both reasons for game over.
  const bool timeUp = m == 0 && s == 0 && ms == 0 && Reel.Mode == kModeNormal;
  if (Wait <= 0 && (broke || timeUp)) GameOver = true;
}

// The order matters. Reel.Update comes before the steps that read its blink state, and
// RedrawNumbers follows the counting steps so that their changes show in the same frame; a display
// marked dirty after it waits for the next frame.
void TvrkSlotSystem::Update() {
  if (FrameCounter < INT32_MAX) ++FrameCounter;
  Tick();
  if (Wait > 0) --Wait;
  Reel.Update();
  WinLamp();
  ReelGlow();
  // A remembered lever pull is carried out once the lever is not the held button, with pull and
  // release in one frame.
  if (LeverPending && HeldAction != kButtonLever) {
    PullLever();
    ReleaseLever();
  }
  BigMusic();
  InfoPanel();
  AnimationEnds();
  PayOutStep();
  CountUps();
  // These two displays depend on the blink phase during a bonus, so they need a redraw when it
  // flips even though their values are unchanged.
  if (Reel.Mode != kModeNormal && Reel.BlinkChanged) {
    Numbers[kNumBonusCount].Dirty = true;
    Numbers[kNumDcGames].Dirty = true;
  }
  CreditCap();
  RedrawNumbers();
  BetStep();
  ReplayInsertLamps();
  if (Reel.BlinkChanged) DrawDataCounter();
}
