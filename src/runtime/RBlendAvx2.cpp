// AVX2 forms of the blend row kernels. Only these functions are built for
// AVX2; RBlend.cpp calls them after CpuHasAvx2 said yes.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "runtime/RBlendKernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define PIVANA_AVX2 __attribute__((target("avx2")))

namespace blend_kernels {

namespace {

constexpr int32_t kChunk = 128;  // output pixels per chunk of a reduced row

// 0xFF for every byte of a chunk of 3 x 3 blocks except the centre pixel's,
// which the middle row does not add.
template <int Bpp>
constexpr std::array<uint8_t, kChunk * 3 * Bpp> CentreMask() {
  std::array<uint8_t, kChunk * 3 * Bpp> m{};
  for (size_t k = 0; k < m.size(); ++k) {
    size_t inBlock = k % (3 * Bpp);
    m[k] = inBlock >= Bpp && inBlock < 2 * Bpp ? 0 : 0xFF;
  }
  return m;
}
constexpr auto kMask24 = CentreMask<3>();
constexpr auto kMask32 = CentreMask<4>();

PIVANA_AVX2 inline __m256i Load8(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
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

// Byte D places further on, seen from the even (Odd false) or odd bytes:
// the lanes of the even or odd sums that hold it, from lane 0.
template <int D, bool Odd>
inline const uint16_t* Ahead(const uint16_t* even, const uint16_t* odd) {
  if constexpr ((D + Odd) % 2 == 0)
    return even + (D + Odd) / 2;
  else
    return odd + (D + Odd - 1) / 2;
}

// Column sums of a chunk are kept as two 16-bit halves, the even bytes and
// the odd bytes, so that no byte is widened by a shuffle; the sums of the N
// columns are then formed per byte position and put back together as bytes,
// and only each block's first pixel is kept.
template <int N, int Bpp>
PIVANA_AVX2 void ReduceRow(uint8_t* out, const uint8_t* const* row, int32_t cols) {
  alignas(32) uint16_t even[kChunk * N * 2 + 64];
  alignas(32) uint16_t odd[kChunk * N * 2 + 64];
  alignas(32) uint8_t packed[kChunk * N * 4 + 64];
  const uint8_t* mask = Bpp == 3 ? kMask24.data() : kMask32.data();
  constexpr int kShift = N == 3 ? 3 : 2;
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
  // A 24-bit pixel is stored as 4 (or 16) bytes whose rest the next pixels
  // overwrite, so the row's last pixel is done on its own.
  const int32_t vectorCols = Bpp == 3 ? cols - 1 : cols;
  for (int32_t c0 = 0; c0 < vectorCols; c0 += kChunk) {
    const int32_t count = std::min(kChunk, vectorCols - c0);
    const size_t offset = static_cast<size_t>(c0) * N * Bpp;
    const size_t bytes = static_cast<size_t>(count) * N * Bpp;
    const uint8_t* a = row[0] + offset;
    const uint8_t* b = row[1] + offset;
    const uint8_t* c = N == 3 ? row[2] + offset : nullptr;
    size_t k = 0;
    for (; k + 32 <= bytes; k += 32) {
      __m256i va = Load8(a + k);
      __m256i vb = Load8(b + k);
      if constexpr (N == 3) vb = _mm256_and_si256(vb, Load8(mask + k));
      __m256i e = _mm256_add_epi16(_mm256_and_si256(va, lowBytes), _mm256_and_si256(vb, lowBytes));
      __m256i o = _mm256_add_epi16(_mm256_srli_epi16(va, 8), _mm256_srli_epi16(vb, 8));
      if constexpr (N == 3) {
        __m256i vc = Load8(c + k);
        e = _mm256_add_epi16(e, _mm256_and_si256(vc, lowBytes));
        o = _mm256_add_epi16(o, _mm256_srli_epi16(vc, 8));
      }
      _mm256_store_si256(reinterpret_cast<__m256i*>(even + k / 2), e);
      _mm256_store_si256(reinterpret_cast<__m256i*>(odd + k / 2), o);
    }
    std::memset(even + k / 2, 0, 64 * sizeof(uint16_t));
    std::memset(odd + k / 2, 0, 64 * sizeof(uint16_t));
    for (; k < bytes; ++k) {
      unsigned v = a[k] + (N == 3 ? (b[k] & mask[k]) + c[k] : b[k]);
      uint16_t* half = k & 1 ? odd : even;
      half[k / 2] = static_cast<uint16_t>(v);
    }
    const size_t lanes = (bytes + 1) / 2;
    for (size_t j = 0; j < lanes; j += 16) {
      const uint16_t* e = even + j;
      const uint16_t* o = odd + j;
      __m256i te = _mm256_add_epi16(Load16(e), Load16(Ahead<Bpp, false>(e, o)));
      __m256i to = _mm256_add_epi16(Load16(o), Load16(Ahead<Bpp, true>(e, o)));
      if constexpr (N == 3) {
        te = _mm256_add_epi16(te, Load16(Ahead<2 * Bpp, false>(e, o)));
        to = _mm256_add_epi16(to, Load16(Ahead<2 * Bpp, true>(e, o)));
      }
      __m256i bytes16 = _mm256_or_si256(_mm256_srli_epi16(te, kShift), _mm256_slli_epi16(_mm256_srli_epi16(to, kShift), 8));
      _mm256_store_si256(reinterpret_cast<__m256i*>(packed + 2 * j), bytes16);
    }
    uint8_t* dst = out + static_cast<size_t>(c0) * Bpp;
    const uint8_t* q = packed;
    int32_t i = 0;
    for (; i < count; ++i, dst += Bpp, q += N * Bpp) std::memcpy(dst, q, 4);
  }
  if (vectorCols < cols) {
    const uint8_t* r[N];
    for (int y = 0; y < N; ++y) r[y] = row[y] + static_cast<size_t>(vectorCols) * N * Bpp;
    ReducePixel<N>(out + static_cast<size_t>(vectorCols) * Bpp, r, Bpp);
  }
}

// The 3:1 reduction of 24-bit rows without a buffer, five output pixels (15
// bytes, from 45 bytes of each row) per group and two groups per step. The
// low 128-bit half makes a group's output bytes 0-7, the high half bytes 8-14,
// each as 16-bit lanes, from two 32-byte loads per row (at 0 and 16): the low
// half sees bytes 0-31 of the group, the high half bytes 16-47. Byte shuffles
// gather the eight border bytes of every output byte into four layers of byte
// pairs, which a multiply-add by ones widens and sums.
struct TBorderByte {
  int row, x;
};
// Pair members per layer: the top row's x 0 and 1, the middle row's 0 and 2,
// the bottom row's 0 and 1, then x 2 of the top and bottom rows.
constexpr TBorderByte kLayer[4][2] = {{{0, 0}, {0, 1}}, {{1, 0}, {1, 2}}, {{2, 0}, {2, 1}}, {{0, 2}, {2, 2}}};

struct alignas(32) TShuffle {
  uint8_t b[32];
};

constexpr TShuffle GatherMask(int layer, int row, int load) {
  TShuffle m{};
  for (int half = 0; half < 2; ++half)
    for (int lane = 0; lane < 8; ++lane)
      for (int s = 0; s < 2; ++s) {
        uint8_t v = 0x80;
        const int q = 8 * half + lane;
        if (q < 15 && kLayer[layer][s].row == row) {
          const int pos = 9 * (q / 3) + q % 3 + 3 * kLayer[layer][s].x - 16 * half;  // within the half's bytes
          if (pos / 16 == load) v = static_cast<uint8_t>(pos % 16);
        }
        m.b[16 * half + 2 * lane + s] = v;
      }
  return m;
}

constexpr int GatherIndex(int layer, int row, int load) { return (layer * 3 + row) * 2 + load; }

constexpr std::array<TShuffle, 24> GatherMasks() {
  std::array<TShuffle, 24> t{};
  for (int l = 0; l < 4; ++l)
    for (int r = 0; r < 3; ++r)
      for (int w = 0; w < 2; ++w) t[GatherIndex(l, r, w)] = GatherMask(l, r, w);
  return t;
}
alignas(32) constexpr std::array<TShuffle, 24> kGather = GatherMasks();

constexpr bool GatherUsed(int index) {
  for (uint8_t v : kGather[index].b)
    if (v != 0x80) return true;
  return false;
}

template <int Layer, int I>
PIVANA_AVX2 inline __m256i Gather(const __m256i* win, __m256i acc) {
  constexpr int index = GatherIndex(Layer, I / 2, I % 2);
  if constexpr (GatherUsed(index))
    return _mm256_or_si256(acc, _mm256_shuffle_epi8(win[I], Load8(kGather[index].b)));
  else
    return acc;
}

template <int Layer, int... I>
PIVANA_AVX2 inline __m256i LayerSum(const __m256i* win, std::integer_sequence<int, I...>) {
  __m256i acc = _mm256_setzero_si256();
  ((acc = Gather<Layer, I>(win, acc)), ...);
  return _mm256_maddubs_epi16(acc, _mm256_set1_epi8(1));
}

// Win: rows 0-2, each the loads at 0 and 16 of the group.
PIVANA_AVX2 inline __m256i GroupPixels(const __m256i* win) {
  using Loads = std::make_integer_sequence<int, 6>;
  const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(LayerSum<0>(win, Loads{}), LayerSum<1>(win, Loads{})),
                                       _mm256_add_epi16(LayerSum<2>(win, Loads{}), LayerSum<3>(win, Loads{})));
  return _mm256_srli_epi16(sum, 3);
}


PIVANA_AVX2 void Reduce3Row24(uint8_t* out, const uint8_t* const* row, int32_t cols) {
  // A step reads 93 bytes of each row and stores 31, the last byte garbage
  // that the next pixel overwrites; so at least one pixel follows every step,
  // and the row's last pixel is done on its own. A row of at least eleven
  // pixels ends with one step moved back to overlap the previous.
  const uint8_t* const top = row[0];
  const uint8_t* const middle = row[1];
  const uint8_t* const bottom = row[2];
  int32_t i = 0;
  if (cols >= 11) {
    for (;;) {
      if (i + 11 > cols) i = cols - 11;
      const size_t offset = static_cast<size_t>(i) * 9;
      const uint8_t* const t = top + offset;
      const uint8_t* const m = middle + offset;
      const uint8_t* const b = bottom + offset;
      _mm_prefetch(reinterpret_cast<const char*>(t + kReduceAhead), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(m + kReduceAhead), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(b + kReduceAhead), _MM_HINT_T0);
      // Written out, so that the windows can stay in registers.
      const __m256i first[6] = {Load8(t), Load8(t + 16), Load8(m), Load8(m + 16), Load8(b), Load8(b + 16)};
      const __m256i second[6] = {Load8(t + 45), Load8(t + 61), Load8(m + 45), Load8(m + 61), Load8(b + 45),
                                 Load8(b + 61)};
      // Bytes 0-7 of both groups, then bytes 8-15: put each group's together.
      const __m256i px = _mm256_permute4x64_epi64(_mm256_packus_epi16(GroupPixels(first), GroupPixels(second)), 0xD8);
      uint8_t* dst = out + static_cast<size_t>(i) * 3;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(px));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 15), _mm256_extracti128_si256(px, 1));
      i += 10;
      if (i >= cols - 1) break;
    }
    i = cols - 1;
  }
  for (; i < cols; ++i) {
    const uint8_t* r[3];
    for (int y = 0; y < 3; ++y) r[y] = row[y] + static_cast<size_t>(i) * 9;
    ReducePixel<3>(out + static_cast<size_t>(i) * 3, r, 3);
  }
}

}  // namespace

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

