// Lookups and the definition loaders of the reels.
#include "runtime/RBitmap.h"
#include "slot/SlotFields.h"
#include "slot/SlotReel.h"

using namespace vrkslot;

// An unknown name gives kAnySymbol, which fits every symbol when it stands in a pattern.
// LoadStripImage fills SymbolNames, so it has to run before LoadHand and LoadStrip, which resolve
// their names here.
uint8_t TvrkSlotReel::SymbolIndex(const std::string& name) const {
  for (int i = 0; i < SymbolCount && i < kMaxSymbols; ++i)
    if (SymbolNames[i] == name) return static_cast<uint8_t>(i);
  return kAnySymbol;
}

int32_t TvrkSlotReel::ReelIndex(const std::string& word) {
  if (word == "左") return 0;
  if (word == "中") return 1;
  if (word == "右") return 2;
  return -1;
}

int32_t TvrkSlotReel::ModeIndex(const std::string& word) {
  if (word == "通常") return kModeNormal;
  if (word == "ＢＢ") return kModeBig;
  if (word == "ＪＧ") return kModeJac;
  if (word == "特別") return kModeSpecial;
  return -1;
}

int32_t TvrkSlotReel::KindIndex(const std::string& word) {
  if (word == "子") return kKindSmall;
  if (word == "RP" || word == "リプレイ") return kKindReplay;
  if (word == "JI" || word == "ジャックイン") return kKindJacIn;
  if (word == "RB" || word == "レギュラー") return kKindRegular;
  if (word == "BB" || word == "ビッグ") return kKindBig;
  return -1;
}

int32_t TvrkSlotReel::HandIndex(const std::string& name) const {
  for (int32_t i = 0; i < HandCount; ++i)
    if (Hands[i].Name == name) return i;
  return -1;
}

// Field 1 is the mode, 2 the name, 3 the payout, 4 the kind; lottery values start at 5 and symbol
// triples, left to right reel, at 11. A full table ignores the line.
void TvrkSlotReel::LoadHand(const TFields& f) {
  if (HandCount >= kMaxHands) return;
  TvrkSlotHand h;
  h.Won = false;
  h.Countdown = -1;
  h.Mode = ModeIndex(f[1]);
  h.Name = f[2];
  const int32_t payout = FieldNumber(f, 3);
  // A payout of -1 becomes 65535 here and so fails the limit of 50 below.
  h.Payout = static_cast<uint16_t>(payout);
  h.Kind = KindIndex(f[4]);
  for (int s = 0; s < kSettings; ++s) h.Lottery[s] = FieldNumber(f, 5 + s);
  // Only whole triples count: 17 and 18 fields both give two alternatives, 11 or fewer give none.
  const size_t triples = f.Count() >= 11 ? (f.Count() - 11) / 3 : 0;
  // More alternatives than a combination holds: the line is refused.
  if (triples > static_cast<size_t>(kMaxPatterns)) throw EListError(static_cast<long>(11 + kMaxPatterns * 3));
  h.PatternCount = static_cast<int32_t>(triples);
  for (size_t p = 0; p < triples; ++p)
    for (int r = 0; r < kReels; ++r) h.Pattern[r][p] = SymbolIndex(f[11 + 3 * p + r]);
  // Tested on the local copy, so a refused hand leaves the table as it was. A name already present
  // is refused, which keeps HandIndex unambiguous.
  if (h.Mode < 0 || h.Kind < 0 || h.Payout > 50 || HandIndex(h.Name) >= 0) return;
  Hands[HandCount++] = std::move(h);
}

void TvrkSlotReel::LoadStripImage(const TFields& f) {
  StripImage = stage_.IndexOfItem(f[1]);
  stage_.LoadItem(StripImage);
  const TRBitmap* pic = stage_.ItemPicture(StripImage, true);
  // The cell height divides by the number of names: a line without any is short.
  (void)f[2];
  const size_t names = f.Count() - 2;
  // Surplus names are cut off, and the error for them is raised only at the end, when the kept
  // names and cell sizes are in place.
  const size_t kept = names > static_cast<size_t>(kMaxSymbols) ? kMaxSymbols : names;
  for (size_t i = 0; i < kept; ++i) SymbolNames[i] = f[2 + i];
  SymbolCount = static_cast<uint16_t>(kept);
  // The picture holds four lamp variants side by side, one column each (see DrawReel), and one row
  // per symbol.
  CellW = static_cast<uint16_t>((pic ? pic->Width() : 0) / 4);
  CellH = static_cast<uint16_t>((pic ? pic->Height() : 0) / SymbolCount);
  if (names > kept) throw EListError(static_cast<long>(2 + kMaxSymbols));
}

void TvrkSlotReel::LoadStrip(const TFields& f) {
  const int32_t reel = ReelIndex(f[1]);
  if (reel < 0) return;
  for (int i = 0; i < kStripLength; ++i) Strip[reel][i] = SymbolIndex(f[2 + i]);
}

// Layout derives its offsets from CellH, FramesPerStep and the left reel's picture, so the strip
// image and the speed have to be set first.
void TvrkSlotReel::LoadReelSprites(const TFields& f) {
  for (int i = 0; i < kReels; ++i) Layers[i] = stage_.IndexOfLayer(f[1 + i]);
  Layout();
}

// Splits the time into frames, three or two per symbol step. 1008 gives 1048 / 63 = 16 ms, 800
// gives 830 / 42 = 19 ms, and 500 gives 12, raised to the floor of 16.
void TvrkSlotReel::SetSpeed(uint16_t ms) {
  if (ms >= 1008) {
    FrameMs = static_cast<uint16_t>((ms + 40) / 63);
    FramesPerStep = 3;
  } else {
    FrameMs = static_cast<uint16_t>((ms + 30) / 42);
    if (FrameMs < 16) FrameMs = 16;
    FramesPerStep = 2;
  }
}
