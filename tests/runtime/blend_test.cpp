/*
 * Checks filling, adding and reducing byte by byte on pictures held in memory. Exact cases pin
 * down rounding, clipping and refusals; the random ones compute the expected picture with a slow
 * reference loop and compare it with what the routine makes of a fresh copy, path by path. The
 * comparison takes the whole memory, so a write into the spare bytes behind a row fails too. The
 * plain path fills nothing and rounds reductions differently, so it has its own tests there and
 * joins the other paths only for adding.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "runtime/RBlend.h"

namespace {

// A picture in memory with spare bytes behind every row, top-down or
// bottom-up, so that a write outside the pixels shows in a comparison.
struct TPicture {
  std::vector<uint8_t> mem;
  // Bits points into mem at the picture's top row, so mem must keep its size once the picture is
  // built.
  TRImageInfo info;
  int bpp;

  TPicture(uint32_t width, uint32_t height, int bitCount, bool bottomUp = false, int spare = 5)
      : bpp(bitCount / 8) {
    int32_t stride = static_cast<int32_t>(width) * bpp + spare;
    mem.assign(static_cast<size_t>(stride) * height, 0xEE);
    info.Width = width;
    info.Height = height;
    info.BitCount = static_cast<uint32_t>(bitCount);
    // A picture of one row gets no Bits or Pitch here, so At, Set and Get must not be used on it.
    if (height >= 2) {
      // Bottom-up, the top row is the last one in memory and the pitch is negative. For 4 x 3
      // pixels at 24 bits the stride is 4 * 3 + 5 = 17, so Bits lies 34 bytes in and row 2 lands
      // at byte 0.
      info.Pitch = bottomUp ? -stride : stride;
      info.Bits = bottomUp ? mem.data() + static_cast<size_t>(stride) * (height - 1) : mem.data();
    }
  }
  TPicture(const TPicture& o) : mem(o.mem), info(o.info), bpp(o.bpp) {
    // Points the copy at its own memory, at the same offset. Without this a draw on the copy would
    // change the original, and comparing the two would prove nothing.
    if (info.Bits) info.Bits = mem.data() + (o.info.Bits - o.mem.data());
  }
  uint8_t* At(int64_t x, int64_t y) { return info.Bits + y * info.Pitch + x * bpp; }
  void Fill(std::mt19937& rng) {
    for (auto& b : mem) b = static_cast<uint8_t>(rng());
  }
  // Bytes go in memory order: blue, green, red, then the fourth byte. The list must not be longer
  // than one pixel, or it spills into the next.
  void Set(int x, int y, std::vector<uint8_t> bytes) { std::memcpy(At(x, y), bytes.data(), bytes.size()); }
  std::vector<uint8_t> Get(int x, int y) { return {At(x, y), At(x, y) + bpp}; }
};

bool Inside(const TPicture& p, int64_t x, int64_t y) {
  return x >= 0 && y >= 0 && x < p.info.Width && y < p.info.Height;
}

// Reference forms, pixel by pixel from the formulas.
void RefAdd(TPicture& d, int dx, int dy, TPicture& s, int sx, int sy, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // A pair counts only when both ends are inside, so clipping one picture shifts the start in
      // the other: with dx = -3 and sx = 0 the first pixel written comes from source column 3.
      if (!Inside(s, sx + i, sy + j) || !Inside(d, dx + i, dy + j)) continue;
      uint8_t* dp = d.At(dx + i, dy + j);
      const uint8_t* sp = s.At(sx + i, sy + j);
      for (int c = 0; c < d.bpp; ++c) dp[c] = static_cast<uint8_t>(std::min(255, dp[c] + sp[c]));
    }
}

void RefBlend(TPicture& p, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
  if (alpha == 0) return;
  // Stretches alpha 0..255 to weights 0..256, so that 255 replaces the old colour exactly. 128
  // becomes 129 and leaves 127 parts in 256 of the old value.
  int wt = alpha >= 128 ? alpha + 1 : alpha;
  // The fourth byte has 0 as its target, so it fades: 200 at alpha 128 gives 200 * 127 / 256 = 99.
  const uint8_t colour[4] = {b, g, r, 0};
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      if (!Inside(p, x + i, y + j)) continue;
      uint8_t* q = p.At(x + i, y + j);
      for (int c = 0; c < p.bpp; ++c) q[c] = static_cast<uint8_t>((q[c] * (256 - wt) + colour[c] * wt) / 256);
    }
}

// Leaves out the centre of a 3 x 3 block, so eight values are summed and divided by 8, with the
// remainder dropped. Pixels beyond the last whole block are ignored. Nothing is clipped here, so
// callers must pass a region that fits both pictures.
void RefReduce(int n, TPicture& d, int dx, int dy, TPicture& s, int sx, int sy, int w, int h) {
  for (int j = 0; j < h / n; ++j)
    for (int i = 0; i < w / n; ++i)
      for (int c = 0; c < d.bpp; ++c) {
        int sum = 0;
        for (int y = 0; y < n; ++y)
          for (int x = 0; x < n; ++x)
            if (n == 2 || x != 1 || y != 1) sum += s.At(sx + n * i + x, sy + n * j + y)[c];
        d.At(dx + i, dy + j)[c] = static_cast<uint8_t>(sum / (n == 3 ? 8 : 4));
      }
}

const TRPixelPath kVectorPaths[] = {TRPixelPath::Vector, TRPixelPath::Avx2, TRPixelPath::Sse2, TRPixelPath::Portable};

}  // namespace

TEST(Blend, ProcessorHasMMX) {
#if defined(__x86_64__)
  // MMX is part of x86-64, so a processor of that kind has to report it.
  DetectMMX();
  EXPECT_TRUE(HasMMX());
#else
  GTEST_SKIP() << "MMX is an x86 feature";
#endif
}

TEST(BlendFillRect, ExactValues) {
  for (TRPixelPath path : kVectorPaths) {
    TPicture p(4, 3, 24);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) p.Set(x, y, {255, 255, 255});
    BlendFillRect(p.info, 0, 0, 2, 3, 10, 20, 30, 255, path);
    BlendFillRect(p.info, 2, 0, 1, 3, 0, 0, 0, 128, path);
    BlendFillRect(p.info, 3, 0, 1, 3, 0, 0, 0, 0, path);
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(p.Get(0, y), (std::vector<uint8_t>{30, 20, 10}));
      EXPECT_EQ(p.Get(1, y), (std::vector<uint8_t>{30, 20, 10}));
      EXPECT_EQ(p.Get(2, y), (std::vector<uint8_t>{126, 126, 126}));  // 255 * 127 div 256
      EXPECT_EQ(p.Get(3, y), (std::vector<uint8_t>{255, 255, 255}));
    }
    // The fourth byte of a 32-bit pixel fades toward 0.
    TPicture q(2, 2, 32);
    q.Set(0, 0, {100, 100, 100, 200});
    BlendFillRect(q.info, 0, 0, 1, 1, 0, 0, 0, 128, path);
    EXPECT_EQ(q.Get(0, 0), (std::vector<uint8_t>{49, 49, 49, 99}));
  }
}

TEST(BlendFillRect, ClipsAndKeepsChannelsInNarrowRects) {
  for (TRPixelPath path : kVectorPaths) {
    TPicture p(20, 2, 24);
    TPicture before = p;
    // The rectangle covers x = -5 to 4, so five pixels are left. Cutting off the left end must not
    // shift the three-byte colour pattern, or the channels would change places.
    BlendFillRect(p.info, -5, 0, 10, 1, 1, 2, 3, 255, path);
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(p.Get(x, 0), (x < 5 ? std::vector<uint8_t>{3, 2, 1} : std::vector<uint8_t>{0xEE, 0xEE, 0xEE})) << x;
    TPicture q = before;
    // In turn: just past the right edge, ending at the left edge, below, above, no width, negative
    // height.
    const int outside[][4] = {{20, 0, 5, 2}, {-5, 0, 5, 2}, {0, 2, 5, 1}, {0, -1, 5, 1}, {0, 0, 0, 2}, {0, 0, 5, -1}};
    for (const auto& r : outside) BlendFillRect(q.info, r[0], r[1], r[2], r[3], 1, 2, 3, 255, path);
    EXPECT_EQ(q.mem, before.mem);
    // 1 to 3 pixels: 3 to 9 bytes, none a whole group.
    for (int w = 1; w <= 3; ++w) {
      TPicture n(8, 2, 24);
      BlendFillRect(n.info, 1, 1, w, 1, 7, 8, 9, 255, path);
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(n.Get(x, 1), (x >= 1 && x <= w ? std::vector<uint8_t>{9, 8, 7} : std::vector<uint8_t>{0xEE, 0xEE, 0xEE}));
    }
  }
}

TEST(BlendFillRect, NothingOnThePlainPathOrShallowPictures) {
  TPicture p(8, 4, 24);
  TPicture before = p;
  BlendFillRect(p.info, 0, 0, 8, 4, 1, 2, 3, 200, TRPixelPath::Plain);
  EXPECT_EQ(p.mem, before.mem);
  TPicture s(8, 4, 16);
  TPicture s0 = s;
  BlendFillRect(s.info, 0, 0, 8, 4, 1, 2, 3, 200);
  EXPECT_EQ(s.mem, s0.mem);
  TPicture one(8, 1, 24);  // no rows addressable
  BlendFillRect(one.info, 0, 0, 8, 1, 1, 2, 3, 200);
  EXPECT_EQ(one.mem, std::vector<uint8_t>(one.mem.size(), 0xEE));
}

TEST(BlendFillRect, MatchesTheFormulaOnRandomPictures) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    int bits = round % 2 ? 32 : 24;
    // Rows up to 140 pixels: several steps of every loop and their ends.
    TPicture p(1 + rng() % 140, 2 + rng() % 6, bits, round % 3 == 0);
    p.Fill(rng);
    // x runs from -10 to 79, y from -2 to 7, w from -2 to 157 and h from 0 to 8, so empty
    // rectangles and ones partly or wholly outside can turn up.
    int x = static_cast<int>(rng() % 90) - 10, y = static_cast<int>(rng() % 10) - 2;
    int w = static_cast<int>(rng() % 160) - 2, h = static_cast<int>(rng() % 9);
    // About a quarter of the rounds use 255 or 128: the opaque case, and the first alpha whose
    // weight is raised by one.
    uint8_t r = rng(), g = rng(), b = rng(), a = rng() % 4 == 0 ? (rng() % 2 ? 255 : 128) : rng();
    TPicture ref = p;
    RefBlend(ref, x, y, w, h, r, g, b, a);
    for (TRPixelPath path : kVectorPaths) {
      TPicture q = p;
      BlendFillRect(q.info, x, y, w, h, r, g, b, a, path);
      ASSERT_EQ(q.mem, ref.mem) << "round " << round << " path " << static_cast<int>(path);
    }
  }
}

TEST(AddBlendImage, SaturatesEveryByte) {
  for (TRPixelPath path : {TRPixelPath::Vector, TRPixelPath::Sse2, TRPixelPath::Portable, TRPixelPath::Plain}) {
    TPicture d(3, 2, 32), s(3, 2, 32);
    // 100 + 200, 255 + 1 and 250 + 10 all stop at 255, so the fourth byte saturates like a colour.
    d.Set(0, 0, {100, 7, 255, 250});
    s.Set(0, 0, {200, 0, 1, 10});
    d.Set(1, 0, {1, 2, 3, 4});
    s.Set(1, 0, {0, 0, 0, 0});
    AddBlendImage(d.info, 0, 0, s.info, 0, 0, 2, 1, path);
    EXPECT_EQ(d.Get(0, 0), (std::vector<uint8_t>{255, 7, 255, 255}));
    EXPECT_EQ(d.Get(1, 0), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(d.Get(2, 0), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE}));
  }
}

TEST(AddBlendImage, RefusesOtherDepths) {
  TPicture d24(4, 4, 24), s32(4, 4, 32), d16(4, 4, 16), s16(4, 4, 16);
  TPicture s24(4, 4, 24);
  s24.Set(0, 0, {1, 1, 1});
  TPicture before = d24;
  // The sources hold 0xEE or 1 in their bytes, so an add that went ahead would change the
  // destination.
  AddBlendImage(d24.info, 0, 0, s32.info, 0, 0, 4, 4);
  AddBlendImage(s32.info, 0, 0, s24.info, 0, 0, 4, 4);
  AddBlendImage(d16.info, 0, 0, s16.info, 0, 0, 4, 4);
  EXPECT_EQ(d24.mem, before.mem);
  EXPECT_EQ(s32.mem, std::vector<uint8_t>(s32.mem.size(), 0xEE));
  EXPECT_EQ(d16.mem, std::vector<uint8_t>(d16.mem.size(), 0xEE));
}

TEST(AddBlendImage, MatchesTheFormulaOnRandomPicturesAndOffsets) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    int bits = round % 2 ? 32 : 24;
    TPicture d(1 + rng() % 60, 2 + rng() % 7, bits, round % 3 == 0);
    // The row orders follow cycles of 3 and 5 rounds, so all four pairings of top-down and
    // bottom-up occur.
    TPicture s(1 + rng() % 60, 2 + rng() % 7, bits, round % 5 == 0);
    d.Fill(rng);
    s.Fill(rng);
    int dx = static_cast<int>(rng() % 80) - 20, dy = static_cast<int>(rng() % 12) - 4;
    int sx = static_cast<int>(rng() % 80) - 20, sy = static_cast<int>(rng() % 12) - 4;
    int w = static_cast<int>(rng() % 70), h = static_cast<int>(rng() % 10);
    TPicture ref = d;
    RefAdd(ref, dx, dy, s, sx, sy, w, h);
    for (TRPixelPath path :
         {TRPixelPath::Vector, TRPixelPath::Avx2, TRPixelPath::Sse2, TRPixelPath::Portable, TRPixelPath::Plain}) {
      TPicture q = d;
      AddBlendImage(q.info, dx, dy, s.info, sx, sy, w, h, path);
      ASSERT_EQ(q.mem, ref.mem) << "round " << round;
    }
  }
}

TEST(ReduceImage, BlockAverages) {
  for (TRPixelPath path : kVectorPaths) {
    // 3 x 3: border 8, centre 255 -> 8; the values 0..8 -> 4.
    TPicture s(6, 3, 24), d(2, 2, 24);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        uint8_t v = x == 1 && y == 1 ? 255 : 8;
        s.Set(x, y, {v, v, v});
        uint8_t u = static_cast<uint8_t>(y * 3 + x);
        s.Set(3 + x, y, {u, static_cast<uint8_t>(u * 2), static_cast<uint8_t>(255 - u)});
      }
    ReduceImage3(d.info, 0, 1, s.info, 0, 0, 6, 3, path);
    EXPECT_EQ(d.Get(0, 1), (std::vector<uint8_t>{8, 8, 8}));
    // (0+1+2+3+5+6+7+8) div 8 = 4; doubled 64 div 8 = 8; 255 - each: 2008 div 8 = 251.
    EXPECT_EQ(d.Get(1, 1), (std::vector<uint8_t>{4, 8, 251}));
    EXPECT_EQ(d.Get(0, 0), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE}));

    // 2 x 2: 1, 2, 2, 2 -> 7 div 4 = 1; 32-bit pixels average their fourth byte too.
    TPicture s2(2, 2, 32), d2(2, 2, 32);
    s2.Set(0, 0, {1, 0, 255, 10});
    s2.Set(1, 0, {2, 0, 255, 20});
    s2.Set(0, 1, {2, 0, 255, 30});
    s2.Set(1, 1, {2, 3, 254, 41});
    // Remainders are dropped: 255 + 255 + 255 + 254 = 1019 gives 254, and 10 + 20 + 30 + 41 = 101
    // gives 25.
    ReduceImage2(d2.info, 1, 0, s2.info, 0, 0, 2, 2, path);
    EXPECT_EQ(d2.Get(1, 0), (std::vector<uint8_t>{1, 0, 254, 25}));
    EXPECT_EQ(d2.Get(0, 0), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE}));
  }
}

TEST(ReduceImage, PlainPathRoundsTheWholeBlockAndKeepsTheFourthByte) {
  TPicture s(3, 3, 32), d(2, 2, 32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      uint8_t u = static_cast<uint8_t>(y * 3 + x);
      // Only the first and fourth bytes tell the two rules apart here: the vector paths would give
      // 8 and 200, while the second and third come to 4 and 5 either way.
      s.Set(x, y, {static_cast<uint8_t>(u == 4 ? 255 : 8), u, static_cast<uint8_t>(u + 1), 200});
    }
  ReduceImage3(d.info, 0, 0, s.info, 0, 0, 3, 3, TRPixelPath::Plain);
  // (8 * 8 + 255 + 5) div 9 = 36; (36 + 5) div 9 = 4; (45 + 5) div 9 = 5.
  EXPECT_EQ(d.Get(0, 0), (std::vector<uint8_t>{36, 4, 5, 0xEE}));
  TPicture s2(2, 2, 24), d2(2, 2, 24);
  s2.Set(0, 0, {1, 1, 0});
  s2.Set(1, 0, {2, 1, 0});
  s2.Set(0, 1, {2, 1, 0});
  s2.Set(1, 1, {2, 0, 3});
  // Dropping the remainder would give 1, 0, 0; adding 2 before the division gives 2, 1, 1.
  ReduceImage2(d2.info, 0, 0, s2.info, 0, 0, 2, 2, TRPixelPath::Plain);
  EXPECT_EQ(d2.Get(0, 0), (std::vector<uint8_t>{2, 1, 1}));  // (7+2) div 4, (3+2) div 4, (3+2) div 4
}

TEST(ReduceImage, RegionWidthsAndRefusals) {
  std::mt19937 rng(3);
  TPicture s(9, 3, 24), d(3, 2, 24);
  s.Fill(rng);
  TPicture before = d;
  ReduceImage3(d.info, 0, 0, s.info, 0, 0, 2, 3);  // under one block wide
  ReduceImage3(d.info, 0, 0, s.info, 0, 0, 9, 2);  // under one block high
  ReduceImage3(d.info, 0, 0, s.info, 0, 0, -9, 3);
  TPicture d32(3, 2, 32);
  ReduceImage3(d32.info, 0, 0, s.info, 0, 0, 9, 3);  // depths differ
  EXPECT_EQ(d.mem, before.mem);
  EXPECT_EQ(d32.mem, std::vector<uint8_t>(d32.mem.size(), 0xEE));
  // 8 wide: two columns; the last two source columns play no part.
  ReduceImage3(d.info, 0, 0, s.info, 0, 0, 8, 3);
  TPicture ref = before;
  RefReduce(3, ref, 0, 0, s, 0, 0, 6, 3);
  EXPECT_EQ(d.mem, ref.mem);
  EXPECT_EQ(d.Get(2, 0), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE}));
}

TEST(ReduceImage, StaysInsideBothPictures) {
  std::mt19937 rng(5);
  TPicture s(9, 6, 24), d(2, 2, 24);
  s.Fill(rng);
  TPicture before = d;
  // Negative positions are refused.
  ReduceImage3(d.info, -1, 0, s.info, 0, 0, 9, 6);
  ReduceImage3(d.info, 0, 0, s.info, 0, -3, 9, 6);
  EXPECT_EQ(d.mem, before.mem);
  // A region larger than either picture gives what fits: 2 x 2 here.
  ReduceImage3(d.info, 0, 0, s.info, 0, 0, 300, 300);
  TPicture ref = before;
  RefReduce(3, ref, 0, 0, s, 0, 0, 6, 6);
  EXPECT_EQ(d.mem, ref.mem);
  // Blocks that would reach past the source are left out: one column from x = 3.
  TPicture d2 = before;
  // Five columns remain from x = 4, so the block on 4 to 6 fits, and the next would need column 9
  // when the last is 8.
  ReduceImage3(d2.info, 0, 0, s.info, 4, 0, 9, 3);
  TPicture ref2 = before;
  RefReduce(3, ref2, 0, 0, s, 4, 0, 3, 3);
  EXPECT_EQ(d2.mem, ref2.mem);
}

TEST(ReduceImage, MatchesTheFormulaOnRandomPicturesAndOffsets) {
  std::mt19937 rng(13);
  for (int round = 0; round < 400; ++round) {
    const int n = round % 2 ? 3 : 2;
    // Factor and depth change at different rates, so four rounds in a row meet each of their four
    // pairings.
    const int bits = round % 4 < 2 ? 24 : 32;
    // Up to 300 output columns, so that several chunks and the last pixel are met.
    int cols = 1 + static_cast<int>(round % 7 == 0 ? rng() % 300 : rng() % 20);
    int rows = 1 + static_cast<int>(rng() % 4);
    int sx = static_cast<int>(rng() % 5), sy = static_cast<int>(rng() % 3);
    int dx = static_cast<int>(rng() % 4), dy = static_cast<int>(rng() % 3);
    // Adds up to n - 1 pixels that fill no block and must leave no trace in the result.
    int w = cols * n + static_cast<int>(rng() % n), h = rows * n + static_cast<int>(rng() % n);
    // Sized to hold the region, since the reference does not clip, and at least two rows high,
    // since a one-row picture has no pixels to address.
    TPicture s(sx + w + rng() % 3, std::max(2, sy + h), bits, round % 3 == 0);
    TPicture d(dx + cols + rng() % 3, std::max(2, dy + rows), bits, round % 5 == 0);
    s.Fill(rng);
    d.Fill(rng);
    TPicture ref = d;
    RefReduce(n, ref, dx, dy, s, sx, sy, w, h);
    for (TRPixelPath path : kVectorPaths) {
      TPicture q = d;
      if (n == 3)
        ReduceImage3(q.info, dx, dy, s.info, sx, sy, w, h, path);
      else
        ReduceImage2(q.info, dx, dy, s.info, sx, sy, w, h, path);
      ASSERT_EQ(q.mem, ref.mem) << "round " << round << " path " << static_cast<int>(path);
    }
  }
}
