#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/SystemInfo.h"
#include "platform/ZStream.h"
#include "runtime/RIXBlocks.h"
#include "runtime/RIXFile.h"
#include "runtime/rix_builder.h"

using namespace rixtest;

namespace {

TRIXFile& Load(TRIXFile& file, const std::vector<uint8_t>& bytes) {
  TMemoryStream in(bytes);
  file.LoadFromStream(in);
  return file;
}

// A reference picture whose every pixel has its own colour.
Picture Numbered(uint32_t w, uint32_t h, uint32_t bits = 24) {
  Picture p(w, h, bits);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) p.Set(x, y, Rgb{uint8_t(x), uint8_t(y), uint8_t(x * 7 + y * 13)});
  return p;
}

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EInvalidRix& e) {
    return e.what();
  }
  return "(no EInvalidRix)";
}

// Layout patches on a built file.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

// ---- palette

struct PaletteCase {
  uint8_t code;
  std::vector<int> keys;  // one channel of each key
  std::array<int, 16> want;
};

TEST(RixPalette, EntriesFollowTheKeyRules) {
  const PaletteCase cases[] = {
      {0x30, {210}, {46, 70, 93, 116, 140, 163, 186, 210, 214, 219, 223, 228, 232, 237, 241, 246}},
      {0x33, {210}, {0, 30, 60, 90, 120, 150, 180, 210, 215, 221, 226, 232, 238, 243, 249, 255}},
      {0x34, {40, 200}, {60, 20, 40, 80, 100, 40, 80, 120, 160, 200, 147, 167, 187, 207, 227, 201}},
      {0x37, {40, 200}, {0, 20, 40, 80, 100, 40, 80, 120, 160, 200, 147, 167, 187, 207, 227, 255}},
      {0x38, {40, 100, 200}, {60, 20, 35, 50, 100, 40, 70, 100, 150, 200, 120, 147, 162, 177, 227, 187}},
      {0x3B, {40, 100, 200}, {0, 20, 35, 50, 100, 40, 70, 100, 150, 200, 120, 147, 162, 177, 227, 255}},
      {0x3C, {40, 100, 160, 220}, {80, 20, 50, 40, 70, 100, 130, 160, 190, 220, 130, 100, 160, 147, 177, 207}},
      {0x3F, {40, 100, 160, 220}, {0, 20, 50, 40, 70, 100, 130, 160, 190, 220, 130, 100, 160, 147, 177, 255}},
  };
  TRIXFile file;
  for (const PaletteCase& c : cases) {
    // The key values go into one channel at a time, the others stay 0, so a
    // swapped channel shows as well as a wrong number.
    for (int channel = 0; channel < 3; ++channel) {  // blue, green, red as stored
      std::vector<uint8_t> keys(3 * c.keys.size(), 0);
      for (size_t k = 0; k < c.keys.size(); ++k) keys[3 * k + channel] = uint8_t(c.keys[k]);
      file.BuildPalette(c.code, keys.data());
      for (int i = 0; i < 16; ++i) {
        const TRIXColor e = file.Palette[i];
        const int got = channel == 0 ? e.B : channel == 1 ? e.G : e.R;
        EXPECT_EQ(got, c.want[i]) << "code " << int(c.code) << " channel " << channel << " entry " << i;
      }
    }
  }
}

TEST(RixPalette, ZeroKeysGiveTheRampTowardWhite) {
  // With all keys 0 the other channels of the cases above are these.
  TRIXFile file;
  const uint8_t keys[12] = {};
  file.BuildPalette(0x30, keys);
  EXPECT_EQ(file.Palette[0], (TRIXColor{0, 0, 0}));
  EXPECT_EQ(file.Palette[8], (TRIXColor{25, 25, 25}));    // 255 * 1 / 10
  EXPECT_EQ(file.Palette[15], (TRIXColor{204, 204, 204}));  // 255 * 8 / 10
}

// ---- blocks

