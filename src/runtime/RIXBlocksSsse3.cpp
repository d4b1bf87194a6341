// The SSSE3 and AVX-512 forms of palette blocks, chosen at run time where
// the processor has them.
#include "runtime/RIXBlocks.h"
#include "runtime/RIXDecodeLoop.h"

#ifdef RIX_PALETTE_SSSE3

#include <immintrin.h>

namespace rix_detail {
namespace {

// Byte J of two block rows (48 bytes) is channel J % 3 of pixel J / 3; these
// pick, for each 16-byte third, the bytes one channel plane gives.
struct TInterleaveMasks {
  alignas(16) int8_t m[3][3][16]{};  // [third][channel][byte]
  constexpr TInterleaveMasks() {
    for (int t = 0; t < 3; ++t)
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 16; ++i) {
          const int j = 16 * t + i;
          m[t][c][i] = static_cast<int8_t>(j % 3 == c ? j / 3 : -128);
        }
  }
};
constexpr TInterleaveMasks kInterleave;

#define RIX_SSSE3 __attribute__((target("ssse3"), always_inline)) inline

// Where each palette rule set leaves the 16 entries in its four vectors of
// four packed entries, and the shuffle that puts a plane back in entry order.
struct TPaletteOrder {
  alignas(16) int8_t unshuffle[4][16]{};  // [key count - 1]
  alignas(16) uint32_t fix[2][4][2][4]{};  // [black entry in lane 0][code & 3][keep, set][lane]
  constexpr TPaletteOrder() {
    constexpr int order[4][16] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                  {5, 6, 7, 8, 10, 11, 12, 13, 1, 2, 3, 4, 9, 14, 0, 15},
                                  {5, 6, 7, 8, 9, 10, 0, 15, 1, 2, 3, 4, 11, 12, 13, 14},
                                  {3, 5, 7, 9, 4, 6, 8, 10, 11, 12, 13, 14, 0, 1, 2, 15}};
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j < 16; ++j) unshuffle[k][order[k][j]] = static_cast<int8_t>(j);
    for (int lane0 = 0; lane0 < 2; ++lane0)
      for (int bits = 0; bits < 4; ++bits)
        for (int l = 0; l < 4; ++l) {
          const bool black = (bits & 1) && l == (lane0 ? 0 : 2);
          const bool white = (bits & 2) && l == 3;
          fix[lane0][bits][0][l] = black || white ? 0 : 0xFFFFFFFFu;
          fix[lane0][bits][1][l] = white ? kWhite : 0;
        }
  }
};
constexpr TPaletteOrder kPaletteOrder;

RIX_SSSE3 __m128i AvgFloor(__m128i a, __m128i b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}
RIX_SSSE3 __m128i Load(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }

