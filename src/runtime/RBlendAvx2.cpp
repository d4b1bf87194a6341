// AVX2 forms of the blend row kernels. Only these functions are built for
// AVX2; RBlend.cpp calls them after CpuHasAvx2 said yes.
#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/RBlendKernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define PIVANA_AVX2 __attribute__((target("avx2")))

namespace blend_kernels {

namespace {

struct TCpu {
  bool avx2;
  TCpu() {
    __builtin_cpu_init();
    avx2 = __builtin_cpu_supports("avx2");
  }
};

constexpr int32_t kChunk = 128;  // output pixels per chunk of a reduced row

// 0xFFFF for every 16-bit lane of a chunk of 3 x 3 blocks except the centre
// pixel's, which the middle row does not add.
template <int Bpp>
constexpr std::array<uint16_t, kChunk * 3 * Bpp> CentreMask() {
  std::array<uint16_t, kChunk * 3 * Bpp> m{};
  for (size_t k = 0; k < m.size(); ++k) {
    size_t inBlock = k % (3 * Bpp);
    m[k] = inBlock >= Bpp && inBlock < 2 * Bpp ? 0 : 0xFFFF;
  }
  return m;
}
constexpr auto kMask24 = CentreMask<3>();
constexpr auto kMask32 = CentreMask<4>();

PIVANA_AVX2 inline __m256i Widen(const uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
PIVANA_AVX2 inline __m256i Load16(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

PIVANA_AVX2 inline void Mix(uint8_t* p, __m256i keep, __m256i addLo, __m256i addHi) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  // Unpack and pack both work within each 128-bit half, so the bytes come
  // back in their places.
  __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), keep), addLo);
  __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), keep), addHi);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)));
}

template <int N>
PIVANA_AVX2 void ReduceRow(uint8_t* out, const uint8_t* const* row, int32_t cols, int bpp) {
  alignas(32) uint16_t sums[kChunk * N * 4 + 64];
  alignas(32) uint8_t packed[kChunk * N * 4 + 64];
  const uint16_t* mask = bpp == 3 ? kMask24.data() : kMask32.data();
  const int shift = N == 3 ? 3 : 2;
  const __m128i count128 = _mm_cvtsi32_si128(shift);
  // A 24-bit pixel is stored as 4 (or 16) bytes whose rest the next pixels
  // overwrite, so the row's last pixel is done on its own.
  const int32_t vectorCols = bpp == 3 ? cols - 1 : cols;
  for (int32_t c0 = 0; c0 < vectorCols; c0 += kChunk) {
    const int32_t count = std::min(kChunk, vectorCols - c0);
    const size_t offset = static_cast<size_t>(c0) * N * bpp;
    const size_t bytes = static_cast<size_t>(count) * N * bpp;
    const uint8_t* a = row[0] + offset;
    const uint8_t* b = row[1] + offset;
    const uint8_t* c = N == 3 ? row[2] + offset : nullptr;
    // Column sums of the N rows.
    size_t k = 0;
    for (; k + 16 <= bytes; k += 16) {
      __m256i s = Widen(a + k);
      if constexpr (N == 3) {
        s = _mm256_add_epi16(s, _mm256_and_si256(Widen(b + k), Load16(mask + k)));
        s = _mm256_add_epi16(s, Widen(c + k));
      } else {
        s = _mm256_add_epi16(s, Widen(b + k));
      }
      _mm256_store_si256(reinterpret_cast<__m256i*>(sums + k), s);
    }
    for (; k < bytes; ++k) sums[k] = static_cast<uint16_t>(a[k] + (N == 3 ? (b[k] & mask[k]) + c[k] : b[k]));
    std::memset(sums + bytes, 0, 64 * sizeof(uint16_t));
    // Sums of the N columns of every lane, 32 lanes at a time; only each
    // block's first pixel is kept afterwards.
    for (k = 0; k < bytes; k += 32) {
      __m256i t0 = _mm256_add_epi16(Load16(sums + k), Load16(sums + k + bpp));
      __m256i t1 = _mm256_add_epi16(Load16(sums + k + 16), Load16(sums + k + 16 + bpp));
      if constexpr (N == 3) {
        t0 = _mm256_add_epi16(t0, Load16(sums + k + 2 * bpp));
        t1 = _mm256_add_epi16(t1, Load16(sums + k + 16 + 2 * bpp));
      }
      t0 = _mm256_srl_epi16(t0, count128);
      t1 = _mm256_srl_epi16(t1, count128);
      _mm256_store_si256(reinterpret_cast<__m256i*>(packed + k),
                         _mm256_permute4x64_epi64(_mm256_packus_epi16(t0, t1), 0xD8));
    }
    uint8_t* o = out + static_cast<size_t>(c0) * bpp;
    const uint8_t* q = packed;
    int32_t i = 0;
    if (N == 3 && bpp == 3) {
      // Five pixels from 45 bytes: blocks 0-1, 2-3 and 4 through one shuffle each.
      const __m128i pick01 = _mm_setr_epi8(0, 1, 2, 9, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
      const __m128i pick23 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 0, 1, 2, 9, 10, 11, -1, -1, -1, -1);
      const __m128i pick4 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, -1);
      for (; i + 5 <= count; i += 5, o += 15, q += 45) {
        __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), pick01);
        v = _mm_or_si128(v, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 18)), pick23));
        v = _mm_or_si128(v, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 36)), pick4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
      }
    }
    for (; i < count; ++i, o += bpp, q += N * bpp) std::memcpy(o, q, 4);
  }
  if (vectorCols < cols) {
    const uint8_t* r[N];
    for (int y = 0; y < N; ++y) r[y] = row[y] + static_cast<size_t>(vectorCols) * N * bpp;
    ReducePixel<N>(out + static_cast<size_t>(vectorCols) * bpp, r, bpp);
  }
}

}  // namespace