TEST(RixBlocks, RawFillAndGradientPixels) {
  const Rgb tl{10, 20, 30}, tr{200, 0, 90}, bl{0, 255, 5}, br{77, 128, 250};
  auto rawColour = [](int x, int y) { return Rgb{uint8_t(x * 30), uint8_t(y * 30), uint8_t(x + 8 * y)}; };
  const std::vector<uint8_t> bytes =
      Build(24, 8, 30, {{Raw(rawColour), Fill({1, 2, 3}), Gradient(tl, tr, bl, br)}});
  TRIXFile file;
  Load(file, bytes);
  Picture dest(24, 8, 24);
  file.DecodeFrame(dest.info, dest.info, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(dest.Get(x, y), rawColour(x, y)) << x << "," << y;
      EXPECT_EQ(dest.Get(8 + x, y), (Rgb{1, 2, 3}));
    }
  EXPECT_EQ(dest.Get(16, 0), tl);
  EXPECT_EQ(dest.Get(23, 0), tr);
  EXPECT_EQ(dest.Get(16, 7), bl);
  EXPECT_EQ(dest.Get(23, 7), br);
  // (3, 4): weights 4 * 3, 3 * 3, 4 * 4 and 3 * 4 of 49, rounded.
  auto mix = [](int a, int b, int c, int d) { return uint8_t((a * 12 + b * 9 + c * 16 + d * 12 + 25) / 49); };
  EXPECT_EQ(dest.Get(19, 4), (Rgb{mix(10, 200, 0, 77), mix(20, 0, 255, 128), mix(30, 90, 5, 250)}));
}

TEST(RixBlocks, PaletteIndicesLowNibbleFirst) {
  std::vector<uint8_t> block = Palette(0x3C, {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {90, 90, 90}},
                                       [](int x, int y) { return (x + 3 * y) % 16; });
  block[13] = 0x21;  // first index byte, after the code and 12 key bytes
  TRIXFile file;
  Load(file, Build(8, 8, 30, {{block}}));
  Picture dest(8, 8, 24);
  file.DecodeFrame(dest.info, dest.info, 0);
  auto entry = [&](int i) {
    const TRIXColor e = file.Palette[i];
    return Rgb{e.R, e.G, e.B};
  };
  EXPECT_EQ(dest.Get(0, 0), entry(1));
  EXPECT_EQ(dest.Get(1, 0), entry(2));
  EXPECT_EQ(entry(3), (Rgb{250, 0, 0}));  // the first key's entry
  for (int y = 0; y < 8; ++y)
    for (int x = (y == 0 ? 2 : 0); x < 8; ++x) EXPECT_EQ(dest.Get(x, y), entry((x + 3 * y) % 16)) << x << "," << y;
}

TEST(RixBlocks, CopyTakesTheDisplacedReferencePixel) {
  const int table[13][2] = {{0, 0},  {1, 0},  {0, 1},   {-1, 0}, {0, -1}, {1, 1}, {-1, 1},
                            {-1, -1}, {1, -1}, {2, 0}, {0, 2},   {-2, 0}, {0, -2}};
  const Picture ref = Numbered(24, 24);
  for (int n = 0; n <= 12; ++n) {
    // Only the middle block copies; the others are left alone.
    Frame f = Repeat(Code(0x40), 9);
    f[4] = Copy(n);
    TRIXFile file;
    Load(file, Build(24, 24, 30, {f}));
    Picture dest(24, 24, 24);
    file.DecodeFrame(dest.info, ref.info, 0);
    for (int y = 8; y < 16; ++y)
      for (int x = 8; x < 16; ++x)
        ASSERT_EQ(dest.Get(x, y), ref.Get(x + table[n][0], y + table[n][1])) << "n " << n << " at " << x << "," << y;
  }
}

TEST(RixBlocks, CopyClampsAtTheFileEdges) {
  const Picture ref = Numbered(104, 64);
  struct Case {
    int n;        // copy code 0x80 + n
    int block;    // block index in the 13 x 8 grid
    int x, y;     // a pixel of that block, in the picture
    int sx, sy;   // the reference pixel it takes
  };
  const Case cases[] = {
      {11, 0, 0, 3, 0, 3},      // dx -2: column 0 keeps its own column
      {11, 0, 1, 3, 1, 3},      // ... so does column 1
      {11, 0, 2, 3, 0, 3},      // column 2 takes column 0
      {3, 0, 0, 5, 0, 5},       // dx -1 at column 0
      {12, 0, 4, 1, 4, 1},      // dy -2: row 1 keeps its row
      {9, 12, 96, 2, 98, 2},    // dx +2 in the last block column
      {9, 12, 97, 2, 99, 2},    // from column 97 on: column 99 of the 100-wide file
      {9, 12, 103, 2, 99, 2},
      {10, 91, 0, 57, 0, 59},   // dy +2 in the last block row: row 59 of the 60-high file
      {10, 91, 0, 63, 0, 59},
      {5, 103, 103, 63, 99, 59},  // dx +1, dy +1 in the last block
  };
  for (const Case& c : cases) {
    Frame f = Repeat(Code(0x40), 13 * 8);
    f[c.block] = Copy(c.n);
    TRIXFile file;
    Load(file, Build(100, 60, 30, {f}));
    Picture dest(104, 64, 24);
    file.DecodeFrame(dest.info, ref.info, 0);
    EXPECT_EQ(dest.Get(c.x, c.y), ref.Get(c.sx, c.sy)) << "n " << c.n << " at " << c.x << "," << c.y;
  }
}

