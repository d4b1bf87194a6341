// Block kernels of the RICX decoder, shared by its translation units; not
// for use elsewhere. Pixels are handled packed as they are stored: blue |
// green << 8 | red << 16; a block row is 8 pixels, 24 bytes in a 24-bit
// picture.
#pragma once

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rix_detail {

inline constexpr uint32_t kWhite = 0xFFFFFF;
// Per channel: half of A + B, and half of A, on three packed channels at once.
constexpr uint32_t Avg(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F); }
constexpr uint32_t Half(uint32_t a) { return (a >> 1) & 0x7F7F7F; }

// The one-key rules divide by 7, 9, 8 and 10, so they come from a table:
// entries 0..7 for each key value with and without the black bit, entries
// 8..15 with and without the white bit.
struct TOneKeyTable {
  uint8_t lo[2][256][8]{};
  uint8_t hi[2][256][8]{};
  constexpr TOneKeyTable() {
    for (int k = 0; k < 256; ++k) {
      for (int i = 0; i <= 6; ++i) {
        lo[1][k][i] = static_cast<uint8_t>(i * k / 7);
        lo[0][k][i] = static_cast<uint8_t>((i + 2) * k / 9);
      }
      lo[0][k][7] = lo[1][k][7] = static_cast<uint8_t>(k);
      for (int i = 8; i <= 15; ++i) {
        hi[1][k][i - 8] = static_cast<uint8_t>((k * (15 - i) + 255 * (i - 7)) / 8);
        hi[0][k][i - 8] = static_cast<uint8_t>((k * (17 - i) + 255 * (i - 7)) / 10);
      }
    }
  }
};
inline constexpr TOneKeyTable kOneKey;

inline uint32_t Key(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }

// The 16 entries of palette code 0x30..0x3F from its keys, computed in the
// listed order, later rules reading earlier results.
inline void BuildLut(uint8_t code, const uint8_t* keys, uint32_t* p) {
  const bool black = code & 1;
  const bool white = code & 2;
  switch ((code >> 2) & 3) {
    case 0: {
      const uint8_t(*lo)[8] = kOneKey.lo[black];
      const uint8_t(*hi)[8] = kOneKey.hi[white];
      const uint8_t b = keys[0], g = keys[1], r = keys[2];
      for (int i = 0; i < 8; ++i) {
        p[i] = lo[b][i] | (lo[g][i] << 8) | (lo[r][i] << 16);
        p[i + 8] = hi[b][i] | (hi[g][i] << 8) | (hi[r][i] << 16);
      }
      break;
    }
    case 1:
      // (P5 * (9 - i) + P9 * (i - 5)) div 4 is the half of a half.
      p[5] = Key(keys);
      p[9] = Key(keys + 3);
      p[7] = Avg(p[5], p[9]);
      p[6] = Avg(p[5], p[7]);
      p[8] = Avg(p[9], p[7]);
      for (int i = 10; i <= 14; ++i) p[i] = Avg(p[i - 5], kWhite);
      p[1] = Half(p[5]);
      p[2] = Half(p[6]);
      p[3] = Half(p[8]);
      p[4] = Half(p[9]);
      p[0] = black ? 0 : Half(p[7]);
      p[15] = white ? kWhite : Avg(p[10], kWhite);
      break;
    case 2:
      p[5] = Key(keys);
      p[7] = Key(keys + 3);
      p[9] = Key(keys + 6);
      p[6] = Avg(p[5], p[7]);
      p[8] = Avg(p[9], p[7]);
      p[10] = Avg(p[9], p[5]);
      p[1] = Half(p[5]);
      p[2] = Half(p[6]);
      p[3] = Half(p[7]);
      p[4] = Half(p[9]);
      p[11] = Avg(p[5], kWhite);
      p[12] = Avg(p[6], kWhite);
      p[13] = Avg(p[7], kWhite);
      p[14] = Avg(p[9], kWhite);
      p[0] = black ? 0 : Half(p[10]);
      p[15] = white ? kWhite : Avg(p[10], kWhite);
      break;
    default:
      p[3] = Key(keys);
      p[5] = Key(keys + 3);
      p[7] = Key(keys + 6);
      p[9] = Key(keys + 9);
      p[4] = Avg(p[3], p[5]);
      p[6] = Avg(p[5], p[7]);
      p[8] = Avg(p[7], p[9]);
      p[10] = Avg(p[9], p[3]);
      p[11] = Avg(p[7], p[3]);
      p[12] = Avg(p[9], p[5]);
      p[1] = Half(p[3]);
      p[2] = Half(p[5]);
      p[13] = Avg(p[3], kWhite);
      p[14] = Avg(p[5], kWhite);
      p[0] = black ? 0 : Half(p[7]);
      p[15] = white ? kWhite : Avg(p[7], kWhite);
      break;
  }
}

