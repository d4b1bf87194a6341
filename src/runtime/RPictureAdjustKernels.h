// The picture-adjust filter's parameters and row kernels, shared by the
// plain loops (RPictureAdjust.cpp) and their AVX2 forms
// (RPictureAdjustAvx2.cpp, built for that instruction set and called only
// when the processor has it). Internal to the runtime's pixel loops.
//
// The colour rebuilt from hue, saturation and lightness needs no angles:
// with m1 <= m2 from S and L, the largest channel becomes m2, the smallest
// m1, and the middle one m1 + (m2 - m1) * F / 60, F being the hue's offset
// within its sixth of the circle, (mid - min) * 60 / (max - min). A grey
// pixel has hue 0: red becomes m2, green and blue m1.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace adjust_kernels {

struct TParams {
  int32_t Brightness = 0, Contrast = 0, Saturation = 0;  // each -100..100
  // The flat path of one channel value: + Brightness, contrast, limit.
  std::array<uint8_t, 256> Flat{};
  // Contrast and limit of a rebuilt channel value.
  std::array<uint8_t, 256> ContrastOf{};
  // 200 / (200 - Contrast) as Whole + Fraction / 65536, rounded up: exact
  // for every |c - 128| whose result is not cut off at 0 or 255.
  uint16_t ContrastWhole = 1, ContrastFraction = 0;
};

inline int32_t Limit(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

inline TParams MakeParams(int32_t brightness, int32_t contrast, int32_t saturation) {
  TParams p;
  p.Brightness = std::clamp(brightness, -100, 100);
  p.Contrast = std::clamp(contrast, -100, 100);
  p.Saturation = std::clamp(saturation, -100, 100);
  const int32_t divisor = 200 - p.Contrast;  // 100..300
  auto contrasted = [&](int32_t c) { return p.Contrast ? (c - 128) * 200 / divisor + 128 : c; };
  for (int32_t v = 0; v < 256; ++v) {
    p.Flat[static_cast<size_t>(v)] = static_cast<uint8_t>(Limit(contrasted(v + p.Brightness)));
    p.ContrastOf[static_cast<size_t>(v)] = static_cast<uint8_t>(Limit(contrasted(v)));
  }
  p.ContrastWhole = static_cast<uint16_t>(200 / divisor);
  p.ContrastFraction = static_cast<uint16_t>(((200 % divisor) * 65536 + divisor - 1) / divisor);
  return p;
}

// One pixel through hue, saturation and lightness (In and Out: blue,
// green, red; they may be the same bytes).
inline void HslPixel(const TParams& p, const uint8_t* in, uint8_t* out) {
  const int32_t b = in[0], g = in[1], r = in[2];
  const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const int32_t sum = mx + mn, d = mx - mn;
  // The divisor is mx + mn while the lightness is below 128, else 510 - mx - mn.
  const int32_t s0 = d ? d * 255 / std::min(sum, 510 - sum) : 0;
  const int32_t s = Limit(s0 + p.Saturation), l = Limit(sum / 2 + p.Brightness);
  const int32_t t = (255 - s) * l / 255;
  const int32_t m1 = l < 128 ? t : 2 * l - (s + t);
  const int32_t m2 = l < 128 ? 2 * l - t : s + t;
  const int32_t mid = r + g + b - mx - mn;
  const int32_t v = d ? m1 + (m2 - m1) * ((mid - mn) * 60 / d) / 60 : m1;
  out[2] = p.ContrastOf[static_cast<size_t>(r == mx ? m2 : r == mn ? m1 : v)];
  out[1] = p.ContrastOf[static_cast<size_t>(g == mn ? m1 : g == mx ? m2 : v)];
  out[0] = p.ContrastOf[static_cast<size_t>(b == mn ? m1 : b == mx ? m2 : v)];
}

// Leading parts of a row: the flat path over Bytes bytes, the hue path over
// Pixels pixels; each answers how much it did (the rest is left to the plain
// loop). In and Out are the same row or rows sharing no byte.
size_t FlatRowAvx2(const TParams& p, const uint8_t* in, uint8_t* out, size_t bytes);
size_t HslRowAvx2(const TParams& p, const uint8_t* in, uint8_t* out, size_t pixels);

}  // namespace adjust_kernels