TEST(RixBlocks, CopyOfAOnePixelFileClampsTheUndisplacedPlaceToo) {
  // A column or row put back to its own place when displaced below 0 is
  // then held to the file's last one like any other: in a 1 x 1 file every
  // pixel of every copy takes the reference's pixel (0, 0).
  const std::vector<int> codes = {11, 12, 7, 0};  // dx -2, dy -2, (-1, -1), none
  std::vector<Frame> frames;
  for (int n : codes) frames.push_back({Copy(n)});
  TRIXFile file;
  Load(file, Build(1, 1, 30, frames));
  const Picture ref = Numbered(8, 8);
  for (size_t f = 0; f < codes.size(); ++f) {
    Picture dest(8, 8, 24, 0x33);
    file.DecodeFrame(dest.info, ref.info, static_cast<int32_t>(f));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(dest.Get(x, y), ref.Get(0, 0)) << "n " << codes[f] << " at " << x << "," << y;
  }
}

TEST(RixBlocks, CopyFromTheDestinationReadsBackWhatTheBlockWrote) {
  // Second block copies with dx -1 from the picture itself: pixel 8 takes
  // column 7, and every later pixel takes what its left neighbour just got.
  TRIXFile file;
  Load(file, Build(16, 8, 30, {{Code(0x40), Copy(3)}}));
  Picture pic = Numbered(16, 8);
  const Picture before(pic);
  file.DecodeFrame(pic.info, pic.info, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x) EXPECT_EQ(pic.Get(x, y), before.Get(7, y)) << x << "," << y;
}

