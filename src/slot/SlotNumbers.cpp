// Number displays drawn with digit fonts, the data counter's bar graph and
// the switch between the data counter and the payout table.
#include <algorithm>

#include "runtime/RBitmap.h"
#include "slot/SlotSystem.h"

using namespace vrkslot;

namespace {
// Cells beyond this many are never drawn: no number has more digits.
constexpr int32_t kMaxDigitCells = 64;

// Copies glyph row Row of the font into the cell at (X, Y); a cell whose
// corners lie beyond 32-bit coordinates is off every picture anyway.
void CopyGlyph(TRBitmap* dst, const TRBitmap* font, int64_t x, int64_t y, int32_t w, int32_t h, int32_t row) {
  if (dst == nullptr || font == nullptr) return;
  if (x < INT32_MIN || y < INT32_MIN || x + w > INT32_MAX || y + h > INT32_MAX) return;
  const int32_t x0 = static_cast<int32_t>(x), y0 = static_cast<int32_t>(y);
  // The font is a vertical strip of cells: callers pass row 0 for a blank cell and row d + 1 for
  // digit d.
  dst->Canvas().CopyRect(TRect{x0, y0, x0 + w, y0 + h}, font->Canvas(), TRect{0, row * h, w, (row + 1) * h});
}
}  // namespace

// Draws a right-aligned number, one glyph per cell. With blankZeros, 305 in five cells uses rows
// 0, 0, 4, 1, 6. A negative value with blankZeros blanks the whole field, which RedrawNumbers uses
// by passing -1.
void TvrkSlotSystem::DrawNumber(int32_t x, int32_t y, int32_t font, int32_t value, int32_t digits, int32_t sprite,
                                bool centred, bool blankZeros) {
  if (sprite < 0 || font < 0 || font >= kFonts) return;
  const TvrkSlotImage& glyphs = Images[kFontSlotBase + font];
  const TRBitmap* src = stage_.ItemPicture(glyphs.Index, false);
  TRBitmap* dst = stage_.LayerPicture(sprite);
  const int32_t w = glyphs.W, h = glyphs.H;
  auto glyph = [&](int64_t cellX, int32_t row) { CopyGlyph(dst, src, cellX, y, w, h, row); };
  digits = std::min(digits, kMaxDigitCells);

  const bool negative = value < 0;
  int64_t rest = negative ? 0 : value;
  int64_t left = x;
  if (centred && digits > 0) {
    int32_t e = 1;
    for (int64_t v = rest; v >= 10 && e <= 6; v /= 10) ++e;
    if (e > 6) e = 1;
    if (digits - e > 0) {
      // Blanks the unshifted field first, since the shifted digits would leave old ones standing
      // at its right end. The shift is half the unused cells: 42 in six cells has four unused and
      // moves left by two cell widths.
      for (int32_t k = 0; k < digits; ++k) glyph(left + static_cast<int64_t>(k) * w, 0);
      left -= (static_cast<int64_t>(digits - e) * w) / 2;
    }
  }
  bool show = !blankZeros;
  for (int32_t k = 0; k < digits; ++k) {
    const int32_t place = digits - 1 - k;
    // The last cell shows even a zero, so the value 0 reads as 0 and not as an empty field.
    if (k == digits - 1 && !negative) show = true;
    int64_t d = 0;
    // Ten to the power 18 is the largest that fits in 64 bits; higher places are simply zero.
    if (place <= 18) {
      int64_t divisor = 1;
      for (int32_t i = 0; i < place; ++i) divisor *= 10;
      d = rest / divisor;
      rest %= divisor;
    }
    if (d > 0) {
      show = true;
      // Only the leftmost cell can get more than 9, when the value has too many digits for the
      // field: 12345 in three cells gives 123 there, cut to 3, and shows 345. Setting show before
      // the cut keeps the zeros of 1000 visible.
      d %= 10;
    }
    glyph(left + static_cast<int64_t>(k) * w, show ? static_cast<int32_t>(d) + 1 : 0);
  }
  stage_.SetLayerDirty(sprite);
}

// A negative lead draws two cells, tens and units. Otherwise a lead digit and the glyph of row 11
// come first: lead 2 with value 35 uses rows 3, 11, 4, 6, and the last two go blank in the blink
// phase. A lead of 0 blanks all four cells.
void TvrkSlotSystem::DrawCounter(int32_t x, int32_t y, int32_t font, int32_t value, int32_t lead, int32_t sprite) {
  if (sprite < 0 || font < 0 || font >= kFonts) return;
  const TvrkSlotImage& glyphs = Images[kFontSlotBase + font];
  const TRBitmap* src = stage_.ItemPicture(glyphs.Index, false);
  TRBitmap* dst = stage_.LayerPicture(sprite);
  const int32_t w = glyphs.W, h = glyphs.H;
  int64_t cellX = x;
  auto cell = [&](int32_t row) {
    CopyGlyph(dst, src, cellX, y, w, h, row);
    cellX += w;
  };
  value = std::max(value, 0);
  // Tens of 10 (100..109) take the font's last row; beyond it, the last digit.
  int32_t tens = value / 10;
  if (tens > 10) tens %= 10;
  const int32_t units = value % 10;
  const bool blink = Reel.BlinkPhase;
  if (lead >= 0) {
    const bool shown = lead > 0 && value > 0;
    cell(shown ? lead % 10 + 1 : 0);
    cell(shown ? 11 : 0);
  }
  cell(tens == 0 || lead == 0 || (lead > 0 && blink) ? 0 : tens + 1);
  bool unitsShown = true;
  if (lead == 0) unitsShown = false;
  if (lead > 0 && (value == 0 || blink)) unitsShown = false;
  cell(unitsShown ? units + 1 : 0);
  stage_.SetLayerDirty(sprite);
}

