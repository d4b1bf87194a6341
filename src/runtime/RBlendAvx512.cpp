// The AVX-512 form of the colour mix. Only these functions are built for
// AVX-512; RBlend.cpp calls them after CpuHasAvx512 said yes.
#include "runtime/RBlendKernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <cstddef>

#define PIVANA_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace blend_kernels {

namespace {

// The bytes of P that Mask selects become (old * keep + add) >> 8; the others
// are neither read nor written. Unpack and pack work within each 128-bit
// quarter, so the bytes come back in their places.
PIVANA_AVX512 inline void Mix(uint8_t* p, __mmask64 mask, __m512i keep, __m512i addLo, __m512i addHi) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i v = _mm512_maskz_loadu_epi8(mask, p);
  const __m512i lo = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(v, zero), keep), addLo);
  const __m512i hi = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(v, zero), keep), addHi);
  _mm512_mask_storeu_epi8(p, mask, _mm512_packus_epi16(_mm512_srli_epi16(lo, 8), _mm512_srli_epi16(hi, 8)));
}

PIVANA_AVX512 inline __mmask64 Bytes(size_t n) { return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1; }

}  // namespace

// 192 bytes (three vectors) a step, the pattern's period; the row's last
// bytes through masks, so that nothing behind the row is touched.
PIVANA_AVX512 void BlendRectAvx512(uint8_t* first, intptr_t pitch, int64_t rows, size_t n, const uint8_t* pattern,
                                   unsigned weight) {
  const __m512i keep = _mm512_set1_epi16(static_cast<short>(256 - weight));
  const __m512i w = _mm512_set1_epi16(static_cast<short>(weight));
  __m512i add[6];
  for (int q = 0; q < 3; ++q) {
    const __m512i c = _mm512_loadu_si512(pattern + 64 * q);
    add[2 * q] = _mm512_mullo_epi16(_mm512_unpacklo_epi8(c, _mm512_setzero_si512()), w);
    add[2 * q + 1] = _mm512_mullo_epi16(_mm512_unpackhi_epi8(c, _mm512_setzero_si512()), w);
  }
  const __mmask64 all = ~__mmask64{0};
  const size_t whole = n / 192 * 192, rest = n - whole;
  for (int64_t j = 0; j < rows; ++j) {
    uint8_t* p = first + j * pitch;
    for (size_t k = 0; k < whole; k += 192) {
      Mix(p + k, all, keep, add[0], add[1]);
      Mix(p + k + 64, all, keep, add[2], add[3]);
      Mix(p + k + 128, all, keep, add[4], add[5]);
    }
    if (rest == 0) continue;
    p += whole;
    for (size_t q = 0; q < 3 && 64 * q < rest; ++q) Mix(p + 64 * q, Bytes(rest - 64 * q), keep, add[2 * q], add[2 * q + 1]);
  }
}

namespace {

// Output byte K of ten pixels (pixel K / 3, channel K % 3) as a 16-bit lane
// whose two bytes are summed: from the top and bottom rows the block's x 0
// and 1 (Pair01) and x 2 with nothing (Pair2), from the middle row x 0 and 2
// (Pair02); bytes counted from the ten pixels' first source byte.
struct TReduceIndex {
  alignas(64) uint8_t pair01[64]{}, pair2[64]{}, pair02[64]{}, ones[64]{}, first[64]{};
  constexpr TReduceIndex() {
    for (int k = 0; k < 32; ++k) {
      const int at = k < 30 ? 9 * (k / 3) + k % 3 : 0;
      pair01[2 * k] = static_cast<uint8_t>(at), pair01[2 * k + 1] = static_cast<uint8_t>(at + 3);
      pair2[2 * k] = static_cast<uint8_t>(at + 6), pair2[2 * k + 1] = static_cast<uint8_t>(at + 6);
      pair02[2 * k] = static_cast<uint8_t>(at), pair02[2 * k + 1] = static_cast<uint8_t>(at + 6);
      ones[2 * k] = ones[2 * k + 1] = 1;
      first[2 * k] = 1, first[2 * k + 1] = 0;
    }
  }
};
constexpr TReduceIndex kReduceIndex;

#define PIVANA_VBMI __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

// The 128 bytes from P, those from Limit on read as 0 and not touched.
PIVANA_VBMI inline void Window(const uint8_t* p, const uint8_t* limit, __m512i& lo, __m512i& hi) {
  const ptrdiff_t n = limit - p;
  if (n >= 128) {
    lo = _mm512_loadu_si512(p);
    hi = _mm512_loadu_si512(p + 64);
  } else {
    lo = _mm512_maskz_loadu_epi8(Bytes(static_cast<size_t>(n)), p);
    hi = n > 64 ? _mm512_maskz_loadu_epi8(Bytes(static_cast<size_t>(n - 64)), p + 64) : _mm512_setzero_si512();
  }
}

PIVANA_VBMI inline __m512i Sum(__m512i lo, const uint8_t* index, __m512i hi, const uint8_t* weights) {
  return _mm512_maddubs_epi16(_mm512_permutex2var_epi8(lo, _mm512_load_si512(index), hi), _mm512_load_si512(weights));
}

}  // namespace

// Ten output pixels (30 bytes) at a time: each output byte's eight border
// bytes are gathered in pairs by byte permutes over 128 source bytes of each
// row, which a multiply-add sums into 16-bit lanes.
PIVANA_VBMI void Reduce3Row24Vbmi(uint8_t* out, const uint8_t* const* row, int32_t cols) {
  const size_t length = static_cast<size_t>(cols) * 9;  // source bytes of each row
  const uint8_t* const top = row[0];
  const uint8_t* const middle = row[1];
  const uint8_t* const bottom = row[2];
  const auto& ix = kReduceIndex;
  for (int32_t i = 0; i < cols; i += 10) {
    const size_t offset = static_cast<size_t>(i) * 9;
    _mm_prefetch(reinterpret_cast<const char*>(top + offset + kReduceAhead), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(middle + offset + kReduceAhead), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(bottom + offset + kReduceAhead), _MM_HINT_T0);
    __m512i tl, th, ml, mh, bl, bh;
    Window(top + offset, top + length, tl, th);
    Window(middle + offset, middle + length, ml, mh);
    Window(bottom + offset, bottom + length, bl, bh);
    __m512i sum = _mm512_add_epi16(Sum(tl, ix.pair01, th, ix.ones), Sum(tl, ix.pair2, th, ix.first));
    sum = _mm512_add_epi16(sum, Sum(ml, ix.pair02, mh, ix.ones));
    sum = _mm512_add_epi16(sum, Sum(bl, ix.pair01, bh, ix.ones));
    sum = _mm512_add_epi16(sum, Sum(bl, ix.pair2, bh, ix.first));
    const int32_t n = cols - i < 10 ? cols - i : 10;
    _mm256_mask_storeu_epi8(out + static_cast<size_t>(i) * 3, static_cast<__mmask32>((1u << (3 * n)) - 1),
                            _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, _mm512_srli_epi16(sum, 3)));
  }
}

}  // namespace blend_kernels

#else

namespace blend_kernels {
void BlendRectAvx512(uint8_t*, intptr_t, int64_t, size_t, const uint8_t*, unsigned) {}
void Reduce3Row24Vbmi(uint8_t*, const uint8_t* const*, int32_t) {}
}  // namespace blend_kernels

#endif