TEST(RixBlocks, UnknownCodesReadNoDataAndKeepTheBlock) {
  TRIXFile file;
  Load(file, Build(24, 8, 30, {{Code(0x40), Code(0x8D), Fill({9, 8, 7})}}));
  Picture dest = Numbered(24, 8);
  const Picture before(dest);
  file.DecodeFrame(dest.info, dest.info, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(dest.Get(x, y), before.Get(x, y));
  EXPECT_EQ(dest.Get(16, 0), (Rgb{9, 8, 7}));
  EXPECT_EQ(file.Data.GetPosition(), 2 + 4);
}

TEST(RixBlocks, ThirtyTwoBitPicturesKeepTheFourthByte) {
  // 24-bit pictures take faster paths (palette blocks with SSSE3 where the
  // processor has it); both depths must give the same colours.
  Frame frame = {Raw([](int x, int y) { return Rgb{uint8_t(x), uint8_t(y), 1}; }), Fill({5, 6, 7}),
                 Gradient({1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}),
                 Gradient({0, 128, 255}, {255, 0, 9}, {77, 200, 13}, {255, 255, 0}), Copy(1), Copy(11)};
  for (int code = 0x30; code <= 0x3F; ++code) {
    std::vector<Rgb> keys;
    for (int k = 0; k <= ((code >> 2) & 3); ++k)
      keys.push_back({uint8_t(40 + 60 * k), uint8_t(250 - 70 * k), uint8_t(13 * code)});
    frame.push_back(Palette(uint8_t(code), keys, [code](int x, int y) { return (x * 3 + y * 5 + code) % 16; }));
  }
  const uint32_t w = uint32_t(frame.size() * 8);
  TRIXFile file;
  Load(file, Build(w, 8, 30, {frame}));
  Picture ref24 = Numbered(w, 8, 24);
  Picture dest24(w, 8, 24);
  file.DecodeFrame(dest24.info, ref24.info, 0);
  Picture ref = Numbered(w, 8, 32);
  Picture dest(w, 8, 32, 0xA5);
  file.DecodeFrame(dest.info, ref.info, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < int(w); ++x) {
      EXPECT_EQ(dest.At(x, y)[3], 0xA5) << x << "," << y;
      EXPECT_EQ(dest.Get(x, y), dest24.Get(x, y)) << x << "," << y;
    }
}

TEST(RixBlocks, PaletteBlocksAgreeAtBothDepths) {
  // Random keys and indices for every palette code: the 24-bit path (which
  // may work on whole planes) must give what the palette rules give.
  std::mt19937 rng(5);
  Frame frame;
  for (int i = 0; i < 64 * 64; ++i) {
    const uint8_t code = uint8_t(0x30 + rng() % 16);
    std::vector<Rgb> keys;
    for (int k = 0; k <= ((code >> 2) & 3); ++k) keys.push_back({uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    frame.push_back(Palette(code, keys, [&](int, int) { return int(rng() % 16); }));
  }
  TRIXFile file;
  Load(file, Build(512, 512, 30, {frame}));
  Picture dest24(512, 512, 24), dest32(512, 512, 32);
  file.DecodeFrame(dest24.info, dest24.info, 0);
  file.DecodeFrame(dest32.info, dest32.info, 0);
  TRIXFile check;
  for (int b = 0; b < 64 * 64; ++b) {
    const Block& block = frame[b];
    check.BuildPalette(block[0], block.data() + 1);
    const int keys = ((block[0] >> 2) & 3) + 1;
    for (int i = 0; i < 64; ++i) {
      const int x = (b % 64) * 8 + i % 8, y = (b / 64) * 8 + i / 8;
      const int index = (block[1 + 3 * keys + i / 2] >> (4 * (i % 2))) & 15;
      const TRIXColor e = check.Palette[index];
      ASSERT_EQ(dest24.Get(x, y), (Rgb{e.R, e.G, e.B})) << "block " << b << " code " << int(block[0]) << " pixel " << i;
      ASSERT_EQ(dest32.Get(x, y), (Rgb{e.R, e.G, e.B})) << "block " << b << " pixel " << i;
    }
  }
}

// Each vector form of the 24-bit palette block the processor has gives the
// palette rules' pixels, top-down and bottom-up, and writes nothing beside
// the block's 8 x 24 bytes.
TEST(RixBlocks, EveryVectorPaletteFormGivesThePlainPixels) {
#ifdef RIX_PALETTE_SSSE3
  using Kernel = void (*)(uint8_t*, int32_t, uint8_t, const uint8_t*);
  std::vector<std::pair<const char*, Kernel>> kernels;
  if (CpuHasSsse3()) kernels.push_back({"ssse3", rix_detail::PaletteBlockSsse3});
  if (CpuHasAvx512Vbmi()) kernels.push_back({"avx512", rix_detail::PaletteBlockVbmi});
  if (kernels.empty()) GTEST_SKIP() << "no vector form on this processor";
  std::mt19937 rng(11);
  constexpr int kStride = 24 + 7;
  for (int round = 0; round < 2000; ++round) {
    const uint8_t code = uint8_t(0x30 + round % 16);
    uint8_t data[44];
    for (uint8_t& b : data) b = uint8_t(round % 7 == 0 ? (rng() % 2) * 255 : rng());  // the extremes too
    uint32_t lut[16];
    rix_detail::BuildLut(code, data, lut);
    const uint8_t* idx = data + 3 * (((code >> 2) & 3) + 1);
    for (const auto& [name, kernel] : kernels)
      for (bool bottomUp : {false, true}) {
        std::vector<uint8_t> mem(8 * kStride + 16, 0xA5), want = mem;
        uint8_t* first = mem.data() + 8 + (bottomUp ? 7 * kStride : 0);
        const int32_t pitch = bottomUp ? -kStride : kStride;
        for (int i = 0; i < 64; ++i) {
          const uint32_t c = lut[(idx[i / 2] >> (4 * (i % 2))) & 15];
          uint8_t* w = want.data() + (first - mem.data()) + (i / 8) * pitch + 3 * (i % 8);
          w[0] = uint8_t(c), w[1] = uint8_t(c >> 8), w[2] = uint8_t(c >> 16);
        }
        kernel(first, pitch, code, data);
        ASSERT_EQ(mem, want) << name << " code " << int(code) << " round " << round << (bottomUp ? " bottom-up" : "");
      }
  }
#else
  GTEST_SKIP() << "no vector form on this processor";
#endif
}

// Frames of every kind of block in random order, unknown codes among them
// (whose blocks keep what the destination held, also where the block before
// them is written by the widest rows), in files that end inside a block and
// with the picture as its own reference: 24-bit pictures, which take the
// vector forms, get the 32-bit pictures' colours.
TEST(RixBlocks, MixedFramesAgreeAtBothDepths) {
  std::mt19937 rng(21);
  auto colour = [&] { return Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())}; };
  for (int round = 0; round < 12; ++round) {
    const uint32_t w = 16 + rng() % 120, h = 16 + rng() % 60;
    const uint32_t w8 = (w + 7) / 8 * 8, h8 = (h + 7) / 8 * 8;
    Frame frame;
    for (uint32_t b = 0; b < w8 / 8 * (h8 / 8); ++b) {
      const int kind = int(rng() % 10);
      if (kind < 4) {
        frame.push_back(Copy(int(rng() % 13)));
      } else if (kind == 4) {
        frame.push_back(Fill(colour()));
      } else if (kind == 5) {
        frame.push_back(Raw([&](int, int) { return colour(); }));
      } else if (kind == 6) {
        frame.push_back(Gradient(colour(), colour(), colour(), colour()));
      } else if (kind == 7) {
        const uint8_t code = uint8_t(0x30 + rng() % 16);
        std::vector<Rgb> keys;
        for (int k = 0; k <= ((code >> 2) & 3); ++k) keys.push_back(colour());
        frame.push_back(Palette(code, keys, [&](int, int) { return int(rng() % 16); }));
      } else {
        const uint8_t unknown[] = {0x01, 0x11, 0x2F, 0x40, 0x7F, 0x8D, 0xFF};
        frame.push_back(Code(unknown[rng() % 7]));
      }
    }
    TRIXFile file;
    Load(file, Build(w, h, 30, {frame}));
    for (bool self : {false, true}) {
      Picture ref24(w8, h8, 24), ref32(w8, h8, 32), dest24(w8, h8, 24), dest32(w8, h8, 32);
      for (uint32_t y = 0; y < h8; ++y)
        for (uint32_t x = 0; x < w8; ++x) {
          const Rgb r = colour(), d = colour();
          ref24.Set(x, y, r), ref32.Set(x, y, r), dest24.Set(x, y, d), dest32.Set(x, y, d);
        }
      file.DecodeFrame(dest24.info, self ? dest24.info : ref24.info, 0);
      file.DecodeFrame(dest32.info, self ? dest32.info : ref32.info, 0);
      for (uint32_t y = 0; y < h8; ++y)
        for (uint32_t x = 0; x < w8; ++x)
          ASSERT_EQ(dest24.Get(x, y), dest32.Get(x, y))
              << "round " << round << (self ? " self" : "") << " at " << x << "," << y << " block code "
              << int(frame[(y / 8) * (w8 / 8) + x / 8][0]);
    }
  }
}

TEST(RixBlocks, GradientBlocksFollowTheFormulaAtBothDepths) {
  std::mt19937 rng(9);
  Frame frame;
  std::vector<std::array<Rgb, 4>> corners;
  for (int i = 0; i < 32 * 32; ++i) {
    std::array<Rgb, 4> c;
    for (Rgb& k : c) k = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    if (i < 4) c.fill(Rgb{uint8_t(255 * (i & 1)), uint8_t(255 * (i >> 1)), 255});  // the extremes
    corners.push_back(c);
    frame.push_back(Gradient(c[0], c[1], c[2], c[3]));
  }
  TRIXFile file;
  Load(file, Build(256, 256, 30, {frame}));
  Picture dest24(256, 256, 24), dest32(256, 256, 32);
  file.DecodeFrame(dest24.info, dest24.info, 0);
  file.DecodeFrame(dest32.info, dest32.info, 0);
  for (int b = 0; b < 32 * 32; ++b)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        Rgb want;
        for (int ch = 0; ch < 3; ++ch) {
          const auto& c = corners[b];
          want[ch] = uint8_t((c[0][ch] * (7 - x) * (7 - y) + c[1][ch] * x * (7 - y) + c[2][ch] * (7 - x) * y +
                              c[3][ch] * x * y + 25) / 49);
        }
        const int px = (b % 32) * 8 + x, py = (b / 32) * 8 + y;
        ASSERT_EQ(dest24.Get(px, py), want) << "block " << b << " at " << x << "," << y;
        ASSERT_EQ(dest32.Get(px, py), want) << "block " << b << " at " << x << "," << y;
      }
}

