// Question text in the real font: IPA P Gothic, bold, centred by its
// measured width, with its shadow one pixel right and one and two down.
#include "QuizRig.h"
#include "platform/TextRenderer.h"

namespace {

using namespace quizrig;

constexpr TColor kGrey = RGBToColor(128, 128, 128);

std::unique_ptr<TRBitmap> GreyPicture(int32_t w, int32_t h, TPixelFormat format = TPixelFormat::Bit24) {
  auto b = std::make_unique<TRBitmap>();
  b->SetPixelFormat(format);
  b->SetSize(w, h);
  b->Canvas().BrushColor = kGrey;
  b->Canvas().FillRect({0, 0, w, h});
  return b;
}

TEST(TextRendererBold, MeasuresWhatItDrawsAndFitsItsHeight) {
  TTextRenderer regular(20), bold(20, true);
  ASSERT_TRUE(regular.Ok() && bold.Ok());
  EXPECT_LE(bold.LineHeight(), 20);
  EXPECT_GE(bold.LineHeight(), 16);
  const std::string t = "日本語のテスト";
  EXPECT_GT(bold.TextWidth(t), regular.TextWidth(t)) << "thickened strokes take room";
  // The ink of the bold text lies inside the width it measures.
  auto owned = GreyPicture(200, 30);
  TRBitmap& pic = *owned;
  bold.DrawText(pic, 10, 2, t, clWhite);
  int32_t left = 1000, right = -1;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 200; ++x)
      if (pic.PixelColor(x, y) != kGrey) left = std::min(left, x), right = std::max(right, x);
  EXPECT_GE(left, 10);
  EXPECT_LT(right, 10 + bold.TextWidth(t));
  EXPECT_GT(right, 10 + bold.TextWidth(t) - 8);
  // A height far above any picture is held to the largest line, at once.
  TTextRenderer huge(100000, true);
  EXPECT_LE(huge.LineHeight(), TTextRenderer::MaxPixelHeight);
  EXPECT_FALSE(TTextRenderer(3).Ok());
}

TEST(TextRendererBold, DrawsOnEveryPixelFormatAlike) {
  TTextRenderer font(16, true);
  ASSERT_TRUE(font.Ok());
  auto refOwned = GreyPicture(60, 20);
  TRBitmap& reference = *refOwned;
  font.DrawText(reference, 3, 1, "ア", clWhite);
  for (TPixelFormat f : {TPixelFormat::Bit32, TPixelFormat::Device, TPixelFormat::Bit16, TPixelFormat::Bit8}) {
    auto picOwned = GreyPicture(60, 20, f);
    TRBitmap& pic = *picOwned;
    const TColor grey = GreyPicture(1, 1, f)->PixelColor(0, 0);
    font.DrawText(pic, 3, 1, "ア", clWhite);
    int32_t same = 0, inked = 0;
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 60; ++x) {
        bool ink = reference.PixelColor(x, y) != kGrey;
        inked += ink;
        // Palette and 16-bit formats round to their nearest colour.
        same += ink == (pic.PixelColor(x, y) != grey);
      }
    EXPECT_GT(inked, 20);
    EXPECT_GE(same, 60 * 20 - inked / 4) << static_cast<int>(f);
  }
  // Far outside, or at the ends of the range: nothing, no fault.
  auto smallOwned = GreyPicture(10, 10);
  TRBitmap& pic = *smallOwned;
  for (int32_t at : {INT32_MIN, INT32_MAX, -1000})
    font.DrawText(pic, at, at, "アイウ", clBlack);
  EXPECT_EQ(pic.PixelColor(5, 5), kGrey);
}

TEST(QuizFont, JapaneseLineIsCentredWithItsShadow) {
  TQuizRig rig(1, MakeQuizFontText());
  rig.Lines({"クイズ文字サイズ,20", "クイズ文字位置,4,6", "クイズ問題数,20"});
  const std::string line = "日本の首都は？";
  rig.quiz->Line1[0] = line;
  rig.quiz->Command("QuizDraw");
  const TRBitmap& board = rig.Board();

  // The same three draws by hand at the place the layout gives.
  TTextRenderer font(20, true);
  const int32_t x = 4 + (kBoardW - 4 - font.TextWidth(line)) / 2;
  const int32_t y = 6 + 4 * (20 / 3);
  auto expOwned = GreyPicture(kBoardW, kBoardH);
  TRBitmap& expected = *expOwned;
  expected.Canvas().BrushColor = kBoardColor;
  expected.Canvas().FillRect({0, 0, kBoardW, kBoardH});
  font.DrawText(expected, x + 1, y + 1, line, clBlack);
  font.DrawText(expected, x + 1, y + 2, line, clBlack);
  font.DrawText(expected, x, y, line, clWhite);
  int32_t differ = 0;
  for (int32_t py = 0; py < kBoardH; ++py)
    for (int32_t px = 0; px < kBoardW; ++px) differ += board.PixelColor(px, py) != expected.PixelColor(px, py);
  EXPECT_EQ(differ, 0);

  // Independently of that: the white ink alone, and where the black falls.
  auto whiteOwned = GreyPicture(kBoardW, kBoardH);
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