void TvrkSlotSystem::RedrawNumbers() {
  const bool bonus = Reel.Mode != kModeNormal;
  for (int32_t d = 0; d < kNumberDisplays; ++d) {
    TvrkSlotNumber& n = Numbers[d];
    if (!n.Dirty) continue;
    // Cleared for display 7 too, although nothing is drawn for it.
    n.Dirty = false;
    switch (d) {
      case kNumCredit:
      case kNumPayout:
        DrawCounter(n.X, n.Y, n.Font, n.Value, -1, n.Sprite);
        break;
      case kNumBonusCount:
        DrawCounter(n.X, n.Y, n.Font, n.Value, n.Pending, n.Sprite);
        break;
      case kNumGames:
      case kNumMedals:
      case kNumMoney:
        DrawNumber(n.X, n.Y, n.Font, n.Value, n.Digits, n.Sprite, true, true);
        break;
      case kNumWon:
        // A zero shows as a blank field.
        DrawNumber(n.X, n.Y, n.Font, n.Value == 0 ? -1 : n.Value, n.Digits, n.Sprite, false, true);
        break;
      case 7:
        break;
      case kNumDcGames:
        // In a bonus the count flashes: -1 blanks it in one phase, and Update marks it dirty at
        // each flip.
        DrawNumber(n.X, n.Y, n.Font, bonus && !Reel.BlinkPhase ? -1 : n.Value, n.Digits, n.Sprite, false, true);
        break;
      case kNumClockSec:
        DrawNumber(n.X, n.Y, n.Font, n.Value, n.Digits, n.Sprite, false, false);
        break;
      case kNumClockMs:
        // Shows hundredths of a second: 994 ms reads 99.
        DrawNumber(n.X, n.Y, n.Font, n.Value / 10, n.Digits, n.Sprite, false, false);
        break;
      default:
        DrawNumber(n.X, n.Y, n.Font, n.Value, n.Digits, n.Sprite, false, true);
        break;
    }
  }
}

// Draws eleven columns, the running interval first, of 20 bars worth 50 games each. Bar j is lit
// from 50 * j games: 120 games light bars 0 to 2, an interval of 0 lights one, and the -1 of an
// unused slot lights none.
void TvrkSlotSystem::DrawDataCounter() {
  const int32_t layer = Images[kImgDataCounter].Index;
  if (layer < 0) return;
  TRBitmap* pic = stage_.LayerPicture(layer);
  if (pic == nullptr) return;
  TCanvas& canvas = pic->Canvas();
  const bool blink = Reel.BlinkPhase;
  for (int32_t i = 0; i <= 10; ++i) {
    const int64_t games = History.Interval(i);
    const int32_t left = i == 0 ? 9 : 18 * i + 12;
    for (int32_t j = 0; j < 20; ++j) {
      bool dark = games < 50 * j;
      // In the blink phase the running column loses its topmost lit bar, bar 2 at 120 games, and
      // the top bar goes dark in all columns.
      if (blink && ((i == 0 && !dark && games < 50 * j + 50) || j == 19)) dark = true;
      uint8_t r = 56, g = 49, b = 56;
      if (!dark) {
        if (j < 10)
          r = g = b = 255;
        else if (j < 15)
          r = 0, g = 128, b = 0;
        else
          r = 255, g = 0, b = 0;
      }
      canvas.BrushColor = RGBToColor(r, g, b);
      // Bars are one pixel high on every second row and grow upwards, from row 57 for bar 0 to row
      // 19 for bar 19.
      canvas.FillRect(TRect{left, 57 - 2 * j, left + 17, 58 - 2 * j});
    }
  }
  stage_.SetLayerDirty(layer);
}

// The pay table's frame decides which view is showing. The layer that gives way has its marks
// cleared after its frame is set, so it ends up neither dirty nor visible.
void TvrkSlotSystem::ToggleInfoView() {
  if (RoleFrame(kImgPayTable) < 0) {
    SetRoleFrame(kImgPayTable, 0);
    SetRoleFrame(kImgDataCounter, -1);
    if (Images[kImgDataCounter].Index >= 0) stage_.ClearLayerDirtyVisible(Images[kImgDataCounter].Index);
  } else {
    SetRoleFrame(kImgDataCounter, 0);
    SetRoleFrame(kImgPayTable, -1);
    if (Images[kImgPayTable].Index >= 0) stage_.ClearLayerDirtyVisible(Images[kImgPayTable].Index);
  }
}