TEST(RixBlocks, RowsBottomUpAndRowPaddingUntouched) {
  const Frame half = {Fill({1, 2, 3}), Palette(0x30, {{80, 80, 80}}, [](int x, int y) { return x ^ y; }),
                      Raw([](int x, int y) { return Rgb{uint8_t(x), uint8_t(y), 9}; }), Copy(9)};
  Frame frame = half;
  frame.insert(frame.end(), half.begin(), half.end());
  TRIXFile file;
  Load(file, Build(32, 16, 30, {frame}));
  Picture up(32, 16, 24, 0xEE), down(32, 16, 24, 0xEE, true);
  const Picture refUp = Numbered(32, 16), refDown = Numbered(32, 16);
  file.DecodeFrame(up.info, refUp.info, 0);
  file.DecodeFrame(down.info, refDown.info, 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) EXPECT_EQ(up.Get(x, y), down.Get(x, y));
    for (int pad = 0; pad < 4; ++pad) {
      EXPECT_EQ(up.At(32, y)[pad], 0xEE);
      EXPECT_EQ(down.At(32, y)[pad], 0xEE);
    }
  }
}

TEST(RixBlocks, BlocksFollowTheDestinationSize) {
  // A 100 x 60 file fills a 104 x 64 picture with 13 x 8 blocks; frames are
  // reached through their offsets, in any order and again.
  const Frame red = Repeat(Fill({255, 0, 0}), 13 * 8), blue = Repeat(Fill({0, 0, 255}), 13 * 8);
  TRIXFile file;
  Load(file, Build(100, 60, 30, {red, blue}));
  Picture dest(104, 64, 24);
  for (int index : {1, 0, 1}) {
    file.DecodeFrame(dest.info, dest.info, index);
    EXPECT_EQ(dest.Get(103, 63), index == 0 ? (Rgb{255, 0, 0}) : (Rgb{0, 0, 255}));
    EXPECT_EQ(file.Data.GetPosition(), (index + 1) * 13 * 8 * 4);
  }
}