bool CpuHasAvx2() {
  static const TCpu cpu;
  return cpu.avx2;
}

PIVANA_AVX2 size_t AddRowAvx2(uint8_t* d, const uint8_t* s, size_t n) {
  size_t k = 0;
  for (; k + 64 <= n; k += 64) {
    __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k));
    __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k + 32));
    __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
    __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), _mm256_adds_epu8(a0, b0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k + 32), _mm256_adds_epu8(a1, b1));
  }
  return k;
}

PIVANA_AVX2 size_t BlendRectAvx2(uint8_t* first, intptr_t pitch, int64_t rows, size_t n, const uint8_t* pattern48,
                                 unsigned weight) {
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(256 - weight));
  // c * weight per lane for the three 32-byte parts of 96 bytes, in the
  // order that the unpacks give: low = bytes 0-7 and 16-23, high = 8-15 and 24-31.
  alignas(32) uint16_t lanes[6][16];
  for (int q = 0; q < 3; ++q)
    for (int half = 0; half < 2; ++half)
      for (int j = 0; j < 8; ++j) {
        int lo = 32 * q + 16 * half + j;
        lanes[2 * q][8 * half + j] = static_cast<uint16_t>(pattern48[lo % 48] * weight);
        lanes[2 * q + 1][8 * half + j] = static_cast<uint16_t>(pattern48[(lo + 8) % 48] * weight);
      }
  __m256i add[6];
  for (int i = 0; i < 6; ++i) add[i] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes[i]));
  const size_t done = n / 96 * 96;
  for (int64_t j = 0; j < rows; ++j) {
    uint8_t* p = first + j * pitch;
    for (size_t k = 0; k < done; k += 96) {
      Mix(p + k, keep, add[0], add[1]);
      Mix(p + k + 32, keep, add[2], add[3]);
      Mix(p + k + 64, keep, add[4], add[5]);
    }
  }
  return done;
}

void Reduce3RowAvx2(uint8_t* out, const uint8_t* const* row, int32_t cols, int bpp) { ReduceRow<3>(out, row, cols, bpp); }
void Reduce2RowAvx2(uint8_t* out, const uint8_t* const* row, int32_t cols, int bpp) { ReduceRow<2>(out, row, cols, bpp); }

}  // namespace blend_kernels

#else

namespace blend_kernels {
bool CpuHasAvx2() { return false; }
size_t AddRowAvx2(uint8_t*, const uint8_t*, size_t) { return 0; }
size_t BlendRectAvx2(uint8_t*, intptr_t, int64_t, size_t, const uint8_t*, unsigned) { return 0; }
void Reduce3RowAvx2(uint8_t*, const uint8_t* const*, int32_t, int) {}
void Reduce2RowAvx2(uint8_t*, const uint8_t* const*, int32_t, int) {}
}  // namespace blend_kernels

#endif
