/*
 * Checks how TBitmap reads and writes BMP data. BmpSpec assembles a file from header fields,
 * palette and pixel bytes, with offsets that fit unless a test overrides them; Load and Save pass
 * such bytes through a TMemoryStream. The tests cover saving and loading the pixel formats, header
 * variants made by hand, run-length data, and pictures inside a longer stream or on disk. Damaged
 * files must raise EInvalidGraphic and leave the target bitmap unchanged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(Bytes& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// The parts of a BMP file; Build lays them out with consistent offsets unless
// told otherwise.
struct BmpSpec {
  uint32_t HeaderSize = 40;
  int32_t Width = 0;
  int32_t Height = 0;
  uint16_t Bits = 24;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;
  uint32_t SizeImage = 0;
  std::vector<uint32_t> Masks;  // after a 40-byte header, inside a larger one
  Bytes Palette;
  Bytes Pixels;
  int64_t OffBits = -1;  // -1: right after the palette

  Bytes Build() const {
    Bytes h;
    Put32(h, HeaderSize);
    // The 12-byte core header has 16-bit width and height and ends after the bit count, so
    // Compression, SizeImage and ColorsUsed do not reach the file.
    if (HeaderSize == 12) {
      Put16(h, static_cast<uint32_t>(Width));
      Put16(h, static_cast<uint32_t>(Height));
      Put16(h, 1);
      Put16(h, Bits);
    } else {
      Put32(h, static_cast<uint32_t>(Width));
      Put32(h, static_cast<uint32_t>(Height));
      Put16(h, 1);
      Put16(h, Bits);
      Put32(h, Compression);
      Put32(h, SizeImage);
      Put32(h, 2835);
      Put32(h, 2835);
      Put32(h, ColorsUsed);
      Put32(h, 0);
      if (HeaderSize >= 52)
        for (uint32_t m : Masks) Put32(h, m);
      // Cuts or extends the header to the announced size: at 16 it ends after the bit count, at
      // 124 zeros follow the masks. This has to come before the masks of a 40-byte header are
      // appended, or they would be cut off again.
      h.resize(HeaderSize, 0);
      if (HeaderSize == 40)
        for (uint32_t m : Masks) Put32(h, m);
    }
    h.insert(h.end(), Palette.begin(), Palette.end());
    // By default the pixels start behind the 14-byte file header and h, which by now includes
    // masks and palette. An override changes this field alone; the pixel bytes stay where they
    // are.
    uint32_t off = OffBits >= 0 ? static_cast<uint32_t>(OffBits) : static_cast<uint32_t>(14 + h.size());
    Bytes f{'B', 'M'};
    Put32(f, static_cast<uint32_t>(14 + h.size() + Pixels.size()));
    Put32(f, 0);
    Put32(f, off);
    f.insert(f.end(), h.begin(), h.end());
    f.insert(f.end(), Pixels.begin(), Pixels.end());
    return f;
  }
};

void Load(TBitmap& b, const Bytes& bytes) {
  TMemoryStream m(bytes);
  b.LoadFromStream(m);
}

Bytes Save(const TBitmap& b) {
  TMemoryStream m;
  b.SaveToStream(m);
  return m.Bytes();
}

TColor Grad(int32_t x, int32_t y) { return RGBToColor(x * 40, y * 60, 200 - x * 10); }

}  // namespace

TEST(BmpCodec, EveryFormatSurvivesSaveAndLoad) {
  struct Case {
    TPixelFormat format;
    TPixelFormat loaded;
    uint16_t fileBits;
  };
  // Bit15 and Bit16 are both stored with 16 bits and still have to come back as different formats,
  // so the bit count alone cannot decide. Device and Custom are written with 24 bits and load as
  // Bit24.
  const Case cases[] = {
      {TPixelFormat::Bit1, TPixelFormat::Bit1, 1},       {TPixelFormat::Bit4, TPixelFormat::Bit4, 4},
      {TPixelFormat::Bit8, TPixelFormat::Bit8, 8},       {TPixelFormat::Bit15, TPixelFormat::Bit15, 16},
      {TPixelFormat::Bit16, TPixelFormat::Bit16, 16},    {TPixelFormat::Bit24, TPixelFormat::Bit24, 24},
      {TPixelFormat::Bit32, TPixelFormat::Bit32, 32},    {TPixelFormat::Device, TPixelFormat::Bit24, 24},
      {TPixelFormat::Custom, TPixelFormat::Bit24, 24},
  };
  for (const auto& c : cases) {
    TBitmap a;
    a.SetPixelFormat(TPixelFormat::Bit24);
    a.SetSize(5, 3);  // odd width: padded rows
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 5; ++x) a.Canvas().SetPixelColor(x, y, Grad(x, y));
    a.SetPixelFormat(c.format);
    if (c.format == TPixelFormat::Bit32) a.ScanLine(1)[7] = 0x5A;  // fourth byte of pixel (1, 1)
    Bytes file = Save(a);
    EXPECT_EQ(file[28], c.fileBits) << static_cast<int>(c.format);
    TBitmap b;
    Load(b, file);
    ASSERT_EQ(b.PixelFormat(), c.loaded) << static_cast<int>(c.format);
    ASSERT_EQ(b.Width(), 5);
    ASSERT_EQ(b.Height(), 3);
    EXPECT_EQ(b.Palette(), a.Palette());
    // The comparison is with the converted picture, not with Grad, because the low depths have
    // already rounded the colours.
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 5; ++x) ASSERT_EQ(b.PixelColor(x, y), a.PixelColor(x, y)) << x << "," << y;
    if (c.format == TPixelFormat::Bit32) {
      EXPECT_EQ(b.ScanLine(1)[7], 0x5A);
    }
  }
}

TEST(BmpCodec, WritesBottomUpRowsAfterAPlainHeader) {
  TBitmap a;
  a.SetPixelFormat(TPixelFormat::Bit24);
  a.SetSize(1, 2);
  a.Canvas().SetPixelColor(0, 1, RGBToColor(1, 2, 3));  // bottom row
  Bytes f = Save(a);
  // A row is one pixel of 3 bytes, padded to 4.
  ASSERT_EQ(f.size(), 14u + 40u + 2u * 4u);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[10], 54);  // pixel data offset
  EXPECT_EQ(f[14], 40);  // header size
  EXPECT_EQ(f[22], 2);   // positive height: bottom-up
  EXPECT_EQ(f[54], 3);   // the bottom row comes first, blue first
  EXPECT_EQ(f[56], 1);
}

TEST(BmpCodec, ReadsTheHeaderVariants) {
  struct Case {
    const char* name;
    BmpSpec spec;
    TPixelFormat format;
    TColor topLeft;
    TColor bottomRight;
  };
  auto px24 = [](std::initializer_list<uint8_t> b) { return Bytes(b); };
  std::vector<Case> cases;
  {
    BmpSpec s;  // top-down 2 x 2, rows of 8 bytes
    s.Width = 2;
    // A negative height makes the first stored row the top one, so the bytes 1, 2, 3 are pixel (0,
    // 0), blue first. The next case has the same bytes with height 2, and there they belong to the
    // bottom row.
    s.Height = -2;
    s.Pixels = px24({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
    cases.push_back({"top-down 24", s, TPixelFormat::Bit24, RGBToColor(3, 2, 1), RGBToColor(12, 11, 10)});
  }
  {
    BmpSpec s;  // bottom-up
    s.Width = 2;
    s.Height = 2;
    s.Pixels = px24({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
    cases.push_back({"bottom-up 24", s, TPixelFormat::Bit24, RGBToColor(9, 8, 7), RGBToColor(6, 5, 4)});
  }
  {
    BmpSpec s;  // OS/2 core header, 3-byte palette entries
    s.HeaderSize = 12;
    s.Width = 2;
    s.Height = 1;
    s.Bits = 1;
    s.Palette = {10, 20, 30, 40, 50, 60};
    // The two highest bits of 0x40 are 01: the left pixel uses entry 0, the right one entry 1.
    s.Pixels = {0x40, 0, 0, 0};
    cases.push_back({"core 1-bit", s, TPixelFormat::Bit1, RGBToColor(30, 20, 10), RGBToColor(60, 50, 40)});
  }
  {
    BmpSpec s;  // V5 header, standard masks
    s.HeaderSize = 124;
    s.Width = 1;
    s.Height = 1;
    s.Bits = 32;
    s.Compression = 3;
    s.Masks = {0xFF0000, 0xFF00, 0xFF};
    s.Pixels = {1, 2, 3, 4};
    cases.push_back({"V5 32 bitfields", s, TPixelFormat::Bit32, RGBToColor(3, 2, 1), RGBToColor(3, 2, 1)});
  }
  {
    BmpSpec s;  // V4 header, 10 bits a channel
    s.HeaderSize = 108;
    s.Width = 1;
    s.Height = 1;
    s.Bits = 32;
    s.Compression = 3;
    s.Masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
    // Blue 511 of 1023 scales to 127 of 255, and red 1023 to the full 255. The bytes go out low
    // byte first.
    uint32_t v = (1023u << 20) | (0u << 10) | 511u;
    s.Pixels = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                static_cast<uint8_t>(v >> 24)};
    cases.push_back({"V4 10-bit masks", s, TPixelFormat::Custom, RGBToColor(255, 0, 127), RGBToColor(255, 0, 127)});
  }
  for (auto [masks, format, name] :
       {std::tuple{std::vector<uint32_t>{0xF800, 0x07E0, 0x001F}, TPixelFormat::Bit16, "565"},
        std::tuple{std::vector<uint32_t>{0x7C00, 0x03E0, 0x001F}, TPixelFormat::Bit15, "555"}}) {
    BmpSpec s;
    s.Width = 1;
    s.Height = 1;
    s.Bits = 16;
    s.Compression = 3;
    s.Masks = masks;
    // With the 555 masks the top bit of 0xFFFF belongs to no channel, and the three channels are
    // still full.
    s.Pixels = {0xFF, 0xFF, 0, 0};
    TColor white = format == TPixelFormat::Bit16 ? clWhite : RGBToColor(255, 255, 255);
    cases.push_back({name, s, format, white, white});
  }
  {
    BmpSpec s;  // 4 bits a channel: kept as a custom picture
    s.Width = 1;
    s.Height = 1;
    s.Bits = 16;
    s.Compression = 3;
    s.Masks = {0x0F00, 0x00F0, 0x000F};
    s.Pixels = {0x0F, 0x0F, 0, 0};  // red 15, green 0, blue 15
    cases.push_back({"444", s, TPixelFormat::Custom, RGBToColor(255, 0, 255), RGBToColor(255, 0, 255)});
  }
  {
    BmpSpec s;  // 16 bits without masks: 5-5-5
    s.Width = 1;
    s.Height = 1;
    s.Bits = 16;
    s.Pixels = {0x1F, 0x7C, 0, 0};  // red 31, blue 31
    cases.push_back({"16 rgb", s, TPixelFormat::Bit15, RGBToColor(255, 0, 255), RGBToColor(255, 0, 255)});
  }
  {
    BmpSpec s;  // short palette, pixel data placed after a gap
    s.Width = 2;
    s.Height = 1;
    s.Bits = 8;
    // Two entries are announced, and the four 0xEE bytes behind them are the gap. Build counts
    // them in the pixel offset, so a reader that ignored the offset would take 0xEE for pixels.
    s.ColorsUsed = 2;
    s.Palette = {1, 2, 3, 0, 4, 5, 6, 0, 0xEE, 0xEE, 0xEE, 0xEE};
    s.Pixels = {1, 0, 0, 0};
    cases.push_back({"8-bit two colours", s, TPixelFormat::Bit8, RGBToColor(6, 5, 4), RGBToColor(3, 2, 1)});
  }
  {
    BmpSpec s;  // OS/2 2.x header of 16 bytes
    s.HeaderSize = 16;
    s.Width = 1;
    s.Height = 1;
    s.Pixels = {9, 8, 7, 0};
    cases.push_back({"os2 v2", s, TPixelFormat::Bit24, RGBToColor(7, 8, 9), RGBToColor(7, 8, 9)});
  }
  for (const auto& c : cases) {
    TBitmap b;
    ASSERT_NO_THROW(Load(b, c.spec.Build())) << c.name;
    EXPECT_EQ(b.PixelFormat(), c.format) << c.name;
    EXPECT_EQ(b.PixelColor(0, 0), c.topLeft) << c.name;
    EXPECT_EQ(b.PixelColor(b.Width() - 1, b.Height() - 1), c.bottomRight) << c.name;
  }
}

TEST(BmpCodec, DecodesRunLengthData) {
  BmpSpec s;
  s.Width = 4;
  s.Height = 3;
  s.Bits = 8;
  s.Compression = 1;
  // Room for 16 entries, although ColorsUsed = 0 stands for 256 at 8 bits. The load has to accept
  // a palette that ends early where the pixel data begins.
  s.Palette.assign(16 * 4, 0);
  s.Pixels = {
      0x0A, 5,                 // a run longer than the row: cut at the edge
      0, 0,                    // end of line
      0, 3, 7, 8, 9, 0,        // three literal pixels and a pad byte
      0, 0,                    //
      0, 2, 2, 0,              // move right by two
      1, 4,                    //
      0, 1,                    // end of picture
  };
  TBitmap b;
  Load(b, s.Build());
  ASSERT_EQ(b.PixelFormat(), TPixelFormat::Bit8);
  // Run-length rows are stored from the bottom up, so the first run, ten times 5 cut to four, is
  // the last line here. Pixels that were skipped or not reached, such as the first two of the top
  // row, are 0.
  const uint8_t want8[3][4] = {{0, 0, 4, 0}, {7, 8, 9, 0}, {5, 5, 5, 5}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.ScanLine(y)[x], want8[y][x]) << x << "," << y;

  BmpSpec s4;
  s4.Width = 4;
  s4.Height = 2;
  s4.Bits = 4;
  s4.Compression = 2;
  // The run of 4 alternates the halves of 0x12 into 1, 2, 1, 2. After the end of line, 3 literal
  // pixels come from 0x34 0x50; two literal bytes are an even count, so no pad byte follows.
  s4.Pixels = {4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};
  Load(b, s4.Build());
  ASSERT_EQ(b.PixelFormat(), TPixelFormat::Bit4);
  EXPECT_EQ(b.ScanLine(0)[0], 0x34);
  EXPECT_EQ(b.ScanLine(0)[1], 0x50);
  EXPECT_EQ(b.ScanLine(1)[0], 0x12);
  EXPECT_EQ(b.ScanLine(1)[1], 0x12);
}

TEST(BmpCodec, BadFilesRaiseAndLeaveTheBitmapAsItWas) {
  auto base = [] {
    BmpSpec s;
    s.Width = 2;
    s.Height = 2;
    // Two rows of 2 * 3 = 6 bytes, padded to 8: exactly what the header asks for, so the unchanged
    // picture is complete.
    s.Pixels.assign(16, 0x11);
    return s;
  };
  std::vector<std::pair<const char*, Bytes>> cases;
  cases.push_back({"empty", {}});
  {
    Bytes f = base().Build();
    f[1] = 'X';
    cases.push_back({"magic", f});
  }
  {
    Bytes f = base().Build();
    f.resize(30);
    cases.push_back({"cut header", f});
  }
  {
    Bytes f = base().Build();
    f.pop_back();
    cases.push_back({"cut pixels", f});
  }
  // Applies the change to a fresh base picture before Build, so lengths and offsets follow the
  // change unless it sets them itself.
  auto with = [&](const char* name, auto change) {
    BmpSpec s = base();
    change(s);
    cases.push_back({name, s.Build()});
  };
  with("header size 8", [](BmpSpec& s) { s.HeaderSize = 8; });
  with("header size huge", [](BmpSpec& s) { s.HeaderSize = 100000; });
  with("negative width", [](BmpSpec& s) { s.Width = -2; });
  // INT32_MIN has no positive counterpart in 32 bits, so negating it to get the row count would
  // overflow.
  with("height INT32_MIN", [](BmpSpec& s) { s.Height = INT32_MIN; });
  with("2 bits", [](BmpSpec& s) { s.Bits = 2; });
  with("0 bits", [](BmpSpec& s) { s.Bits = 0; });
  with("jpeg", [](BmpSpec& s) { s.Compression = 4; });
  with("rle8 at 24 bits", [](BmpSpec& s) { s.Compression = 1; });
  with("bitfields at 24 bits", [](BmpSpec& s) { s.Compression = 3; s.Masks = {1, 2, 4}; });
  with("top-down rle", [](BmpSpec& s) { s.Bits = 8; s.Compression = 1; s.Height = -2; });
  with("too wide", [](BmpSpec& s) { s.Width = 16385; });
  with("too high", [](BmpSpec& s) { s.Height = -16385; });
  // The two headers take 14 + 40 = 54 bytes, so 54 is the lowest offset that lies behind them.
  with("offset inside header", [](BmpSpec& s) { s.OffBits = 20; });
  with("offset past the end", [](BmpSpec& s) { s.OffBits = 0x7FFFFFF0; });
  // A header that claims a huge picture over a few bytes: refused without
  // allocating what the header asks for.
  with("huge claim", [](BmpSpec& s) { s.Width = 16384; s.Height = 16384; });
  // Run-length data may be much smaller than its picture, so its length cannot simply be compared
  // with the pixel count. Here two bytes, an end-of-picture code, stand for 16384 * 16384, about
  // 268 million pixels.
  with("huge rle claim", [](BmpSpec& s) {
    s.Width = 16384;
    s.Height = 16384;
    s.Bits = 8;
    s.Compression = 1;
    s.Pixels = {0, 1};
  });
  with("rle literal past the data", [](BmpSpec& s) {
    s.Bits = 8;
    s.Compression = 1;
    // The code 0, 200 announces 200 literal pixels, but two bytes follow.
    s.Pixels = {0, 200, 1, 2};
  });
  with("rle data shorter than its size", [](BmpSpec& s) {
    s.Bits = 8;
    s.Compression = 1;
    s.SizeImage = 100;
    s.Pixels = {2, 1, 0, 1};
  });
  with("cut palette", [](BmpSpec& s) {
    s.Bits = 8;
    s.Pixels.clear();
    s.Palette = {1, 2, 3};
    // The offset leaves room for 256 entries of 4 bytes, while the file ends after 3 bytes of
    // palette.
    s.OffBits = 54 + 1024;
  });

  for (const auto& [name, bytes] : cases) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::Bit24);
    // The target gets another size than the base picture and one marked pixel, so a load that
    // fails halfway shows in the checks after the catch.
    b.SetSize(3, 1);
    b.Canvas().SetPixelColor(2, 0, RGBToColor(1, 2, 3));
    // An exception of another type is not caught here and fails the test. The message has to
    // contain the Japanese word for bitmap.
    try {
      Load(b, bytes);
      ADD_FAILURE() << name << ": no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(std::string(e.what()).find("ビットマップ"), std::string::npos) << name;
    }
    EXPECT_EQ(b.Width(), 3) << name;
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::Bit24) << name;
    EXPECT_EQ(b.PixelColor(2, 0), RGBToColor(1, 2, 3)) << name;
  }
}

TEST(BmpCodec, ReadsFromTheStreamPositionAndStopsBehindThePicture) {
  TBitmap a;
  a.SetPixelFormat(TPixelFormat::Bit8);
  a.SetSize(3, 2);
  a.Canvas().SetPixelColor(1, 1, clWhite);
  Bytes file = Save(a);
  TMemoryStream m;
  m.WriteBuffer("HEAD", 4);
  m.WriteBuffer(file.data(), static_cast<int64_t>(file.size()));
  m.WriteBuffer("TAIL", 4);
  // Writing left the position at the end. The pixel offset stored in the picture counts from its
  // own first byte, so the reader has to allow for the 4 bytes of HEAD.
  m.SetPosition(4);
  TBitmap b;
  b.LoadFromStream(m);
  // The position ends directly behind the pixels, so a caller could read TAIL next.
  EXPECT_EQ(m.GetPosition(), static_cast<int64_t>(4 + file.size()));
  EXPECT_EQ(b.PixelColor(1, 1), clWhite);
}

TEST(BmpCodec, Files) {
  // The process id gives test runs that go on at the same time separate directories, so one does
  // not remove the files of another.
  auto dir = std::filesystem::temp_directory_path() / ("bmp_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "pic.bmp").string();
  TBitmap a;
  a.SetPixelFormat(TPixelFormat::Bit24);
  a.SetSize(4, 4);
  a.Canvas().SetPixelColor(3, 0, RGBToColor(9, 9, 9));
  a.SaveToFile(path);
  TBitmap b;
  b.LoadFromFile(path);
  EXPECT_EQ(b.PixelColor(3, 0), RGBToColor(9, 9, 9));
  EXPECT_THROW(b.LoadFromFile((dir / "missing.bmp").string()), EFOpenError);
  std::filesystem::remove_all(dir);
}