// ---- decode checks

TEST(RixDecode, ChecksComeInOrderBeforeAnyPixel) {
  TRIXFile file;
  Load(file, Build(100, 60, 30, {Repeat(Fill({1, 1, 1}), 13 * 8)}));
  const char* index = "リストのインデックスが範囲を超えました";
  const char* depth = "24Bit未満のイメージです";
  const char* ref = "不正な比較イメージです";
  const char* width = "不正なイメージの幅です";
  const char* height = "不正なイメージの高さです";
  const char* eight = "イメージサイズが8の倍数ではありませんでした";
  struct Case {
    int32_t index;
    uint32_t dw, dh, dbits, rw, rh, rbits;
    const char* message;
  };
  const Case cases[] = {
      {1, 16, 8, 16, 16, 8, 16, index},    // index first, even with every other fault
      {-1, 104, 64, 24, 104, 64, 24, index},
      {0, 16, 8, 16, 16, 8, 16, depth},
      {0, 16, 8, 24, 16, 8, 32, ref},      // depth of the reference
      {0, 96, 8, 24, 16, 8, 24, width},    // width before height
      {0, 104, 56, 24, 16, 8, 24, height},
      {0, 100, 64, 24, 16, 8, 24, eight},  // width not a multiple of 8
      {0, 104, 61, 24, 16, 8, 24, eight},
      {0, 104, 64, 24, 112, 64, 24, ref},  // reference size last
      {0, 104, 64, 32, 104, 72, 32, ref},
  };
  for (const Case& c : cases) {
    Picture dest(c.dw, c.dh, c.dbits, 0x5A), r(c.rw, c.rh, c.rbits, 0x5A);
    EXPECT_EQ(MessageOf([&] { file.DecodeFrame(dest.info, r.info, c.index); }), c.message)
        << c.index << " " << c.dw << "x" << c.dh << "x" << c.dbits;
    for (uint8_t b : dest.bytes) ASSERT_EQ(b, 0x5A);
  }
}

