/*
 * Checks TRBitmap and the routines that work on its Info record: reading and writing single
 * pixels, clipping a copy rectangle, and drawing part of one picture onto the canvas of another.
 * Pictures are made with SetImageFormat, which is what fills Info, so it has to run before a pixel
 * routine is given that record. Pixels written by one route are read back by another (Info,
 * ScanLine, PixelColor or the canvas), so a wrong byte order, pitch or row address shows up as a
 * wrong colour.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/RBitmap.h"

namespace {

// The colour MakeGradient stores at (x, y); the two formulas must stay in step. Coordinates up to
// 25 keep x * 10 and y * 10 within a byte.
TColor Grad(int32_t x, int32_t y) { return RGBToColor(x * 10, y * 10, 7); }

void MakeGradient(TRBitmap& b, int32_t w, int32_t h) {
  // The depth must be 24, since the loop writes three-byte pixels through Info.
  b.SetImageFormat(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) WritePixel24(b.Info, x, y, x * 10, y * 10, 7);
}

void FillAll(TBitmap& b, TColor c) {
  b.Canvas().BrushColor = c;
  b.Canvas().FillRect(TRect{0, 0, b.Width(), b.Height()});
}

TRImageInfo InfoOf(uint32_t w, uint32_t h, uint32_t bits) {
  TRImageInfo i;
  i.Width = w;
  i.Height = h;
  i.BitCount = bits;
  static uint8_t dummy;
  // With fewer than two rows the address is null, as in the record SetImageFormat makes, which
  // lets the one-row case below be refused.
  i.Bits = h >= 2 ? &dummy : nullptr;  // ClipBlitRect never touches pixels
  i.Pitch = h >= 2 ? static_cast<int32_t>(w * bits / 8) : 0;
  return i;
}

}  // namespace

TEST(RBitmap, InfoIsZeroUntilTheFormatIsSet) {
  TRBitmap b;
  EXPECT_EQ(b.Info.Width, 0u);
  EXPECT_EQ(b.Info.Bits, nullptr);
  EXPECT_EQ(b.Info.BitCount, 0u);
  b.SetSize(5, 5);  // another route: Info stays stale
  EXPECT_EQ(b.Info.Width, 0u);
}

TEST(RBitmap, SetImageFormatSetsFormatThenSizeThenInfo) {
  TRBitmap b;
  b.SetImageFormat(7, 5, 24);
  EXPECT_EQ(b.PixelFormat(), TPixelFormat::Bit24);
  EXPECT_EQ(b.Info.Width, 7u);
  EXPECT_EQ(b.Info.Height, 5u);
  EXPECT_EQ(b.Info.BitCount, 24u);
  EXPECT_EQ(b.Info.RedMask, 0xFF0000u);
  EXPECT_EQ(b.Info.GreenMask, 0x00FF00u);
  EXPECT_EQ(b.Info.BlueMask, 0x0000FFu);
  EXPECT_EQ(b.Info.Bits, b.ScanLine(0));
  EXPECT_EQ(b.Info.Pitch, 24);  // 21 bytes padded to 4
  // Row steps from Bits by Pitch, so agreement on the last row confirms both the start address and
  // the sign of the pitch.
  EXPECT_EQ(b.Info.Row(4), b.ScanLine(4));

  // -1 keeps the present width. Seven pixels of 4 bytes make 28, which needs no padding.
  b.SetImageFormat(-1, 9, 32);
  EXPECT_EQ(b.Info.Width, 7u);
  EXPECT_EQ(b.Info.Height, 9u);
  EXPECT_EQ(b.Info.BitCount, 32u);
  EXPECT_EQ(b.Info.Pitch, 28);
}

TEST(RBitmap, KeepingTheFormatTurnsOnlyDeviceAndCustomInto24Bits) {
  struct Case {
    TPixelFormat before;
    uint32_t bitCount;
  };
  const Case cases[] = {{TPixelFormat::Device, 24}, {TPixelFormat::Custom, 24}, {TPixelFormat::Bit8, 8},
                        {TPixelFormat::Bit1, 1},    {TPixelFormat::Bit4, 4},    {TPixelFormat::Bit15, 15},
                        {TPixelFormat::Bit16, 16},  {TPixelFormat::Bit32, 32}};
  for (const auto& c : cases) {
    TRBitmap b;
    b.SetPixelFormat(c.before);
    b.SetSize(3, 3);
    // Set before the format call, so the check after it shows that a conversion keeps the
    // picture's contents.
    b.Canvas().SetPixelColor(2, 2, clWhite);
    b.SetImageFormat(-1, -1, -1);
    EXPECT_EQ(b.Info.BitCount, c.bitCount) << static_cast<int>(c.before);
    EXPECT_EQ(b.Info.Width, 3u);
    EXPECT_EQ(b.PixelColor(2, 2), clWhite);
    // Masks are filled for 24 and 32 bits only; 15 and 16 bits are expected to report 0 too.
    uint32_t mask = (c.bitCount >= 24) ? 0xFF0000u : 0u;
    EXPECT_EQ(b.Info.RedMask, mask);
  }
  TRBitmap b;
  b.SetImageFormat(2, 2, 99);  // no such depth: a new picture becomes 24-bit
  EXPECT_EQ(b.Info.BitCount, 24u);
}

TEST(RBitmap, PicturesOfFewerThanTwoRowsHaveNoRowAddress) {
  // The 0 x 3 picture has enough rows but no width, and still gets no address. Info.Height reports
  // 3 there, so the height alone does not tell whether Bits can be used.
  for (auto [w, h] : {std::pair{5, 1}, std::pair{0, 0}, std::pair{4, 0}, std::pair{0, 3}}) {
    TRBitmap b;
    b.SetImageFormat(w, h, 24);
    EXPECT_EQ(b.Info.Pitch, 0) << w << "x" << h;
    EXPECT_EQ(b.Info.Bits, nullptr);
    EXPECT_EQ(b.Info.Height, static_cast<uint32_t>(h));
  }
}

TEST(RBitmap, PixelRoutines) {
  TRBitmap b;
  b.SetImageFormat(3, 2, 32);
  // Marks the whole row, 3 pixels of 4 bytes, so that a write outside the three colour bytes of
  // pixel 1 is noticed.
  std::memset(b.ScanLine(1), 0xAB, 12);
  WritePixel32(b.Info, 1, 1, 1, 2, 3);
  const uint8_t* p = b.ScanLine(1) + 4;
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 1);
  EXPECT_EQ(p[3], 0xAB);  // the fourth byte is left
  EXPECT_EQ(p[4], 0xAB);  // the next pixel is untouched
  uint8_t r, g, bl;
  ReadPixel32(b.Info, 1, 1, r, g, bl);
  EXPECT_EQ((r << 16) | (g << 8) | bl, 0x010203);

  // Changes the depth but keeps 3 x 2, and refreshes Info, so the 24-bit routines below see the
  // new pitch and address.
  b.SetImageFormat(-1, -1, 24);
  WritePixel24(b.Info, 2, 0, 40, 50, 60);
  EXPECT_EQ(b.PixelColor(2, 0), RGBToColor(40, 50, 60));
  // Pixel 2 starts at byte 2 * 3 = 6, and blue is stored first.
  EXPECT_EQ(b.ScanLine(0)[6], 60);
  ReadPixel24(b.Info, 2, 0, r, g, bl);
  EXPECT_EQ((r << 16) | (g << 8) | bl, (40 << 16) | (50 << 8) | 60);

  struct Case {
    uint32_t bits;
    TRPixelWriter writer;
    TRPixelReader reader;
  };
  // Depths without a routine give a null pointer, which a caller has to test before calling.
  const Case cases[] = {{0, nullptr, nullptr},  {1, nullptr, nullptr},  {8, nullptr, nullptr},
                        {15, nullptr, nullptr}, {16, nullptr, nullptr}, {24, WritePixel24, ReadPixel24},
                        {32, WritePixel32, ReadPixel32}};
  for (const auto& c : cases) {
    TRImageInfo info;
    info.BitCount = c.bits;
    EXPECT_EQ(GetPixelWriter(info), c.writer) << c.bits;
    EXPECT_EQ(GetPixelReader(info), c.reader) << c.bits;
  }
}

TEST(RBitmap, ClipBlitRect) {
  struct Case {
    const char* name;
    uint32_t dw, dh, dbits, sw, sh, sbits;
    int32_t dx, dy, sx, sy, w, h;                  // in
    bool ok;
    // These are compared for refused calls as well. A rectangle clipped away leaves its partly
    // adjusted values, such as a width of -10, while an unsupported depth or a missing row address
    // leaves all six as they were.
    int32_t odx, ody, osx, osy, ow, oh;            // out
  };
  // A negative offset becomes 0, and its amount moves the other side and shrinks the size: source
  // x -3 with destination x 10 and width 10 gives 0, 13 and 7.
  const Case cases[] = {
      {"inside", 100, 100, 24, 50, 50, 24, 10, 20, 5, 6, 30, 40, true, 10, 20, 5, 6, 30, 40},
      {"source left of its picture", 100, 100, 24, 50, 50, 24, 10, 10, -3, 0, 10, 10, true, 13, 10, 0, 0, 7, 10},
      {"dest above", 100, 100, 24, 50, 50, 24, 10, -4, 0, 2, 10, 10, true, 10, 0, 0, 6, 10, 6},
      {"source right edge", 100, 100, 24, 50, 50, 24, 0, 0, 45, 0, 10, 10, true, 0, 0, 45, 0, 5, 10},
      {"dest bottom edge", 100, 100, 24, 50, 50, 24, 0, 95, 0, 0, 10, 10, true, 0, 95, 0, 0, 10, 5},
      {"wholly right of dest", 100, 100, 24, 50, 50, 24, 100, 0, 0, 0, 10, 10, false, 100, 0, 0, 0, 0, 10},
      {"wholly left of source", 100, 100, 24, 50, 50, 24, 0, 0, -20, 0, 10, 10, false, 20, 0, 0, 0, -10, 10},
      {"source below", 100, 100, 24, 50, 50, 24, 0, 0, 0, 60, 10, 10, false, 0, 0, 0, 60, 10, -10},
      {"32-bit pair", 100, 100, 32, 50, 50, 32, 1, 2, 3, 4, 5, 6, true, 1, 2, 3, 4, 5, 6},
      {"24 onto 32", 100, 100, 32, 50, 50, 24, -1, -1, -1, -1, 5, 5, false, -1, -1, -1, -1, 5, 5},
      {"16-bit source", 100, 100, 16, 50, 50, 16, -1, -1, -1, -1, 5, 5, false, -1, -1, -1, -1, 5, 5},
      {"one-row source", 100, 100, 24, 50, 1, 24, -1, 0, 0, 0, 5, 1, false, -1, 0, 0, 0, 5, 1},
      {"huge width", 100, 100, 24, 50, 50, 24, 0, 0, 10, 0, INT32_MAX, 5, true, 0, 0, 10, 0, 40, 5},
      // Offsets that wrap past the 32-bit range would leave SourceX at -3 with a
      // copy of 53 pixels; it is refused.
      {"wrapping offsets", 100, 100, 24, 50, 50, 24, INT32_MIN + 2, 0, INT32_MAX, 0, INT32_MAX, 5, false, 0, 0, -3,
       0, 53, 5},
  };
  for (const auto& c : cases) {
    TRImageInfo d = InfoOf(c.dw, c.dh, c.dbits), s = InfoOf(c.sw, c.sh, c.sbits);
    // ClipBlitRect changes these six in place, so each case works on copies.
    int32_t dx = c.dx, dy = c.dy, sx = c.sx, sy = c.sy, w = c.w, h = c.h;
    EXPECT_EQ(ClipBlitRect(d, dx, dy, s, sx, sy, w, h), c.ok) << c.name;
    EXPECT_EQ(dx, c.odx) << c.name;
    EXPECT_EQ(dy, c.ody) << c.name;
    EXPECT_EQ(sx, c.osx) << c.name;
    EXPECT_EQ(sy, c.osy) << c.name;
    EXPECT_EQ(w, c.ow) << c.name;
    EXPECT_EQ(h, c.oh) << c.name;
  }
}

TEST(DrawBitmapRect, TransparentPictureLeavesOutItsBottomLeftColour) {
  TRBitmap pic;
  MakeGradient(pic, 6, 6);
  // The key comes from the corner of the whole picture, (0, 5), not from the corner of the part
  // drawn, (2, 3).
  const TColor key = Grad(0, 5);
  // The key colour also inside the rectangle drawn, far from the corner.
  pic.Canvas().SetPixelColor(3, 1, key);
  pic.SetTransparent(true);
  TRBitmap back;
  back.SetImageFormat(4, 4, 24);
  FillAll(back, clWhite);
  DrawBitmapRect(pic, back.Canvas(), TRect{0, 0, 4, 4}, TRect{2, 0, 6, 4});
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      TColor c = pic.PixelColor(x + 2, y);
      EXPECT_EQ(back.PixelColor(x, y), c == key ? clWhite : c) << x << "," << y;
    }
  // Source (3, 1) less the rectangle's origin (2, 0). This makes sure the loop above really met a
  // key pixel.
  EXPECT_EQ(back.PixelColor(1, 1), clWhite);
}

TEST(DrawBitmapRect, FixedKeyColourWinsOverTheDefault) {
  TRBitmap frame;
  MakeGradient(frame, 3, 3);
  frame.SetTransparent(true);
  frame.SetTransparentColor(frame.PixelColor(0, 0));  // as movie frames do
  TRBitmap back;
  back.SetImageFormat(6, 6, 24);
  FillAll(back, clWhite);
  DrawBitmapRect(frame, back.Canvas(), TRect{0, 0, 6, 6}, TRect{0, 0, 3, 3});
  EXPECT_EQ(back.PixelColor(0, 0), clWhite);
  EXPECT_EQ(back.PixelColor(1, 1), clWhite);  // stretched: (0, 0) covers 2 x 2
  // Source (0, 2) is the bottom-left pixel, the default key; it is drawn because the fixed key
  // replaces it.
  EXPECT_EQ(back.PixelColor(0, 5), Grad(0, 2));
  EXPECT_EQ(back.PixelColor(5, 5), Grad(2, 2));
}

TEST(DrawBitmapRect, OpaqueCopiesUseTheCanvasCopyMode) {
  TRBitmap pic;
  MakeGradient(pic, 4, 4);
  for (bool whole : {true, false}) {
    TRBitmap back;
    back.SetImageFormat(8, 8, 24);
    // Under SrcAnd this background keeps the low half of red, all of green and the high half of
    // blue. A source red of 20 (0x14) becomes 4, so a plain copy would fail.
    FillAll(back, RGBToColor(0x0F, 0xFF, 0xF0));
    back.Canvas().CopyMode = TCopyMode::SrcAnd;
    TRect src = whole ? TRect{0, 0, 4, 4} : TRect{1, 1, 3, 3};
    DrawBitmapRect(pic, back.Canvas(), TRect{0, 0, 8, 8}, src);
    // k is the stretch factor and o the source origin. For x = 5 the whole picture gives 0 + 5 / 2
    // = 2, and the inner 2 x 2 part gives 1 + 5 / 4 = 2.
    int32_t k = whole ? 2 : 4, o = whole ? 0 : 1;
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x)
        ASSERT_EQ(back.PixelColor(x, y), Grad(o + x / k, o + y / k) & RGBToColor(0x0F, 0xFF, 0xF0))
            << whole << " " << x << "," << y;
  }
}

TEST(DrawBitmapRect, PaletteImageOnto24BitsIsConvertedAndKeyed) {
  TRBitmap pic;
  pic.SetImageFormat(2, 2, 8);
  // Entries are blue, green, red and a fourth byte, hence {10, 20, 30} is expected as
  // RGBToColor(30, 20, 10).
  pic.SetPalette({{0, 0, 0, 0}, {10, 20, 30, 0}, {200, 100, 50, 0}});
  pic.ScanLine(0)[0] = 1;
  pic.ScanLine(0)[1] = 2;
  pic.ScanLine(1)[0] = 0;  // bottom-left: the key
  pic.ScanLine(1)[1] = 0;
  TRBitmap back;
  back.SetImageFormat(2, 2, 24);
  FillAll(back, clWhite);
  DrawBitmapRect(pic, back.Canvas(), TRect{0, 0, 2, 2}, TRect{0, 0, 2, 2});
  EXPECT_EQ(back.PixelColor(0, 0), RGBToColor(30, 20, 10));
  EXPECT_EQ(back.PixelColor(1, 0), RGBToColor(50, 100, 200));
  // Index 0 is drawn as black while the picture is opaque, so the white found later comes from the
  // key.
  EXPECT_EQ(back.PixelColor(0, 1), clBlack);
  // Without this refill the black pixels of the first draw would still be there after the keyed
  // one.
  FillAll(back, clWhite);
  pic.SetTransparent(true);
  DrawBitmapRect(pic, back.Canvas(), TRect{0, 0, 2, 2}, TRect{0, 0, 2, 2});
  EXPECT_EQ(back.PixelColor(1, 0), RGBToColor(50, 100, 200));
  EXPECT_EQ(back.PixelColor(0, 1), clWhite);
  EXPECT_EQ(back.PixelColor(1, 1), clWhite);
}
