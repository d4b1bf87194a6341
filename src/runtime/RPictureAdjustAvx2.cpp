// AVX2 forms of the picture-adjust row kernels. Only these functions are
// built for AVX2; RPictureAdjust.cpp calls them after CpuHasAvx2 said yes.
//
// The hue path works on 16 pixels at a time, each channel in its own 16-bit
// lanes. Its two divisions by a per-pixel divisor (the saturation's and the
// hue's) go through single floats: numerator below 65536, divisor 1..255,
// so the correctly rounded quotient never reaches the next whole number and
// truncating it gives the exact integer quotient. The divisions by 255 and
// 60 and the contrast's by 200 - Contrast are multiplications by rounded-up
// reciprocals, exact over the values that occur.
#include <array>

#include "runtime/RPictureAdjustKernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define PIVANA_AVX2 __attribute__((target("avx2")))

namespace adjust_kernels {

namespace {

// Byte shuffles between 48 bytes of 16 pixels (three blocks of 16) and three
// planes of 16 channel values (0 blue, 1 green, 2 red); 0x80 gives 0.
struct TShuffles {
  alignas(16) std::array<std::array<std::array<uint8_t, 16>, 3>, 3> toPlane{};    // [plane][block]
  alignas(16) std::array<std::array<std::array<uint8_t, 16>, 3>, 3> fromPlane{};  // [block][plane]
  constexpr TShuffles() {
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 16; ++j) {
          int src = 3 * j + c - 16 * k;  // byte of block k holding pixel j's channel c
          toPlane[c][k][j] = src >= 0 && src < 16 ? static_cast<uint8_t>(src) : 0x80;
          int g = 16 * k + j;  // byte j of block k is channel g % 3 of pixel g / 3
          fromPlane[k][c][j] = g % 3 == c ? static_cast<uint8_t>(g / 3) : 0x80;
        }
  }
};
constexpr TShuffles kShuffles;

PIVANA_AVX2 inline __m128i Mask(const std::array<uint8_t, 16>& m) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(m.data()));
}

// Channel values (16-bit, within 0..255 or limited by the pack) to bytes.
PIVANA_AVX2 inline __m128i PackBytes(__m256i v) {
  return _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// (c - 128 as X) * 200 / (200 - Contrast) + 128, truncated toward zero, for X
// within -228..227; the pack to bytes then limits it.
PIVANA_AVX2 inline __m256i Contrasted(__m256i x, __m256i whole, __m256i fraction) {
  const __m256i t = _mm256_abs_epi16(x);
  const __m256i q = _mm256_add_epi16(_mm256_mullo_epi16(t, whole), _mm256_mulhi_epu16(t, fraction));
  return _mm256_add_epi16(_mm256_sign_epi16(q, x), _mm256_set1_epi16(128));
}

PIVANA_AVX2 inline __m256i DivideHalf(__m256i n, __m256i d) {
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(d)));
}

// Floor of N / D for 16 lanes of N in 0..65535 (unsigned) and D in 1..255.
// Widening and narrowing both work within 128-bit lanes, so the quotients
// come back in their order.
PIVANA_AVX2 inline __m256i Divide(__m256i n, __m256i d) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i lo = DivideHalf(_mm256_unpacklo_epi16(n, zero), _mm256_unpacklo_epi16(d, zero));
  __m256i hi = DivideHalf(_mm256_unpackhi_epi16(n, zero), _mm256_unpackhi_epi16(d, zero));
  return _mm256_packus_epi32(lo, hi);
}

