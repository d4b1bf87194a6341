// The picture-adjust filter against a plain transcription of its arithmetic
// (hue angles, HueValue and all), byte for byte, on both paths.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "runtime/RPictureAdjust.h"

namespace {

struct TAdjust {
  int32_t B, C, S;
};

std::string Name(const TAdjust& a) {
  return "brightness " + std::to_string(a.B) + ", contrast " + std::to_string(a.C) + ", saturation " +
         std::to_string(a.S);
}

// The filter as it reads, step by step: R, G, B in, R', G', B' out.
std::array<int32_t, 3> Reference(const TAdjust& a, int32_t r, int32_t g, int32_t b) {
  int32_t out[3];
  if (a.S == 0) {
    out[0] = r + a.B;
    out[1] = g + a.B;
    out[2] = b + a.B;
  } else {
    int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
    int32_t l = (mx + mn) / 2, d = mx - mn, s = 0, h = 0;
    if (d != 0) {
      s = l < 128 ? d * 255 / (mx + mn) : d * 255 / (510 - mx - mn);
      if (r == mx)
        h = (g - b) * 60 / d;
      else if (g == mx)
        h = (b - r) * 60 / d + 120;
      else
        h = (r - g) * 60 / d + 240;
    }
    s = std::clamp(s + a.S, 0, 255);
    l = std::clamp(l + a.B, 0, 255);
    int32_t m1, m2;
    if (l < 128) {
      m1 = (255 - s) * l / 255;
      m2 = 2 * l - m1;
    } else {
      m2 = s + (255 - s) * l / 255;
      m1 = 2 * l - m2;
    }
    auto hueValue = [&](int32_t hue) {
      if (hue >= 360) hue -= 360;
      if (hue < 0) hue += 360;
      if (hue < 60) return m1 + (m2 - m1) * hue / 60;
      if (hue < 180) return m2;
      if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
      return m1;
    };
    out[0] = hueValue(h + 120);
    out[1] = hueValue(h);
    out[2] = hueValue(h - 120);
  }
  for (int32_t& c : out) {
    if (a.C != 0) c = (c - 128) * 200 / (200 - a.C) + 128;
    c = std::clamp(c, 0, 255);
  }
  return {out[0], out[1], out[2]};
}

// A 24-bit picture in memory with spare bytes behind every row, so that a
// write outside the pixels shows.
struct TPicture {
  static constexpr int kSpare = 7;
  std::vector<uint8_t> mem;
  TRImageInfo info;
  TPicture(uint32_t width, uint32_t height, bool bottomUp = false) {
    int32_t stride = static_cast<int32_t>(width * 3) + kSpare;
    mem.assign(static_cast<size_t>(stride) * height, 0xA5);
    info.Width = width;
    info.Height = height;
    info.BitCount = 24;
    info.Pitch = bottomUp ? -stride : stride;
    info.Bits = bottomUp ? mem.data() + static_cast<size_t>(stride) * (height - 1) : mem.data();
  }
  TPicture(const TPicture& o) : mem(o.mem), info(o.info) { info.Bits = mem.data() + (o.info.Bits - o.mem.data()); }
  uint8_t* At(uint32_t i) { return info.Row(static_cast<int32_t>(i / info.Width)) + (i % info.Width) * 3; }
  void Set(uint32_t i, int32_t r, int32_t g, int32_t b) {
    uint8_t* p = At(i);
    p[0] = static_cast<uint8_t>(b);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(r);
  }
  std::array<int32_t, 3> Get(uint32_t i) {
    uint8_t* p = At(i);
    return {p[2], p[1], p[0]};
  }
  bool SpareUntouched() const {
    const size_t stride = info.Width * 3 + kSpare;
    for (size_t row = 0; row < info.Height; ++row)
      for (size_t k = info.Width * 3; k < stride; ++k)
        if (mem[row * stride + k] != 0xA5) return false;
    return true;
  }
};

// Every (R, G, B) of a lattice that holds 0, 255 and their neighbours, all
// greys and near-greys, then random colours; the width leaves a tail of
// pixels after the last whole vector block.
TPicture TestPicture(bool bottomUp = false) {
  std::vector<std::array<int32_t, 3>> colours;
  const int32_t lattice[] = {0, 1, 2, 17, 63, 64, 100, 126, 127, 128, 129, 170, 191, 200, 253, 254, 255};
  for (int32_t r : lattice)
    for (int32_t g : lattice)
      for (int32_t b : lattice) colours.push_back({r, g, b});
  for (int32_t v = 0; v < 256; ++v) {
    colours.push_back({v, v, v});
    colours.push_back({v, v, std::min(v + 1, 255)});
    colours.push_back({std::max(v - 1, 0), v, v});
  }
  std::mt19937 rng(20240517);
  while (colours.size() < 24000)
    colours.push_back({static_cast<int32_t>(rng() & 255), static_cast<int32_t>(rng() & 255),
                       static_cast<int32_t>(rng() & 255)});
  const uint32_t width = 203, height = static_cast<uint32_t>((colours.size() + width - 1) / width);
  TPicture p(width, height, bottomUp);
  for (uint32_t i = 0; i < width * height; ++i) {
    const auto& c = colours[i % colours.size()];
    p.Set(i, c[0], c[1], c[2]);
  }
  return p;
}

const TAdjust kAdjustments[] = {
    {0, 0, 0},     {100, 0, 0},    {-100, 0, 0},   {37, 0, 0},     {-1, 0, 0},      {0, 100, 0},
    {0, -100, 0},  {0, 1, 0},      {-63, 71, 0},   {100, -100, 0}, {0, 0, 100},     {0, 0, -100},
    {0, 0, 50},    {0, 0, 1},      {0, 0, -1},     {13, -29, 41},  {-100, -100, -100}, {100, 100, 100},
    {-1, 1, -1},   {99, -99, 77},  {-55, 0, -37},  {5, 63, 1},     {-100, 100, 100}, {100, -100, -100},
    {71, 0, -100}, {-29, 87, -13},
};

TEST(PictureAdjust, BothPathsMatchTheReferenceByteForByte) {
  const TPicture source = TestPicture();
  for (TRAdjustPath path : {TRAdjustPath::Vector, TRAdjustPath::Portable}) {
    for (const TAdjust& a : kAdjustments) {
      SCOPED_TRACE(Name(a) + (path == TRAdjustPath::Vector ? ", vector" : ", portable"));
      TPicture in = source, out = source;
      PictureAdjust(out.info, in.info, a.B, a.C, a.S, path);
      int mismatches = 0;
      for (uint32_t i = 0; i < in.info.Width * in.info.Height && mismatches < 5; ++i) {
        auto c = in.Get(i);
        auto want = Reference(a, c[0], c[1], c[2]);
        if (out.Get(i) != want) {
          ++mismatches;
          ADD_FAILURE() << "(" << c[0] << ", " << c[1] << ", " << c[2] << ") gave (" << out.Get(i)[0] << ", "
                        << out.Get(i)[1] << ", " << out.Get(i)[2] << "), not (" << want[0] << ", " << want[1]
                        << ", " << want[2] << ")";
        }
      }
      EXPECT_TRUE(out.SpareUntouched());
      EXPECT_EQ(in.mem, source.mem) << "the source stays as it was";
    }
  }
}

// The flat path depends on each byte alone: every byte under every
// brightness and contrast.
TEST(PictureAdjust, FlatPathOverEveryValue) {
  TPicture in(86, 2);  // rows of 258 bytes: every value, and a tail
  for (uint32_t i = 0; i < 172; ++i) in.Set(i, static_cast<int32_t>(i % 256), static_cast<int32_t>((i + 85) % 256),
                                            static_cast<int32_t>((i + 170) % 256));
  TPicture out(86, 2);
  int failures = 0;
  for (int32_t b = -100; b <= 100 && failures < 5; ++b)
    for (int32_t c = -100; c <= 100 && failures < 5; ++c) {
      PictureAdjust(out.info, in.info, b, c, 0);
      for (uint32_t i = 0; i < 172; ++i) {
        auto v = in.Get(i);
        if (out.Get(i) != Reference({b, c, 0}, v[0], v[1], v[2]) && failures++ < 5)
          ADD_FAILURE() << Name({b, c, 0}) << ": pixel " << i;
      }
    }
}

TEST(PictureAdjust, WorkedExamples) {
  struct {
    TAdjust a;
    std::array<int32_t, 3> in, out;
  } cases[] = {
      {{100, 0, 0}, {0, 0, 0}, {100, 100, 100}},
      {{100, 0, 0}, {200, 10, 10}, {255, 110, 110}},
      // A grey tinted: S 50, H 0, L 100: m1 = 205 * 100 / 255 = 80, m2 = 120.
      {{0, 0, 50}, {100, 100, 100}, {120, 80, 80}},
      // S pushed below 0 gives m1 = m2 = L.
      {{0, 0, -100}, {100, 100, 110}, {105, 105, 105}},
      // Saturation -100 leaves a fully saturated colour partly saturated.
      {{0, 0, -100}, {255, 0, 0}, {205, 49, 49}},
      // Contrast 100 doubles the distance from 128, -100 scales it by two thirds.
      {{0, 100, 0}, {0, 100, 200}, {0, 72, 255}},
      {{0, -100, 0}, {0, 100, 200}, {43, 110, 176}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Name(c.a));
    EXPECT_EQ(Reference(c.a, c.in[0], c.in[1], c.in[2]), c.out);
    TPicture p(1, 2);
    p.Set(0, c.in[0], c.in[1], c.in[2]);
    PictureAdjust(p.info, p.info, c.a.B, c.a.C, c.a.S);
    EXPECT_EQ(p.Get(0), c.out);
  }
}

TEST(PictureAdjust, InPlaceBottomUpAndRefusedPictures) {
  const TAdjust a{-17, 33, -45};
  TPicture reference = TestPicture(), p = TestPicture(true);
  for (uint32_t i = 0; i < reference.info.Width * reference.info.Height; ++i) {
    auto c = reference.Get(i);
    ASSERT_EQ(p.Get(i), c);
  }
  PictureAdjust(p.info, p.info, a.B, a.C, a.S);
  for (uint32_t i = 0; i < reference.info.Width * reference.info.Height; i += 7) {
    auto c = reference.Get(i);
    ASSERT_EQ(p.Get(i), Reference(a, c[0], c[1], c[2])) << i;
  }
  EXPECT_TRUE(p.SpareUntouched());
  // Out-of-range values are taken at their ends: contrast 200 would divide by 0.
  TPicture q(3, 2), r(3, 2);
  q.Set(0, 10, 20, 30);
  r.Set(0, 10, 20, 30);
  PictureAdjust(q.info, q.info, 500, 200, -300);
  PictureAdjust(r.info, r.info, 100, 100, -100);
  EXPECT_EQ(q.mem, r.mem);
  // Other depths, sizes or pictures without rows are left alone.
  TPicture small(2, 2), big(3, 2);
  const auto before = small.mem;
  PictureAdjust(small.info, big.info, 50, 0, 0);
  TRImageInfo noRows = small.info;
  noRows.Bits = nullptr;
  PictureAdjust(noRows, noRows, 50, 0, 0);
  TRImageInfo deep = small.info;
  deep.BitCount = 32;
  PictureAdjust(deep, deep, 50, 0, 0);
  EXPECT_EQ(small.mem, before);
}

}  // namespace