TEST(RixDecode, FramesOutsideTheDataAreRefusedUntouched) {
  const Frame frame = Repeat(Fill({1, 2, 3}), 4);
  struct Case {
    std::vector<int64_t> offsets;
    std::vector<uint8_t> data;
    const char* message;
  };
  std::vector<uint8_t> whole;
  for (const auto& b : frame) whole.insert(whole.end(), b.begin(), b.end());
  std::vector<uint8_t> endsInBlock(whole.begin(), whole.end() - 1);
  std::vector<uint8_t> rawShort = {0x00, 1, 2, 3};
  const Case cases[] = {
      {{-1}, whole, "Rixイメージのフレーム位置が不正です"},
      {{17}, whole, "Rixイメージのフレーム位置が不正です"},
      {{1LL << 40}, whole, "Rixイメージのフレーム位置が不正です"},
      {{16}, whole, "Rixイメージのブロックデータが途中で終わっています"},  // at the very end
      {{4}, whole, "Rixイメージのブロックデータが途中で終わっています"},   // three of four blocks
      {{0}, endsInBlock, "Rixイメージのブロックデータが途中で終わっています"},
      {{0}, rawShort, "Rixイメージのブロックデータが途中で終わっています"},
  };
  for (const Case& c : cases) {
    TRIXFile file;
    file.Width = 16;
    file.Height = 16;
    file.FrameCount = 1;
    file.FrameOffsets = c.offsets;
    file.Data.Bytes() = c.data;
    Picture dest(16, 16, 24, 0x77);
    EXPECT_EQ(MessageOf([&] { file.DecodeFrame(dest.info, dest.info, 0); }), c.message) << c.offsets[0];
    for (uint8_t b : dest.bytes) ASSERT_EQ(b, 0x77);
  }
}

// ---- file layout, load and save

TEST(RixFileFormat, WriterLayout) {
  TRIXFile file;
  Compose(file, 0x123, 0x45, 24, {{Fill({1, 2, 3})}, {Copy(0)}});
  file.FrameOffsets = {4, 0};  // frames need not lie in order
  TMemoryStream out;
  file.SaveToStream(out);
  const std::vector<uint8_t>& b = out.Bytes();
  ASSERT_GT(b.size(), 48u);
  const std::vector<uint8_t> head = {'R', 'I', 'C', 'X', 0, 0, 0, 0, 0x23, 1, 0, 0, 0x45, 0, 0, 0,
                                     2,   0,   24,  0,   0, 0, 0, 0, 5,    0, 0, 0, 0,    0, 0, 0,
                                     4,   0,   0,   0,   0, 0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 48), head);
  EXPECT_EQ(b[48], 0x78);
  EXPECT_EQ(b[49] >> 6, 3) << "zlib header names the best compression level";
  EXPECT_EQ(ZDecompress(b.data() + 48, b.size() - 48), file.Data.Bytes());
}