// The blue, green and red planes of the 16 entries of palette code 0x30..0x3F:
// the rules of BuildLut, four packed entries a step.
RIX_SSSE3 void PalettePlanes(uint8_t code, const uint8_t* keys, __m128i* plane) {
  const bool black = code & 1;
  const bool white = code & 2;
  const int count = (code >> 2) & 3;
  if (count == 0) {
    for (int c = 0; c < 3; ++c)
      plane[c] = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kOneKey.lo[black][keys[c]])),
                                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kOneKey.hi[white][keys[c]])));
    return;
  }
  // The keys as packed entries. The block holds at least 16 bytes from the
  // first key on (keys and 32 index bytes).
  const __m128i kv = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(keys)),
                                      _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
  const __m128i w = _mm_set1_epi32(static_cast<int>(kWhite)), zero = _mm_setzero_si128();
  const __m128i lane0 = _mm_setr_epi32(-1, 0, 0, 0), lanes01 = _mm_setr_epi32(-1, -1, 0, 0);
  const __m128i w13 = _mm_setr_epi32(0, static_cast<int>(kWhite), 0, static_cast<int>(kWhite));
  const __m128i w3 = _mm_setr_epi32(0, 0, 0, static_cast<int>(kWhite));
  const __m128i w23 = _mm_setr_epi32(0, 0, static_cast<int>(kWhite), static_cast<int>(kWhite));
  __m128i v0, v1, v2, v3;
  // Black and white, where the code asks for them, go into the vector that
  // holds entries 0 and 15 (v3, or v1 for three keys).
  const uint32_t(*fix)[4] = kPaletteOrder.fix[count == 3][code & 3];
  const __m128i keep = Load(fix[0]), set = Load(fix[1]);
  if (count == 1) {  // keys in 5 and 9
    const __m128i p7 = AvgFloor(kv, _mm_shuffle_epi32(kv, _MM_SHUFFLE(0, 1, 0, 1)));
    const __m128i y = AvgFloor(kv, p7);                                   // 6, 8
    v0 = _mm_unpacklo_epi32(_mm_unpacklo_epi32(kv, p7), y);              // 5, 6, 7, 8
    v1 = AvgFloor(v0, w);                                              // 10..13
    v2 = AvgFloor(_mm_shuffle_epi32(_mm_unpacklo_epi32(kv, y), _MM_SHUFFLE(2, 3, 1, 0)), zero);  // 1..4
    const __m128i t = _mm_unpacklo_epi64(_mm_shuffle_epi32(kv, _MM_SHUFFLE(1, 1, 1, 1)), _mm_unpacklo_epi32(p7, v1));
    v3 = _mm_or_si128(_mm_and_si128(AvgFloor(t, _mm_or_si128(_mm_and_si128(t, lane0), w13)), keep), set);  // 9, 14, 0, 15
  } else if (count == 2) {  // keys in 5, 7 and 9
    const __m128i y = AvgFloor(_mm_shuffle_epi32(kv, _MM_SHUFFLE(3, 2, 2, 0)),
                               _mm_shuffle_epi32(kv, _MM_SHUFFLE(3, 0, 1, 1)));  // 6, 8, 10
    v0 = _mm_unpacklo_epi32(kv, y);                                             // 5, 6, 7, 8
    const __m128i a = _mm_unpacklo_epi32(kv, _mm_unpacklo_epi32(y, _mm_shuffle_epi32(kv, _MM_SHUFFLE(2, 2, 2, 2))));
    v2 = AvgFloor(a, zero);                                                     // 1..4
    v3 = AvgFloor(a, w);                                                        // 11..14
    const __m128i y2 = _mm_shuffle_epi32(y, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128i t = _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_shuffle_epi32(kv, _MM_SHUFFLE(2, 2, 2, 2)), y2), y2);
    v1 = _mm_or_si128(_mm_and_si128(AvgFloor(t, _mm_or_si128(_mm_and_si128(t, lanes01), w3)), keep), set);  // 9, 10, 0, 15
  } else {  // keys in 3, 5, 7 and 9
    v0 = kv;
    v1 = AvgFloor(kv, _mm_shuffle_epi32(kv, _MM_SHUFFLE(0, 3, 2, 1)));          // 4, 6, 8, 10
    v2 = AvgFloor(_mm_shuffle_epi32(kv, _MM_SHUFFLE(1, 0, 3, 2)),
                  _mm_or_si128(_mm_and_si128(_mm_shuffle_epi32(kv, _MM_SHUFFLE(1, 0, 1, 0)), lanes01), w23));  // 11..14
    v3 = _mm_or_si128(_mm_and_si128(AvgFloor(_mm_shuffle_epi32(kv, _MM_SHUFFLE(2, 1, 0, 2)), w3), keep), set);  // 0, 1, 2, 15
  }
  // Planes in the order the vectors hold the entries, then in entry order.
  const __m128i gather = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, -1, -1, -1, -1);
  const __m128i q[4] = {_mm_shuffle_epi8(v0, gather), _mm_shuffle_epi8(v1, gather), _mm_shuffle_epi8(v2, gather),
                        _mm_shuffle_epi8(v3, gather)};
  const __m128i bg01 = _mm_unpacklo_epi32(q[0], q[1]), bg23 = _mm_unpacklo_epi32(q[2], q[3]);
  const __m128i unshuffle = Load(kPaletteOrder.unshuffle[count]);
  plane[0] = _mm_shuffle_epi8(_mm_unpacklo_epi64(bg01, bg23), unshuffle);
  plane[1] = _mm_shuffle_epi8(_mm_unpackhi_epi64(bg01, bg23), unshuffle);
  plane[2] = _mm_shuffle_epi8(_mm_unpacklo_epi64(_mm_unpackhi_epi32(q[0], q[1]), _mm_unpackhi_epi32(q[2], q[3])),
                              unshuffle);
}

}  // namespace

// A palette block into a 24-bit picture, two rows a step: the indices select
// from the blue, green and red planes, which are then interleaved.
__attribute__((target("ssse3"))) void PaletteBlockSsse3(uint8_t* block, int32_t pitch, uint8_t code,
                                                        const uint8_t* keys) {
  __m128i plane[3];
  PalettePlanes(code, keys, plane);
  const uint8_t* idx = keys + 3 * (((code >> 2) & 3) + 1);
  __m128i mask[3][3];
  for (int t = 0; t < 3; ++t)
    for (int c = 0; c < 3; ++c) mask[t][c] = Load(kInterleave.m[t][c]);
  const __m128i nibble = _mm_set1_epi8(0x0F);
  for (int y = 0; y < 8; y += 2) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(idx + 4 * y));
    const __m128i ix = _mm_unpacklo_epi8(_mm_and_si128(v, nibble), _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    __m128i ch[3], out[3];
    for (int c = 0; c < 3; ++c) ch[c] = _mm_shuffle_epi8(plane[c], ix);
    for (int t = 0; t < 3; ++t)
      out[t] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(ch[0], mask[t][0]), _mm_shuffle_epi8(ch[1], mask[t][1])),
                            _mm_shuffle_epi8(ch[2], mask[t][2]));
    uint8_t* p0 = block + static_cast<intptr_t>(y) * pitch;
    uint8_t* p1 = p0 + pitch;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p0), out[0]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p0 + 16), out[1]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p1), _mm_unpackhi_epi64(out[1], out[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p1 + 8), out[2]);
  }
}

