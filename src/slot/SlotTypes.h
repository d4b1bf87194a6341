// Records and numbering shared by the slot machine: winning combinations,
// sprite roles, sound roles, number displays, rate tables, play modes and
// kinds. Plain data; the machine (SlotSystem.h) and its reels (SlotReel.h)
// own the tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vrkslot {

constexpr int kReels = 3;
constexpr int kStripLength = 21;
constexpr int kCells = 5;          // cells drawn per reel, 1..3 are the window rows
constexpr int kLines = 5;          // pay lines
constexpr int kMaxHands = 32;
constexpr int kMaxPatterns = 5;
constexpr int kMaxSymbols = 10;
constexpr uint8_t kAnySymbol = 255;
constexpr int kImageRoles = 52;
constexpr int kSoundRoles = 96;
constexpr int kHandSoundBase = 64;  // sound role of combination h: 64 + h
constexpr int kNumberDisplays = 19;
constexpr int kFontSlotBase = 10;   // digit font n (1..9) lives in image slot n + 9
constexpr int kFonts = 9;
constexpr int kRateTables = 10;
constexpr int kSettings = 6;

// Play modes (reels' Mode).
enum : int32_t { kModeNormal = 0, kModeBig = 1, kModeJac = 2, kModeSpecial = 3 };
// Kinds of winning combinations.
enum : int32_t { kKindSmall = 0, kKindReplay = 1, kKindJacIn = 2, kKindRegular = 3, kKindBig = 4 };
inline bool IsBonusKind(int32_t kind) { return kind == kKindRegular || kind == kKindBig; }

// Reels' State.
enum : uint8_t { kStateReady = 0, kStateSpinning = 1, kStateStopped = 2 };

// Button codes.
enum : int32_t {
  kButtonLever = 0,
  kButtonStopLeft = 1,
  kButtonStopCentre = 2,
  kButtonStopRight = 3,
  kButtonMaxBet = 4,
  kButtonOneClick = 20,
  kButtonBuyCoin = 21,
  kButtonSellCoin = 22,
  kButtonDispChange = 28,
  kButtonCoinIn = 32,
  kButtonCoinOut = 64,
};

// Sprite roles (slots of Images); 10..18 hold the digit fonts.
enum ImageRole : int32_t {
  kImgLever = 0,
  kImgStopLeft = 1,
  kImgStopCentre = 2,
  kImgStopRight = 3,
  kImgMax = 4,
  kImgBet1 = 5,
  kImgBet2 = 6,
  kImgBet3 = 7,
  kImgInsert = 8,
  kImgReplay = 9,
  kImgDataCounter = 19,
  kImgOneClick = 20,
  kImgBuyCoin = 21,
  kImgSellCoin = 22,
  kImgInfo = 23,
  kImgInfoLamp = 24,
  kImgInfoText = 25,
  kImgInfoArrow = 26,
  kImgPayTable = 27,
  kImgDispChange = 28,
  kImgCashIn = 30,
  kImgCashOut = 31,
  kImgCoinIn = 32,
  kImgBonusLamp1 = 33,
  kImgBonusLamp2 = 34,
  kImgBonusLamp3 = 35,
  kImgDeco1 = 37,
  kImgDeco2 = 38,
  kImgDeco3 = 39,
  kImgDeco4 = 40,
  kImgGirl1 = 41,  // ..46 for girl effects 1..6
  kImgGirl2 = 42,
  kImgGirl3 = 43,
  kImgGirl4 = 44,
  kImgGirl5 = 45,
  kImgGirl6 = 46,
  kImgExchangeWait = 47,
  kImgGlowRed = 48,
  kImgGlowYellow = 49,
  kImgGlowBlue = 50,
  kImgWin = 51,
};

// Sound roles (slots of Wavs 0..63).
enum SoundRole : int32_t {
  kSndBet = 0,
  kSndCoinIn = 2,
  kSndCoinOut = 3,
  kSndBuyCoin = 4,
  kSndCashIn = 5,
  kSndReach = 7,
  kSndBonusWon = 8,
  kSndWait = 9,
  kSndBgmJac = 10,
  kSndBgmSpecial = 11,
  kSndBgmStart = 12,
  kSndBgmRegular = 13,
  kSndBgmBig = 14,
  kSndBgmEnd = 15,
  kSndStopN1 = 16,
  kSndStopN2 = 17,
  kSndStopN3 = 18,
  kSndStopB1a = 19,  // B<n><letter> = 19 + (n - 1) + 3 * letter
  kSndStopJ1 = 28,   // J<n> = 28 + (n - 1)
  kSndLever = 31,
  kSndLeverJacIn = 32,
  kSndLeverAfterB1 = 34,
  kSndLeverAfterB2 = 35,
  kSndLeverInJacB1 = 36,
  kSndLeverInJacB2 = 37,
  kSndLeverBonusSure = 38,
  kSndLeverBonusOmen = 39,
  kSndLeverJac = 40,
  kSndStopBonusOmen = 42,
  kSndStopHighProbOmen = 43,
  kSndReplayRunBase = 42,  // replay run n (2..4) plays 42 + n
  kSndReplayDodge = 63,
};

// Number displays (Numbers).
enum NumberDisplay : int32_t {
  kNumCredit = 0,
  kNumPayout = 1,
  kNumBonusCount = 2,
  kNumGames = 3,
  kNumMedals = 4,
  kNumMoney = 5,
  kNumWon = 6,
  kNumDcGames = 8,
  kNumDcTodayBig = 9,
  kNumDcTodayReg = 10,
  kNumDcYesterdayBig = 11,
  kNumDcYesterdayReg = 12,
  kNumDcDayBeforeBig = 13,
  kNumDcDayBeforeReg = 14,
  kNumDcAverage = 15,
  kNumClockMin = 16,
  kNumClockSec = 17,
  kNumClockMs = 18,
};

// Rate tables, in definition order.
enum RateTable : int32_t {
  kRateHighProbEnd = 0,
  kRateHighProbEndB = 1,
  kRateSilentLever = 2,
  kRateDelayedReel = 3,
  kRateJacBonusNext = 4,
  kRateAfterBonus1 = 5,
  kRateAfterBonus2 = 6,
  kRateHighProbOmen = 7,
  kRateBonusOmen = 8,
  kRateReplayRun = 9,
};

}  // namespace vrkslot

struct TvrkSlotHand {
  std::string Name;
  uint16_t Payout = 0;
  // Pattern[reel][alternative]
  std::array<std::array<uint8_t, vrkslot::kMaxPatterns>, vrkslot::kReels> Pattern{};
  int32_t PatternCount = 0;
  int32_t Mode = 0;
  int32_t Kind = 0;
  std::array<int32_t, vrkslot::kSettings> Lottery{};
  bool Won = false;
  int32_t Countdown = -1;
};

struct TvrkSlotImage {
  std::string Name;
  int32_t Index = -1;  // layer index (roles) or media item index (fonts)
  uint16_t W = 0;
  uint16_t H = 0;
  bool Animating = false;
};

struct TvrkSlotWav {
  std::string Name;
  int32_t Index = -1;  // media item of the sound
  int32_t Hand = 0;
};

struct TvrkSlotNumber {
  uint16_t Font = 0;
  int32_t Value = 0;
  uint16_t Pending = 0;
  int32_t X = 0;
  int32_t Y = 0;
  bool Dirty = false;
  int32_t Sprite = -1;  // -1 until a definition names the layer: never drawn
  int32_t Digits = 0;
};