TEST(RixFileFormat, RoundTripThroughAFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("rixfile_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "movie.rix").string();
  TRIXFile out;
  Compose(out, 20, 10, 15, {Repeat(Fill({4, 5, 6}), 6), Repeat(Copy(2), 6), Repeat(Code(0x99), 6)});
  out.SaveToFile(path);
  out.SaveToFile(path);  // emptied first, not appended

  TRIXFile in;
  in.LoadFromFile(path);
  EXPECT_EQ(in.Width, 20u);
  EXPECT_EQ(in.Height, 10u);
  EXPECT_EQ(in.FrameCount, 3);
  EXPECT_EQ(in.Fps, 15);
  EXPECT_EQ(in.FrameOffsets, (std::vector<int64_t>{0, 24, 30}));
  EXPECT_EQ(in.Data.Bytes(), out.Data.Bytes());
  EXPECT_EQ(in.GetDataSize(), 36);

  in.Clear();
  EXPECT_EQ(in.GetDataSize(), 0);
  EXPECT_EQ(in.FrameCount, 0);
  EXPECT_EQ(in.Width, 0u);
  EXPECT_EQ(in.Fps, 1);
  EXPECT_THROW(in.LoadFromFile((dir / "missing.rix").string()), EFOpenError);
  std::filesystem::remove_all(dir);
}

TEST(RixFileFormat, LoadsFromTheStreamPositionAndStopsBehindTheFile) {
  const std::vector<uint8_t> a = Build(8, 8, 30, {{Fill({1, 1, 1})}});
  const std::vector<uint8_t> b = Build(16, 8, 30, {{Fill({2, 2, 2}), Copy(0)}});
  std::vector<uint8_t> all = {'x', 'y', 'z'};
  all.insert(all.end(), a.begin(), a.end());
  all.insert(all.end(), b.begin(), b.end());
  TMemoryStream in(all);
  in.SetPosition(3);
  TRIXFile file;
  file.LoadFromStream(in);
  EXPECT_EQ(file.Width, 8u);
  EXPECT_EQ(in.GetPosition(), int64_t(3 + a.size()));
  file.LoadFromStream(in);
  EXPECT_EQ(file.Width, 16u);
  EXPECT_EQ(file.GetDataSize(), 5);
}

TEST(RixFileFormat, EmptyMovieAndDataSizeZero) {
  TRIXFile file;
  Load(file, Build(640, 480, 0, {}));
  EXPECT_EQ(file.FrameCount, 0);
  EXPECT_EQ(file.Fps, 0);
  EXPECT_EQ(file.Width, 640u);
  EXPECT_EQ(file.GetDataSize(), 0);
}

TEST(RixFileFormat, TolerantWhereStoredFilesMayDiffer) {
  const std::vector<uint8_t> good = Build(8, 8, 30, {{Fill({1, 2, 3})}});
  // A zlib stream holding more than the header says: only the announced
  // bytes are taken.
  {
    std::vector<uint8_t> longer = good;
    longer[24] = 3;
    TRIXFile file;
    Load(file, longer);
    EXPECT_EQ(file.Data.Bytes(), (std::vector<uint8_t>{0x10, 3, 2}));
  }
  // The reserved word is not read.
  {
    std::vector<uint8_t> reserved = good;
    Put32(reserved, 20, 0xDEADBEEF);
    TRIXFile file;
    EXPECT_NO_THROW(Load(file, reserved));
  }
}

TEST(RixFileFormat, BadFilesAreRefusedAndLeaveTheFileCleared) {
  const std::vector<uint8_t> good = Build(16, 8, 30, {{Fill({1, 2, 3}), Fill({4, 5, 6})}});
  auto patched = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    Put32(b, at, v);
    return b;
  };
  auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
  const char* bad = "不正なRixイメージです";
  const char* truncated = "Rixイメージが途中で終わっています";
  const char* size = "Rixイメージの大きさが不正です";
  const char* blocks = "Rixイメージのブロックデータが途中で終わっています";
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {{}, bad},
      {cut(3), bad},
      {patched(0, 0x58434953), bad},  // "SICX"
      {patched(4, 1), bad},           // version 1
      {cut(20), truncated},
      {cut(36), truncated},           // inside the offset table
      {cut(good.size() - 6), truncated},  // zlib stream cut short
      {patched(24, 9), truncated},    // zlib stream ends before the announced size
      {patched(8, TRIXFile::MaxSide + 1), size},
      {patched(12, 0xFFFFFFFF), size},
      {patched(24, 0x7FFFFFFF), size},  // far more than the stream could hold
      {patched(8, 800), blocks},        // 100 blocks a frame in 8 bytes of data
  };
  for (const Case& c : cases) {
    TRIXFile file;
    Load(file, good);
    EXPECT_EQ(MessageOf([&] { Load(file, c.bytes); }), c.message) << c.bytes.size();
    EXPECT_EQ(file.FrameCount, 0);
    EXPECT_EQ(file.Width, 0u);
    EXPECT_EQ(file.GetDataSize(), 0);
    EXPECT_EQ(file.Fps, 1);
  }
}

TEST(RixFileFormat, DamagedZlibDataRaisesTheDecompressionError) {
  std::vector<uint8_t> b = Build(64, 64, 30, {Repeat(Raw([](int x, int y) { return Rgb{uint8_t(x * y), 0, 0}; }), 64)});
  for (size_t i = 52; i < 60; ++i) b[i] ^= 0x5C;
  TRIXFile file;
  EXPECT_THROW(Load(file, b), EZDecompressionError);
  EXPECT_EQ(file.GetDataSize(), 0);

  std::vector<uint8_t> badSum = Build(8, 8, 30, {{Fill({1, 2, 3})}});
  badSum.back() ^= 0xFF;
  EXPECT_THROW(Load(file, badSum), EZDecompressionError);
}

TEST(RixFileFormat, WriterRefusesAnOffsetTableOfTheWrongLength) {
  TRIXFile file;
  file.FrameCount = 2;
  file.FrameOffsets = {0};
  TMemoryStream out;
  EXPECT_THROW(file.SaveToStream(out), EInvalidRix);
}