PIVANA_AVX2 size_t BlendRectAvx2(uint8_t* first, intptr_t pitch, int64_t rows, size_t n, const uint8_t* pattern,
                                 unsigned weight) {
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(256 - weight));
  const __m256i w = _mm256_set1_epi16(static_cast<short>(weight));
  // c * weight per lane for the three 32-byte parts of 96 bytes, widened by
  // the same unpacks as the pixels.
  __m256i add[6];
  for (int q = 0; q < 3; ++q) {
    const __m256i c = Load8(pattern + 32 * q);
    add[2 * q] = _mm256_mullo_epi16(_mm256_unpacklo_epi8(c, _mm256_setzero_si256()), w);
    add[2 * q + 1] = _mm256_mullo_epi16(_mm256_unpackhi_epi8(c, _mm256_setzero_si256()), w);
  }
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

void Reduce3RowAvx2(uint8_t* out, const uint8_t* const* row, int32_t cols, int bpp) {
  if (bpp == 3)
    Reduce3Row24(out, row, cols);
  else
    ReduceRow<3, 4>(out, row, cols);
}
void Reduce2RowAvx2(uint8_t* out, const uint8_t* const* row, int32_t cols, int bpp) {
  if (bpp == 3)
    ReduceRow<2, 3>(out, row, cols);
  else
    ReduceRow<2, 4>(out, row, cols);
}

}  // namespace blend_kernels

#else

namespace blend_kernels {
size_t AddRowAvx2(uint8_t*, const uint8_t*, size_t) { return 0; }
size_t BlendRectAvx2(uint8_t*, intptr_t, int64_t, size_t, const uint8_t*, unsigned) { return 0; }
void Reduce3RowAvx2(uint8_t*, const uint8_t* const*, int32_t, int) {}
void Reduce2RowAvx2(uint8_t*, const uint8_t* const*, int32_t, int) {}
}  // namespace blend_kernels

#endif
