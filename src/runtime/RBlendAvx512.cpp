// The AVX-512 form of the colour mix. Only these functions are built for
// AVX-512; RBlend.cpp calls them after CpuHasAvx512 said yes.
#include "runtime/RBlendKernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define PIVANA_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace blend_kernels {

namespace {

struct TCpu {
  bool avx512;
  TCpu() {
    __builtin_cpu_init();
    avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  }
};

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

bool CpuHasAvx512() {
  static const TCpu cpu;
  return cpu.avx512;
}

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

}  // namespace blend_kernels

#else

namespace blend_kernels {
bool CpuHasAvx512() { return false; }
void BlendRectAvx512(uint8_t*, intptr_t, int64_t, size_t, const uint8_t*, unsigned) {}
}  // namespace blend_kernels

#endif