template <bool WithContrast>
PIVANA_AVX2 size_t HslRow(const TParams& p, const uint8_t* in, uint8_t* out, size_t pixels) {
  const __m256i c0 = _mm256_setzero_si256(), c1 = _mm256_set1_epi16(1), c60 = _mm256_set1_epi16(60);
  const __m256i c128 = _mm256_set1_epi16(128), c255 = _mm256_set1_epi16(255), c510 = _mm256_set1_epi16(510);
  const __m256i sat = _mm256_set1_epi16(static_cast<int16_t>(p.Saturation));
  const __m256i bri = _mm256_set1_epi16(static_cast<int16_t>(p.Brightness));
  const __m256i whole = _mm256_set1_epi16(static_cast<int16_t>(p.ContrastWhole));
  const __m256i fraction = _mm256_set1_epi16(static_cast<int16_t>(p.ContrastFraction));
  // x / 255 = x * 0x8081 >> 23 and x / 60 = x * 34953 >> 21 over 0..65535
  // and 0..15300.
  const __m256i by255 = _mm256_set1_epi16(static_cast<int16_t>(0x8081));
  const __m256i by60 = _mm256_set1_epi16(static_cast<int16_t>(34953));
  const TShuffles& sh = kShuffles;
  size_t i = 0;
  for (; i + 16 <= pixels; i += 16) {
    const uint8_t* s = in + 3 * i;
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
    __m256i ch[3];
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
      __m128i plane = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, Mask(sh.toPlane[c][0])),
                                                _mm_shuffle_epi8(a1, Mask(sh.toPlane[c][1]))),
                                   _mm_shuffle_epi8(a2, Mask(sh.toPlane[c][2])));
      ch[c] = _mm256_cvtepu8_epi16(plane);
    }
    const __m256i b = ch[0], g = ch[1], r = ch[2];
    const __m256i mx = _mm256_max_epi16(r, _mm256_max_epi16(g, b));
    const __m256i mn = _mm256_min_epi16(r, _mm256_min_epi16(g, b));
    const __m256i sum = _mm256_add_epi16(mx, mn);
    const __m256i d = _mm256_sub_epi16(mx, mn);
    const __m256i d1 = _mm256_max_epi16(d, c1);  // a grey pixel divides 0 by 1
    // Saturation: d * 255 over mx + mn below lightness 128, else over 510 - mx - mn.
    const __m256i den = _mm256_max_epi16(_mm256_min_epi16(sum, _mm256_sub_epi16(c510, sum)), c1);
    const __m256i s0 = Divide(_mm256_mullo_epi16(d, c255), den);
    const __m256i sv = _mm256_min_epi16(_mm256_max_epi16(_mm256_add_epi16(s0, sat), c0), c255);
    const __m256i lv = _mm256_min_epi16(_mm256_max_epi16(_mm256_add_epi16(_mm256_srli_epi16(sum, 1), bri), c0), c255);
    const __m256i t = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_sub_epi16(c255, sv), lv), by255), 7);
    const __m256i dark = _mm256_cmpgt_epi16(c128, lv);
    const __m256i twoL = _mm256_add_epi16(lv, lv);
    const __m256i light2 = _mm256_add_epi16(sv, t);
    const __m256i m1 = _mm256_blendv_epi8(_mm256_sub_epi16(twoL, light2), t, dark);
    const __m256i m2 = _mm256_blendv_epi8(light2, _mm256_sub_epi16(twoL, t), dark);
    // The middle channel: m1 + (m2 - m1) * ((mid - mn) * 60 / d) / 60.
    const __m256i mid = _mm256_sub_epi16(_mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(r, g), b), mx), mn);
    const __m256i f = Divide(_mm256_mullo_epi16(_mm256_sub_epi16(mid, mn), c60), d1);
    const __m256i span = _mm256_mullo_epi16(_mm256_sub_epi16(m2, m1), f);
    const __m256i v = _mm256_add_epi16(m1, _mm256_srli_epi16(_mm256_mulhi_epu16(span, by60), 5));
    // Red asks "largest?" first, so a grey pixel's red is m2; green and blue
    // ask "smallest?" first.
    __m128i outPlane[3];
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
      const __m256i isMax = _mm256_cmpeq_epi16(ch[c], mx), isMin = _mm256_cmpeq_epi16(ch[c], mn);
      __m256i value = c == 2 ? _mm256_blendv_epi8(_mm256_blendv_epi8(v, m1, isMin), m2, isMax)
                             : _mm256_blendv_epi8(_mm256_blendv_epi8(v, m2, isMax), m1, isMin);
      if (WithContrast) value = Contrasted(_mm256_sub_epi16(value, c128), whole, fraction);
      outPlane[c] = PackBytes(value);
    }
    uint8_t* o = out + 3 * i;
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      __m128i block = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(outPlane[0], Mask(sh.fromPlane[k][0])),
                                                _mm_shuffle_epi8(outPlane[1], Mask(sh.fromPlane[k][1]))),
                                   _mm_shuffle_epi8(outPlane[2], Mask(sh.fromPlane[k][2])));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16 * k), block);
    }
  }
  return i;
}

}  // namespace

PIVANA_AVX2 size_t FlatRowAvx2(const TParams& p, const uint8_t* in, uint8_t* out, size_t bytes) {
  size_t k = 0;
  if (p.Contrast == 0) {
    // Only the brightness: a saturating add or subtract of every byte.
    const __m256i up = _mm256_set1_epi8(static_cast<char>(p.Brightness > 0 ? p.Brightness : 0));
    const __m256i down = _mm256_set1_epi8(static_cast<char>(p.Brightness < 0 ? -p.Brightness : 0));
    for (; k + 32 <= bytes; k += 32) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_subs_epu8(_mm256_adds_epu8(v, up), down));
    }
    return k;
  }
  const __m256i zero = _mm256_setzero_si256();
  const __m256i offset = _mm256_set1_epi16(static_cast<int16_t>(p.Brightness - 128));
  const __m256i whole = _mm256_set1_epi16(static_cast<int16_t>(p.ContrastWhole));
  const __m256i fraction = _mm256_set1_epi16(static_cast<int16_t>(p.ContrastFraction));
  for (; k + 32 <= bytes; k += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k));
    // Unpacking and packing both work within 128-bit lanes, so the bytes
    // come back in their order.
    __m256i lo = Contrasted(_mm256_add_epi16(_mm256_unpacklo_epi8(v, zero), offset), whole, fraction);
    __m256i hi = Contrasted(_mm256_add_epi16(_mm256_unpackhi_epi8(v, zero), offset), whole, fraction);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(lo, hi));
  }
  return k;
}

PIVANA_AVX2 size_t HslRowAvx2(const TParams& p, const uint8_t* in, uint8_t* out, size_t pixels) {
  return p.Contrast ? HslRow<true>(p, in, out, pixels) : HslRow<false>(p, in, out, pixels);
}

}  // namespace adjust_kernels

#else

namespace adjust_kernels {
size_t FlatRowAvx2(const TParams&, const uint8_t*, uint8_t*, size_t) { return 0; }
size_t HslRowAvx2(const TParams&, const uint8_t*, uint8_t*, size_t) { return 0; }
}  // namespace adjust_kernels

#endif