// One block row of 8 pixels as the three 64-bit words of its 24 bytes.
struct TRowWords {
  uint64_t w[3];
};
inline TRowWords Pack8(const uint32_t* px) {
  const uint64_t p0 = px[0], p1 = px[1], p2 = px[2], p3 = px[3], p4 = px[4], p5 = px[5], p6 = px[6], p7 = px[7];
  return TRowWords{{p0 | (p1 << 24) | (p2 << 48), (p2 >> 16) | (p3 << 8) | (p4 << 32) | (p5 << 56),
                    (p5 >> 8) | (p6 << 16) | (p7 << 40)}};
}

// Stores one block row given as 24 bytes blue, green, red; a 32-bit picture
// keeps the fourth byte of each pixel.
template <int Bpp>
inline void Emit(uint8_t* p, const TRowWords& r) {
  if constexpr (Bpp == 3) {
#ifdef __SSE2__
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_set_epi64x(static_cast<int64_t>(r.w[1]), static_cast<int64_t>(r.w[0])));
#else
    std::memcpy(p, &r.w[0], 8);
    std::memcpy(p + 8, &r.w[1], 8);
#endif
    std::memcpy(p + 16, &r.w[2], 8);
  } else {
    uint8_t bytes[24];
    std::memcpy(bytes, r.w, 24);
    for (int x = 0; x < 8; ++x) std::memcpy(p + 4 * x, bytes + 3 * x, 3);
  }
}
template <int Bpp>
inline void EmitBytes(uint8_t* p, const uint8_t* bgr) {
  if constexpr (Bpp == 3) {
    std::memcpy(p, bgr, 24);
  } else {
    for (int x = 0; x < 8; ++x) std::memcpy(p + 4 * x, bgr + 3 * x, 3);
  }
}

// Copies the 8 pixels at S (a row of the reference, same depth) to P.
template <int Bpp>
inline void EmitBytesFrom(uint8_t* p, const uint8_t* s) {
  if constexpr (Bpp == 3) {
    std::memcpy(p, s, 24);
  } else {
    for (int x = 0; x < 8; ++x) std::memcpy(p + 4 * x, s + 4 * x, 3);
  }
}

using TU16x8 = uint16_t __attribute__((vector_size(16)));
using TU8x8 = uint8_t __attribute__((vector_size(8)));

// A packed colour repeated over the 24 bytes of a block row, one 16-bit lane
// per byte.
inline void Lanes(uint32_t colour, TU16x8* out) {
  const uint32_t px[8] = {colour, colour, colour, colour, colour, colour, colour, colour};
  const TRowWords w = Pack8(px);
  for (int v = 0; v < 3; ++v) {
    TU8x8 b;
    std::memcpy(&b, &w.w[v], 8);
    out[v] = __builtin_convertvector(b, TU16x8);
  }
}