namespace {

// Byte J of two block rows (48 bytes) is channel J % 3 of pixel J / 3: the
// pixel's index picks from the plane of that channel, 16 entries further
// per channel.
struct TPermuteMasks {
  alignas(64) uint8_t pixel[4][64]{};  // [row pair]: the pixel of each byte
  alignas(64) uint8_t channel[64]{};   // 16 x the channel of each byte
  alignas(64) uint8_t twice[64]{};     // byte J from index byte J / 2
  constexpr TPermuteMasks() {
    for (int j = 0; j < 64; ++j) {
      for (int t = 0; t < 4; ++t) pixel[t][j] = static_cast<uint8_t>(j < 48 ? 16 * t + j / 3 : 0);
      channel[j] = static_cast<uint8_t>(j < 48 ? 16 * (j % 3) : 0);
      twice[j] = static_cast<uint8_t>(j / 2);
    }
  }
};
constexpr TPermuteMasks kPermute;

#define RIX_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Byte permutes through the masked form: GCC 12 warns of the undefined
// vector inside the plain one.
RIX_VBMI inline __m512i Permute(__m512i index, __m512i table) {
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, table);
}

// Two block rows a step: each output byte's plane entry is found by two byte
// permutes of the whole 64-pixel index, and the rows are stored through masks.
RIX_VBMI void PaletteVbmi(uint8_t* block, int32_t pitch, uint8_t code, const uint8_t* keys) {
  __m128i plane[3];
  PalettePlanes(code, keys, plane);
  const __m512i table =
      _mm512_inserti32x4(_mm512_inserti32x4(_mm512_castsi128_si512(plane[0]), plane[1], 1), plane[2], 2);
  const uint8_t* idx = keys + 3 * (((code >> 2) & 3) + 1);
  // Each index byte twice, then the low nibble kept in the first, the high
  // one moved down into the second: pixel P's index in byte P.
  const __m512i pairs = Permute(_mm512_load_si512(kPermute.twice),
                                _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(idx))));
  const __m512i index = _mm512_or_si512(_mm512_and_si512(pairs, _mm512_set1_epi16(0x000F)),
                                        _mm512_and_si512(_mm512_srli_epi16(pairs, 4), _mm512_set1_epi16(0x0F00)));
  const __m512i channel = _mm512_load_si512(kPermute.channel);
  for (int t = 0; t < 4; ++t) {
    const __m512i at = _mm512_add_epi8(Permute(_mm512_load_si512(kPermute.pixel[t]), index), channel);
    const __m512i out = Permute(at, table);
    uint8_t* p0 = block + static_cast<intptr_t>(2 * t) * pitch;
    // The second row's bytes stand 24 further on in the vector.
    const uintptr_t p1 = reinterpret_cast<uintptr_t>(p0 + pitch) - 24;
    _mm512_mask_storeu_epi8(p0, 0xFFFFFFull, out);
    _mm512_mask_storeu_epi8(reinterpret_cast<void*>(p1), 0xFFFFFF000000ull, out);
  }
}

#define RIX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// Block rows through 24-byte masks: one load and one store a row. Taken into
// the loop built for AVX-512 below.
struct TRowsAvx512 {
  RIX_AVX512 static void Words(uint8_t* p, const TRowWords& w) {
    const __m256i v = _mm256_setr_epi64x(static_cast<int64_t>(w.w[0]), static_cast<int64_t>(w.w[1]),
                                         static_cast<int64_t>(w.w[2]), 0);
    _mm256_mask_storeu_epi8(p, 0xFFFFFF, v);
  }
  RIX_AVX512 static void Bytes(uint8_t* p, const uint8_t* s) {
    _mm256_mask_storeu_epi8(p, 0xFFFFFF, _mm256_maskz_loadu_epi8(0xFFFFFF, s));
  }
  // 32 bytes, the last 8 for the next block to write again.
  RIX_AVX512 static void Spill(uint8_t* p, const uint8_t* s) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
  }
  static constexpr bool kSpills = true;
  static void Palette(uint8_t* block, int32_t pitch, uint8_t code, const uint8_t* keys) {
    PaletteVbmi(block, pitch, code, keys);
  }
};

}  // namespace

void PaletteBlockVbmi(uint8_t* block, int32_t pitch, uint8_t code, const uint8_t* keys) {
  PaletteVbmi(block, pitch, code, keys);
}

__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"), flatten)) const uint8_t* DecodeBlocks24Avx512(
    const TRImageInfo& dest, const TRImageInfo& ref, const uint8_t* data, const uint32_t* at, uint32_t fileWidth,
    uint32_t fileHeight) {
  return DecodeBlocks<3, TRowsAvx512>(dest, ref, data, at, fileWidth, fileHeight);
}

}  // namespace rix_detail

#endif
