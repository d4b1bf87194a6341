/*
 * Checks TBitmap and its canvas: row layout, resizing, format conversion, palettes, transparency
 * and the copying calls. The tests draw with SetPixelColor or write raw bytes through ScanLine,
 * change the format or copy, and compare the outcome with values worked out independently.
 * Pictures are mostly drawn at 24 bits and converted afterwards, because that format holds the
 * test colours exactly. New pixels start black, and several checks rely on this to tell an
 * untouched pixel from a drawn one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Bitmap.h"

namespace {

// A 24-bit picture whose pixel (x, y) has colour (x * 10, y * 10, 7).
void MakeGradient(TBitmap& b, int32_t w, int32_t h, TPixelFormat f = TPixelFormat::Bit24) {
  // The drawing is done at 24 bits whatever f is, so f receives converted colours: with Bit8 a
  // pixel holds a palette entry near Grad, not Grad itself. Coordinates up to 25 keep x * 10
  // within a byte.
  b.SetPixelFormat(TPixelFormat::Bit24);
  b.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.Canvas().SetPixelColor(x, y, RGBToColor(x * 10, y * 10, 7));
  b.SetPixelFormat(f);
}

TColor Grad(int32_t x, int32_t y) { return RGBToColor(x * 10, y * 10, 7); }

// Right and bottom lie outside the filled area, so width and height cover the whole picture. The
// brush colour stays changed afterwards.
void FillAll(TBitmap& b, TColor c) {
  b.Canvas().BrushColor = c;
  b.Canvas().FillRect(TRect{0, 0, b.Width(), b.Height()});
}

}  // namespace

TEST(Bitmap, NewBitmapIsEmptyAndDeviceDependent) {
  TBitmap b;
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.PixelFormat(), TPixelFormat::Device);
  EXPECT_FALSE(b.Transparent());
  EXPECT_THROW(b.ScanLine(0), EInvalidGraphic);
}

TEST(Bitmap, RowsAreTopDownAndFourByteAligned) {
  struct Case {
    TPixelFormat format;
    int32_t width;
    int32_t pitch;
  };
  // The pitch is the row's bits rounded up to 32: 33 pixels of 1 bit need two 32-bit words, 8
  // bytes; 9 pixels of 4 bits are 36 bits, again 8 bytes. Bit15 pixels occupy 16 bits, so 3 of
  // them are 48 bits and also take 8.
  const Case cases[] = {{TPixelFormat::Bit1, 1, 4},   {TPixelFormat::Bit1, 33, 8},  {TPixelFormat::Bit4, 9, 8},
                        {TPixelFormat::Bit8, 5, 8},   {TPixelFormat::Bit15, 3, 8},  {TPixelFormat::Bit16, 2, 4},
                        {TPixelFormat::Bit24, 3, 12}, {TPixelFormat::Bit24, 5, 16}, {TPixelFormat::Bit32, 3, 12},
                        {TPixelFormat::Device, 3, 12}};
  for (const auto& c : cases) {
    TBitmap b;
    b.SetPixelFormat(c.format);
    b.SetSize(c.width, 3);
    EXPECT_EQ(b.RowPitch(), c.pitch) << static_cast<int>(c.format) << " w" << c.width;
    // Row 2 lies behind row 0 in memory; a bottom-up buffer would give a negative distance.
    EXPECT_EQ(b.ScanLine(2) - b.ScanLine(0), 2 * c.pitch);
    EXPECT_THROW(b.ScanLine(3), EInvalidGraphic);
    EXPECT_THROW(b.ScanLine(-1), EInvalidGraphic);
  }
}

TEST(Bitmap, PixelBytesFollowTheDocumentedLayout) {
  TBitmap b;
  b.SetPixelFormat(TPixelFormat::Bit24);
  b.SetSize(2, 2);
  b.Canvas().SetPixelColor(1, 1, RGBToColor(1, 2, 3));
  const uint8_t* p = b.ScanLine(1) + 3;
  EXPECT_EQ(p[0], 3);  // blue
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 1);  // red

  b.SetPixelFormat(TPixelFormat::Bit16);
  // Two bytes a pixel, low byte first, so pixel 1 is bytes 2 and 3.
  uint16_t w = static_cast<uint16_t>(b.ScanLine(1)[2] | (b.ScanLine(1)[3] << 8));
  EXPECT_EQ(w, (0u << 11) | (0u << 5) | 0u);  // 1, 2, 3 truncate to 0 in 5-6-5
  // Blue 8 is the smallest value that survives the cut to 5 bits: 8 >> 3 = 1. The change to Bit15
  // then moves red from bit 11 to bit 10 and keeps both values.
  b.Canvas().SetPixelColor(0, 0, RGBToColor(255, 0, 8));
  w = static_cast<uint16_t>(b.ScanLine(0)[0] | (b.ScanLine(0)[1] << 8));
  EXPECT_EQ(w, (31u << 11) | 1u);
  b.SetPixelFormat(TPixelFormat::Bit15);
  w = static_cast<uint16_t>(b.ScanLine(0)[0] | (b.ScanLine(0)[1] << 8));
  EXPECT_EQ(w, (31u << 10) | 1u);

  b.SetPixelFormat(TPixelFormat::Bit1);
  b.Canvas().SetPixelColor(1, 0, clWhite);
  b.Canvas().SetPixelColor(0, 0, clBlack);
  EXPECT_EQ(b.ScanLine(0)[0] & 0xC0, 0x40);  // leftmost pixel in the high bit
}

TEST(Bitmap, SizeChangesKeepTheOverlappingPixels) {
  TBitmap b;
  MakeGradient(b, 4, 3);
  b.SetWidth(6);
  b.SetHeight(5);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x)
      EXPECT_EQ(b.PixelColor(x, y), (x < 4 && y < 3) ? Grad(x, y) : clBlack) << x << "," << y;
  b.SetSize(2, 2);
  EXPECT_EQ(b.PixelColor(1, 1), Grad(1, 1));
  // Reading outside the picture gives clInvalid, while ScanLine throws for a row outside it.
  EXPECT_EQ(b.PixelColor(2, 1), clInvalid);
  b.SetWidth(-5);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_THROW(b.SetSize(TBitmap::MaxSide + 1, 1), EInvalidGraphic);
  EXPECT_THROW(b.SetSize(30000, 30000), EInvalidGraphic);  // more than a gigabyte
}

TEST(Bitmap, FormatChangesKeepColours) {
  // Lossless between the direct formats of 8 bits a channel.
  for (TPixelFormat f : {TPixelFormat::Bit32, TPixelFormat::Device, TPixelFormat::Custom}) {
    TBitmap b;
    MakeGradient(b, 5, 4, f);
    b.SetPixelFormat(TPixelFormat::Bit24);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 5; ++x) ASSERT_EQ(b.PixelColor(x, y), Grad(x, y));
  }
  // Fewer bits: colours are rounded to the format.
  struct Case {
    TPixelFormat format;
    TColor in;
    TColor out;
  };
  // The direct formats drop the low bits and refill them from the high ones: 0x87 >> 3 = 16 comes
  // back as 16 << 3 | 16 >> 2 = 0x84. Green has 6 bits in Bit16: 0x44 >> 2 = 17 comes back as 17
  // << 2 | 17 >> 4 = 0x45. The palette formats take the nearest entry; the colour cube has steps
  // of 51, so 50, 100, 150 become 51, 102, 153.
  const Case cases[] = {
      {TPixelFormat::Bit15, RGBToColor(0x87, 0x44, 0xFF), RGBToColor(0x84, 0x42, 0xFF)},
      {TPixelFormat::Bit16, RGBToColor(0x87, 0x44, 0xFF), RGBToColor(0x84, 0x45, 0xFF)},
      {TPixelFormat::Bit8, RGBToColor(51, 102, 153), RGBToColor(51, 102, 153)},  // on the colour cube
      {TPixelFormat::Bit8, RGBToColor(50, 100, 150), RGBToColor(51, 102, 153)},  // nearest entry
      {TPixelFormat::Bit4, RGBToColor(250, 5, 5), RGBToColor(255, 0, 0)},
      {TPixelFormat::Bit4, RGBToColor(190, 190, 190), RGBToColor(192, 192, 192)},
      {TPixelFormat::Bit1, RGBToColor(200, 200, 200), clWhite},
      {TPixelFormat::Bit1, RGBToColor(20, 30, 40), clBlack},
  };
  for (const auto& c : cases) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::Bit24);
    b.SetSize(3, 2);
    b.Canvas().SetPixelColor(2, 1, c.in);
    b.SetPixelFormat(c.format);
    EXPECT_EQ(b.PixelColor(2, 1), c.out) << static_cast<int>(c.format);
    EXPECT_EQ(b.PixelColor(0, 0), clBlack);
    // Going back to 24 bits keeps the rounded colour, since the exact one is gone.
    b.SetPixelFormat(TPixelFormat::Bit24);
    EXPECT_EQ(b.PixelColor(2, 1), c.out);
  }
}

TEST(Bitmap, PaletteFormatsKeepTheirPaletteBetweenThemselves) {
  TBitmap b;
  b.SetPixelFormat(TPixelFormat::Bit4);
  b.SetSize(3, 1);
  // Entries are in the order blue, green, red, so {100, 110, 120} reads back as RGB 120, 110, 100.
  b.SetPalette({{1, 2, 3, 0}, {10, 20, 30, 0}, {100, 110, 120, 0}});
  b.ScanLine(0)[0] = 0x12;  // pixels 0 and 1: entries 1 and 2
  // Going from 4 to 8 bits carries the indexes over instead of matching colours again: 0x12
  // becomes the bytes 1 and 2, and the palette keeps its 3 entries.
  b.SetPixelFormat(TPixelFormat::Bit8);
  ASSERT_EQ(b.Palette().size(), 3u);
  EXPECT_EQ(b.ScanLine(0)[0], 1);
  EXPECT_EQ(b.ScanLine(0)[1], 2);
  EXPECT_EQ(b.PixelColor(1, 0), RGBToColor(120, 110, 100));
  // An index beyond the palette reads as black instead of reading past it.
  b.ScanLine(0)[2] = 200;
  EXPECT_EQ(b.PixelColor(2, 0), clBlack);
  // A palette larger than the format holds is cut; direct formats have none.
  b.SetPixelFormat(TPixelFormat::Bit1);
  EXPECT_EQ(b.Palette().size(), 2u);
  b.SetPalette(std::vector<TPaletteEntry>(16));
  EXPECT_EQ(b.Palette().size(), 2u);
  b.SetPixelFormat(TPixelFormat::Bit24);
  EXPECT_TRUE(b.Palette().empty());
}

TEST(Bitmap, TransparentColorDefaultsToTheBottomLeftPixel) {
  TBitmap b;
  EXPECT_EQ(b.TransparentColor(), clInvalid);  // no pixel at all
  MakeGradient(b, 4, 3);
  EXPECT_EQ(b.TransparentMode(), TTransparentMode::Auto);
  EXPECT_EQ(b.TransparentColor(), Grad(0, 2));
  // Setting a colour also switches the mode to Fixed; going back to Auto takes the colour from the
  // pixel again.
  b.SetTransparentColor(RGBToColor(9, 8, 7));
  EXPECT_EQ(b.TransparentMode(), TTransparentMode::Fixed);
  EXPECT_EQ(b.TransparentColor(), RGBToColor(9, 8, 7));
  b.SetTransparentMode(TTransparentMode::Auto);
  EXPECT_EQ(b.TransparentColor(), Grad(0, 2));
  b.SetPixelFormat(TPixelFormat::Bit1);
  // With the whole picture black the bottom-left rule would give clBlack, so clWhite shows that
  // Auto treats 1-bit pictures separately.
  FillAll(b, clBlack);
  EXPECT_EQ(b.TransparentColor(), clWhite);  // monochrome
}

TEST(Bitmap, AssignCopiesEverything) {
  TBitmap a;
  MakeGradient(a, 3, 3, TPixelFormat::Bit8);
  a.SetTransparent(true);
  a.SetTransparentColor(RGBToColor(1, 1, 1));
  TBitmap b;
  b.Assign(a);
  EXPECT_EQ(b.PixelFormat(), TPixelFormat::Bit8);
  EXPECT_EQ(b.Palette(), a.Palette());
  EXPECT_TRUE(b.Transparent());
  EXPECT_EQ(b.TransparentColor(), RGBToColor(1, 1, 1));
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(b.PixelColor(x, y), a.PixelColor(x, y));
  // The source is repainted after the copy: if the two shared memory, b would turn white too.
  FillAll(a, clWhite);
  EXPECT_NE(b.PixelColor(0, 0), clWhite);  // own pixel memory
}

TEST(Canvas, FillRectIsClippedInEveryFormat) {
  for (TPixelFormat f : {TPixelFormat::Bit1, TPixelFormat::Bit4, TPixelFormat::Bit8, TPixelFormat::Bit15,
                         TPixelFormat::Bit16, TPixelFormat::Bit24, TPixelFormat::Bit32, TPixelFormat::Device}) {
    TBitmap b;
    b.SetPixelFormat(f);
    b.SetSize(10, 4);
    b.Canvas().BrushColor = clWhite;
    // Clipped to 10 x 4, this leaves columns 0 to 2 of rows 2 and 3.
    b.Canvas().FillRect(TRect{-5, 2, 3, 99});
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 10; ++x)
        ASSERT_EQ(b.PixelColor(x, y), (x < 3 && y >= 2) ? clWhite : clBlack) << static_cast<int>(f) << x << y;
  }
}

TEST(Canvas, CopyRectPlainCopyIsClippedOnBothSides) {
  TBitmap src, dst;
  MakeGradient(src, 6, 5);
  dst.SetPixelFormat(TPixelFormat::Bit24);
  dst.SetSize(4, 4);
  FillAll(dst, clWhite);
  // Destination starts left of and above the picture; the source runs past
  // its own right edge.
  dst.Canvas().CopyRect(TRect{-1, -1, 3, 3}, src.Canvas(), TRect{3, 1, 7, 5});
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      // The copy is 1:1, so destination column x reads source column 3 + (x + 1). Column 2 would
      // read column 6 of a picture 6 wide and stays white; rows 0 to 2 read rows 2 to 4, which
      // exist.
      int32_t sx = x + 4, sy = y + 2;
      TColor want = (x < 3 && y < 3 && sx < 6) ? Grad(sx, sy) : clWhite;
      EXPECT_EQ(dst.PixelColor(x, y), want) << x << "," << y;
    }
}

TEST(Canvas, CopyRectBetweenFormatsConvertsThroughThePalette) {
  TBitmap pic;
  pic.SetPixelFormat(TPixelFormat::Bit8);
  pic.SetSize(2, 1);
  // Blue comes first in an entry, so entry 0 is red and entry 1 blue, and the pixels 1, 0 have to
  // arrive as blue, red.
  pic.SetPalette({{0, 0, 255, 0}, {255, 0, 0, 0}});
  pic.ScanLine(0)[0] = 1;
  pic.ScanLine(0)[1] = 0;
  for (TPixelFormat f : {TPixelFormat::Bit24, TPixelFormat::Bit32, TPixelFormat::Bit16, TPixelFormat::Bit4}) {
    TBitmap dst;
    dst.SetPixelFormat(f);
    dst.SetSize(3, 1);
    dst.Canvas().CopyRect(TRect{1, 0, 3, 1}, pic.Canvas(), TRect{0, 0, 2, 1});
    EXPECT_EQ(dst.PixelColor(0, 0), clBlack);
    EXPECT_EQ(dst.PixelColor(1, 0), RGBToColor(0, 0, 255)) << static_cast<int>(f);
    EXPECT_EQ(dst.PixelColor(2, 0), RGBToColor(255, 0, 0));
  }
}

TEST(Canvas, StretchRepeatsAndDropsWholePixels) {
  TBitmap src, dst;
  MakeGradient(src, 3, 2);
  dst.SetPixelFormat(TPixelFormat::Bit24);
  dst.SetSize(6, 4);
  dst.Canvas().CopyRect(TRect{0, 0, 6, 4}, src.Canvas(), TRect{0, 0, 3, 2});
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(dst.PixelColor(x, y), Grad(x / 2, y / 2)) << x << "," << y;
  // Halving takes one pixel of every pair, never a mixture.
  TBitmap half;
  half.SetPixelFormat(TPixelFormat::Bit24);
  half.SetSize(3, 2);
  half.Canvas().CopyRect(TRect{0, 0, 3, 2}, dst.Canvas(), TRect{0, 0, 6, 4});
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(half.PixelColor(x, y), Grad(x, y));
  // An empty or inverted rectangle draws nothing.
  FillAll(half, clWhite);
  // The first call has Left 2 and Right 0, the second a source of no width. Neither is taken for a
  // mirrored copy, and the white stays.
  half.Canvas().CopyRect(TRect{2, 0, 0, 2}, dst.Canvas(), TRect{0, 0, 6, 4});
  half.Canvas().CopyRect(TRect{0, 0, 3, 2}, dst.Canvas(), TRect{0, 0, 0, 4});
  EXPECT_EQ(half.PixelColor(1, 1), clWhite);
}

TEST(Canvas, CopyRectWithinOneBitmapReadsTheOldPixels) {
  TBitmap b;
  MakeGradient(b, 8, 1);
  // Source and destination share four columns. Copying left to right in place would give column 4
  // the new content of column 2, Grad(0, 0), instead of Grad(2, 0).
  b.Canvas().CopyRect(TRect{2, 0, 8, 1}, b.Canvas(), TRect{0, 0, 6, 1});
  for (int32_t x = 2; x < 8; ++x) EXPECT_EQ(b.PixelColor(x, 0), Grad(x - 2, 0));
}

TEST(Canvas, CopyModesCombineSourceAndDestination) {
  struct Case {
    TCopyMode mode;
    TColor want;
  };
  // These values make the four modes give four different colours: in red, AND gives 0x30, OR 0xFC
  // and XOR 0xCC, against 0xF0 for a plain copy.
  const TColor s = RGBToColor(0xF0, 0x0F, 0x55), d = RGBToColor(0x3C, 0x3C, 0xFF);
  const Case cases[] = {{TCopyMode::SrcCopy, s},
                        {TCopyMode::SrcAnd, s & d},
                        {TCopyMode::SrcPaint, s | d},
                        {TCopyMode::SrcInvert, s ^ d}};
  for (TPixelFormat f : {TPixelFormat::Bit24, TPixelFormat::Bit32})
    for (const auto& c : cases) {
      TBitmap src, dst;
      src.SetPixelFormat(f);
      src.SetSize(2, 2);
      FillAll(src, s);
      dst.SetPixelFormat(f);
      dst.SetSize(2, 2);
      FillAll(dst, d);
      dst.Canvas().CopyMode = c.mode;
      dst.Canvas().CopyRect(TRect{0, 0, 2, 2}, src.Canvas(), TRect{0, 0, 2, 2});
      EXPECT_EQ(dst.PixelColor(1, 1), c.want) << static_cast<int>(c.mode);
    }
}

TEST(Canvas, KeyedDrawLeavesTheKeyColourOut) {
  const TColor key = RGBToColor(255, 0, 255);
  for (TPixelFormat sf : {TPixelFormat::Bit24, TPixelFormat::Bit8, TPixelFormat::Bit32})
    for (bool stretch : {false, true}) {
      TBitmap pic;
      MakeGradient(pic, 4, 4);
      // The key is drawn before the conversion to sf. Its channels are 0 and 255, which lie on the
      // 8-bit colour cube, so the key survives there unchanged.
      pic.Canvas().SetPixelColor(1, 1, key);
      pic.Canvas().SetPixelColor(2, 3, key);
      // Colours one step from the key in a single channel are drawn.
      pic.Canvas().SetPixelColor(0, 0, RGBToColor(254, 0, 255));
      pic.Canvas().SetPixelColor(3, 0, RGBToColor(255, 1, 255));
      pic.Canvas().SetPixelColor(0, 3, RGBToColor(255, 0, 254));
      pic.SetPixelFormat(sf);
      TBitmap dst;
      dst.SetPixelFormat(TPixelFormat::Bit24);
      dst.SetSize(8, 8);
      FillAll(dst, clWhite);
      dst.Canvas().CopyMode = TCopyMode::SrcAnd;  // plays no part in a keyed draw
      int k = stretch ? 2 : 1;
      dst.Canvas().DrawKeyed(TRect{0, 0, 4 * k, 4 * k}, pic, TRect{0, 0, 4, 4}, key);
      // The expected colour is read from the converted picture, because at 8 bits a colour such as
      // 254, 0, 255 may round to the key itself and then has to be left out like the key.
      for (int32_t y = 0; y < 4 * k; ++y)
        for (int32_t x = 0; x < 4 * k; ++x) {
          TColor c = pic.PixelColor(x / k, y / k);
          ASSERT_EQ(dst.PixelColor(x, y), c == key ? clWhite : c)
              << static_cast<int>(sf) << " stretch " << stretch << " " << x << "," << y;
        }
    }
}

TEST(Canvas, StretchDrawHonoursTheTransparentFlag) {
  TBitmap pic;
  MakeGradient(pic, 3, 3);
  TBitmap dst;
  dst.SetPixelFormat(TPixelFormat::Bit24);
  dst.SetSize(3, 3);
  FillAll(dst, clWhite);
  dst.Canvas().Draw(0, 0, pic);
  EXPECT_EQ(dst.PixelColor(0, 2), Grad(0, 2));
  FillAll(dst, clWhite);
  // The gradient colours differ from pixel to pixel, so the key Grad(0, 2) removes one pixel and
  // its neighbour is still drawn.
  pic.SetTransparent(true);  // key: the bottom-left pixel
  dst.Canvas().StretchDraw(TRect{0, 0, 3, 3}, pic);
  EXPECT_EQ(dst.PixelColor(0, 2), clWhite);
  EXPECT_EQ(dst.PixelColor(1, 2), Grad(1, 2));
}

// The fast row loops (vector steps of 16 pixels, palette tables) against a
// pixel-by-pixel reference, over rows long enough to use them.
TEST(Canvas, WideRowsMatchAPixelByPixelReference) {
  const TColor key = RGBToColor(10, 200, 30);
  TBitmap pic24;
  pic24.SetPixelFormat(TPixelFormat::Bit24);
  // 53 = 3 * 16 + 5, so a full row takes three vector steps and leaves a rest of 5 pixels.
  pic24.SetSize(53, 5);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 53; ++x) {
      seed = seed * 1103515245u + 12345u;
      // Of the eight values three give the key, one a colour a single bit away from it and four a
      // pseudo-random colour. The fixed seed makes the picture the same in each run.
      unsigned r = (seed >> 16) % 8;
      TColor c = r < 3 ? key                                   // runs of keyed pixels
                 : r == 3 ? (key ^ (0x01u << (8 * ((seed >> 8) % 3))))  // one channel off by one bit
                          : RGBToColor(seed >> 3, seed >> 11, seed >> 19);
      pic24.Canvas().SetPixelColor(x, y, c);
    }
  TBitmap pic8;
  pic8.SetPixelFormat(TPixelFormat::Bit8);
  pic8.SetSize(53, 5);
  std::vector<TPaletteEntry> pal(256);
  for (int k = 0; k < 256; ++k) pal[k] = {static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k * 7), 0};
  pal[7] = {30, 200, 10, 0};  // the key colour
  pic8.SetPalette(pal);
  // Entry 7, the key, lands on at least one pixel in five, in columns that shift from row to row:
  // 0, 5, 10 in row 0 and 3, 8, 13 in row 1.
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 53; ++x) pic8.ScanLine(y)[x] = static_cast<uint8_t>((x * 31 + y * 17) % 5 == 0 ? 7 : x * 13 + y);

  // The destinations are a plain copy, one shifted 7 pixels off the left edge, and a stretch to
  // 100 x 9 that runs past the 64 x 8 target.
  for (const TBitmap* pic : {&pic24, &pic8})
    for (bool keyed : {false, true})
      for (TRect dest : {TRect{0, 0, 53, 5}, TRect{-7, 1, 46, 6}, TRect{3, 0, 103, 9}}) {
        TBitmap dst;
        dst.SetPixelFormat(TPixelFormat::Bit24);
        dst.SetSize(64, 8);
        for (int32_t y = 0; y < 8; ++y)
          for (int32_t x = 0; x < 64; ++x) dst.Canvas().SetPixelColor(x, y, RGBToColor(x, y, 99));
        TRect src{0, 0, 53, 5};
        if (keyed) dst.Canvas().DrawKeyed(dest, *pic, src, key);
        else dst.Canvas().CopyRect(dest, pic->Canvas(), src);
        for (int32_t y = 0; y < 8; ++y)
          for (int32_t x = 0; x < 64; ++x) {
            TColor want = RGBToColor(x, y, 99);
            if (x >= dest.Left && x < dest.Right && y >= dest.Top && y < dest.Bottom) {
              int64_t i = x - dest.Left, j = y - dest.Top;
              // Takes the source pixel under the centre of the destination pixel: (i + 1/2) * 53 /
              // width, doubled to stay in integers. At width 100, i = 1 gives 159 / 200 = 0 and i
              // = 2 gives 265 / 200 = 1; at width 53 the result is i itself.
              int32_t sx = static_cast<int32_t>((2 * i + 1) * 53 / (2 * int64_t{dest.Width()}));
              int32_t sy = static_cast<int32_t>((2 * j + 1) * 5 / (2 * int64_t{dest.Height()}));
              TColor c = pic->PixelColor(sx, sy);
              if (!(keyed && c == key)) want = c;
            }
            ASSERT_EQ(dst.PixelColor(x, y), want) << (pic == &pic8 ? "8" : "24") << " keyed " << keyed << " dest "
                                                  << dest.Left << " at " << x << "," << y;
          }
      }
}

TEST(Bitmap, DefaultPalettesHoldDistinctColours) {
  for (auto [format, size] : {std::pair{TPixelFormat::Bit1, 2u}, std::pair{TPixelFormat::Bit4, 16u},
                              std::pair{TPixelFormat::Bit8, 256u}}) {
    auto p = bitmap_detail::DefaultPalette(format);
    ASSERT_EQ(p.size(), size);
    for (size_t i = 0; i < p.size(); ++i)
      for (size_t j = i + 1; j < p.size(); ++j) ASSERT_FALSE(p[i] == p[j]) << size << ": " << i << " = " << j;
    EXPECT_EQ(p.front(), (TPaletteEntry{0, 0, 0, 0}));
    // White is the last entry of the two small palettes. In the large one it is entry 215, the end
    // of the 6 x 6 x 6 colour cube, and the 40 entries behind it have to be further distinct
    // colours.
    EXPECT_EQ(p[size == 256 ? 215 : size - 1], (TPaletteEntry{255, 255, 255, 0}));
  }
}
