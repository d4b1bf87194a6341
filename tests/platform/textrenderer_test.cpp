// Bold text, its measure and its drawing onto pictures of every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/TextRenderer.h"

namespace {

constexpr TColor kGrey = RGBToColor(128, 128, 128);

std::unique_ptr<TBitmap> GreyPicture(int32_t w, int32_t h, TPixelFormat format = TPixelFormat::Bit24) {
  auto b = std::make_unique<TBitmap>();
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
  TBitmap& pic = *owned;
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
  TBitmap& reference = *refOwned;
  font.DrawText(reference, 3, 1, "ア", clWhite);
  for (TPixelFormat f : {TPixelFormat::Bit32, TPixelFormat::Device, TPixelFormat::Bit16, TPixelFormat::Bit8}) {
    auto picOwned = GreyPicture(60, 20, f);
    TBitmap& pic = *picOwned;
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
  TBitmap& pic = *smallOwned;
  for (int32_t at : {INT32_MIN, INT32_MAX, -1000})
    font.DrawText(pic, at, at, "アイウ", clBlack);
  EXPECT_EQ(pic.PixelColor(5, 5), kGrey);
}

}  // namespace
