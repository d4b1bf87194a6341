// Question text in the real font: IPA P Gothic, bold, centred by its
// measured width, with its shadow one pixel right and one and two down.
#include "QuizRig.h"
#include "platform/TextRenderer.h"

namespace {

using namespace quizrig;

constexpr TColor kGrey = RGBToColor(128, 128, 128);

// A picture of the board's size in one colour.
std::unique_ptr<TRBitmap> BoardOf(TColor color) {
  auto b = std::make_unique<TRBitmap>();
  b->SetImageFormat(kBoardW, kBoardH, 24);
  b->Canvas().BrushColor = color;
  b->Canvas().FillRect({0, 0, kBoardW, kBoardH});
  return b;
}

TEST(QuizFont, JapaneseLineIsCentredWithItsShadow) {
  TQuizRig rig(1, MakeQuizFontText());
  rig.Lines({"クイズ文字サイズ,20", "クイズ文字位置,4,6"});
  rig.DefineRun(20);
  const std::string line = "日本の首都は？";
  rig.quiz->Line1[0] = line;
  rig.quiz->Command("QuizDraw");
  const TRBitmap& board = rig.Board();

  // The same three draws by hand at the place the layout gives.
  TTextRenderer font(20, true);
  const int32_t x = 4 + (kBoardW - 4 - font.TextWidth(line)) / 2;
  const int32_t y = 6 + 4 * (20 / 3);
  auto expOwned = BoardOf(kBoardColor);
  TRBitmap& expected = *expOwned;
  font.DrawText(expected, x + 1, y + 1, line, clBlack);
  font.DrawText(expected, x + 1, y + 2, line, clBlack);
  font.DrawText(expected, x, y, line, clWhite);
  int32_t differ = 0;
  for (int32_t py = 0; py < kBoardH; ++py)
    for (int32_t px = 0; px < kBoardW; ++px) differ += board.PixelColor(px, py) != expected.PixelColor(px, py);
  EXPECT_EQ(differ, 0);

  // Independently of that: the white ink alone, and where the black falls.
  auto whiteOwned = BoardOf(kGrey);
  TRBitmap& white = *whiteOwned;
  font.DrawText(white, x, y, line, clWhite);
  auto inked = [&](int32_t px, int32_t py) { return white.PixelColor(px, py) != kGrey; };
  TRect ink{1000, 1000, -1, -1}, drawn{1000, 1000, -1, -1};  // inclusive bounds
  auto extend = [](TRect& r, int32_t px, int32_t py) {
    r = {std::min(r.Left, px), std::min(r.Top, py), std::max(r.Right, px), std::max(r.Bottom, py)};
  };
  int32_t blacks = 0;
  for (int32_t py = 0; py < kBoardH; ++py)
    for (int32_t px = 0; px < kBoardW; ++px) {
      if (inked(px, py)) extend(ink, px, py);
      if (board.PixelColor(px, py) != kBoardColor) extend(drawn, px, py);
      if (board.PixelColor(px, py) == clWhite) {
        EXPECT_EQ(white.PixelColor(px, py), clWhite) << px << "," << py;
      }
      if (board.PixelColor(px, py) != clBlack) continue;
      ++blacks;
      EXPECT_TRUE(inked(px - 1, py - 1) || inked(px - 1, py - 2)) << "shadow at " << px << "," << py;
    }
  EXPECT_GT(blacks, 10);
  // The shadow reaches one pixel further right and two further down, no further.
  EXPECT_EQ(drawn.Left, ink.Left);
  EXPECT_EQ(drawn.Top, ink.Top);
  EXPECT_EQ(drawn.Right, ink.Right + 1);
  EXPECT_EQ(drawn.Bottom, ink.Bottom + 2);
  // Centred: as much room on the left of the measured line as on the right.
  EXPECT_LE(std::abs((x - 4) - (kBoardW - x - font.TextWidth(line))), 1);
}

}  // namespace