// Each channel of pixel (x, y) is (TL (7-x)(7-y) + TR x(7-y) + BL (7-x)y +
// BR xy + 25) div 49 = (49 TL + 25 + 7x (TR - TL) + y (7 (BL - TL) +
// x (TL + BR - BL - TR))) div 49: a start per byte of the row and a step per
// row, kept for the 24 bytes of a row at once. The arithmetic wraps in 16
// bits; the true sum always fits them.
template <int Bpp>
inline void Gradient(uint8_t* block, int32_t pitch, const uint8_t* k) {
  static constexpr TU16x8 kX[3] = {{0, 0, 0, 1, 1, 1, 2, 2}, {2, 3, 3, 3, 4, 4, 4, 5}, {5, 5, 6, 6, 6, 7, 7, 7}};
  TU16x8 tl[3], tr[3], bl[3], br[3], n[3], s[3];
  Lanes(Key(k), tl);
  Lanes(Key(k + 3), tr);
  Lanes(Key(k + 6), bl);
  Lanes(Key(k + 9), br);
  for (int v = 0; v < 3; ++v) {
    n[v] = tl[v] * 49 + 25 + kX[v] * 7 * (tr[v] - tl[v]);
    s[v] = (bl[v] - tl[v]) * 7 + kX[v] * (tl[v] + br[v] - bl[v] - tr[v]);
  }
#ifdef __SSE2__
  if constexpr (Bpp == 3) {
    // n < 12521, where (n * 5350) >> 18 is n div 49.
    const __m128i m = _mm_set1_epi16(5350);
    __m128i a[3];
    std::memcpy(a, n, sizeof a);
    const __m128i b0 = reinterpret_cast<const __m128i&>(s[0]), b1 = reinterpret_cast<const __m128i&>(s[1]),
                  b2 = reinterpret_cast<const __m128i&>(s[2]);
    for (int y = 0; y < 8; ++y) {
      uint8_t* p = block + static_cast<intptr_t>(y) * pitch;
      const __m128i q0 = _mm_srli_epi16(_mm_mulhi_epu16(a[0], m), 2);
      const __m128i q1 = _mm_srli_epi16(_mm_mulhi_epu16(a[1], m), 2);
      const __m128i q2 = _mm_srli_epi16(_mm_mulhi_epu16(a[2], m), 2);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(q0, q1));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm_packus_epi16(q2, q2));
      a[0] = _mm_add_epi16(a[0], b0);
      a[1] = _mm_add_epi16(a[1], b1);
      a[2] = _mm_add_epi16(a[2], b2);
    }
    return;
  }
#endif
  for (int y = 0; y < 8; ++y) {
    TRowWords r;
    for (int v = 0; v < 3; ++v) {
      const TU8x8 q = __builtin_convertvector(n[v] / 49, TU8x8);
      std::memcpy(&r.w[v], &q, 8);
      n[v] += s[v];
    }
    Emit<Bpp>(block + static_cast<intptr_t>(y) * pitch, r);
  }
}

// A place displaced below 0 goes back to its own place, which is then held
// to the file's last column or row like any other.
inline int32_t Clamp(int32_t at, int32_t d, uint32_t limit) {
  int32_t s = at + d;
  if (s < 0) s = at;
  if (static_cast<uint32_t>(s) >= limit) s = static_cast<int32_t>(limit) - 1;
  return s < 0 ? at : s;  // a file of width or height 0 copies in place
}

#if defined(__x86_64__) || defined(__i386__)
#define RIX_PALETTE_SSSE3 1
// A palette block (code, then its keys and indices at Keys) into the 8 x 8
// pixels of a 24-bit picture at Block. Only where CpuHasSsse3.
void PaletteBlockSsse3(uint8_t* block, int32_t pitch, uint8_t code, const uint8_t* keys);
// The same palette block through AVX-512 byte permutes; only where
// CpuHasAvx512Vbmi.
void PaletteBlockVbmi(uint8_t* block, int32_t pitch, uint8_t code, const uint8_t* keys);
#endif

}  // namespace rix_detail
