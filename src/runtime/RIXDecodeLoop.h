// The RICX block decoding loop, shared by the decoder's translation units
// (RIXFile.cpp, and RIXBlocksSsse3.cpp, which builds it for AVX-512); not for
// use elsewhere. Block rows of 24-bit pictures go through a policy, TRows,
// so that each build stores them its own way.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/SystemInfo.h"
#include "runtime/ImageInfo.h"
#include "runtime/RIXBlocks.h"

namespace rix_detail {

struct TDisplacement {
  int8_t dx, dy;
};
inline constexpr TDisplacement kCopyTable[13] = {{0, 0},  {1, 0},  {0, 1},   {-1, 0}, {0, -1}, {1, 1}, {-1, 1},
                                                 {-1, -1}, {1, -1}, {2, 0}, {0, 2},   {-2, 0}, {0, -2}};

// A palette block the plain way, row by row through its 16 colours.
template <int Bpp>
inline void PaletteBlockPlain(uint8_t* block, int32_t pitch, uint8_t code, const uint8_t* src) {
  uint32_t lut[16];
  BuildLut(code, src, lut);
  const uint8_t* idx = src + 3 * (((code >> 2) & 3) + 1);
  for (int y = 0; y < 8; ++y) {
    uint32_t i;
    std::memcpy(&i, idx + 4 * y, 4);
    const uint32_t px[8] = {lut[i & 15],         lut[(i >> 4) & 15],  lut[(i >> 8) & 15],
                            lut[(i >> 12) & 15], lut[(i >> 16) & 15], lut[(i >> 20) & 15],
                            lut[(i >> 24) & 15], lut[i >> 28]};
    Emit<Bpp>(block + static_cast<intptr_t>(y) * pitch, Pack8(px));
  }
}

// The codes that write every pixel of their block without reading the
// destination; a block row before one of them may run over into it.
struct TWholeCodes {
  std::array<bool, 256> yes{};
  constexpr TWholeCodes() {
    for (int c = 0; c <= 0x3F; ++c) yes[c] = c == 0x00 || c == 0x10 || c == 0x20 || c >= 0x30;
    for (int c = 0x80; c <= 0x8C; ++c) yes[c] = true;
  }
};
inline constexpr TWholeCodes kWholeCodes;

// Block rows of 24 bytes in a 24-bit picture, stored the plain way: 16 and
// 8 bytes; palette blocks through SSSE3 where the processor has it. A policy
// whose kSpills is true also has Spill, a row of 32 bytes.
struct TRowsPlain {
  static void Words(uint8_t* p, const TRowWords& w) { Emit<3>(p, w); }
  static void Bytes(uint8_t* p, const uint8_t* s) { std::memcpy(p, s, 24); }
  static constexpr bool kSpills = false;  // (no 32-byte Spill rows)
  static void Palette(uint8_t* block, int32_t pitch, uint8_t code, const uint8_t* keys) {
#ifdef RIX_PALETTE_SSSE3
    static const bool ssse3 = CpuHasSsse3();
    if (ssse3) return PaletteBlockSsse3(block, pitch, code, keys);
#endif
    PaletteBlockPlain<3>(block, pitch, code, keys);
  }
};

// The frame's blocks, each found through At in Data (all known to lie inside
// it), into Dest; copy blocks read Ref. Answers the last palette block (its
// code byte), or null.
template <int Bpp, class TRows>
inline const uint8_t* DecodeBlocks(const TRImageInfo& dest, const TRImageInfo& ref, const uint8_t* data,
                                   const uint32_t* at, uint32_t fileWidth, uint32_t fileHeight) {
  // Everything the loop needs is copied first: stores through the pixel
  // pointers could otherwise alias it and force reloads.
  const int32_t pitch = dest.Pitch, refPitch = ref.Pitch;
  uint8_t* const destBits = dest.Bits;
  const uint8_t* const refBits = ref.Bits;
  const bool aliased = destBits == refBits;
  const auto cols = static_cast<int32_t>(dest.Width / 8);
  const auto rows = static_cast<int32_t>(dest.Height / 8);
  const uint8_t* lastPalette = nullptr;
  // A 24-bit block row goes through TRows.
  auto words = [](uint8_t* p, const TRowWords& w) {
    if constexpr (Bpp == 3)
      TRows::Words(p, w);
    else
      Emit<Bpp>(p, w);
  };
  auto bytes = [](uint8_t* p, const uint8_t* bgr) {
    if constexpr (Bpp == 3)
      TRows::Bytes(p, bgr);
    else
      EmitBytes<Bpp>(p, bgr);
  };
  // The eight rows of a block from S, a place of the reference.
  auto copyRows = [pitch, refPitch](uint8_t* block, const uint8_t* s) {
#pragma GCC unroll 8
    for (int y = 0; y < 8; ++y) {
      uint8_t* p = block + static_cast<intptr_t>(y) * pitch;
      const uint8_t* q = s + static_cast<intptr_t>(y) * refPitch;
      if constexpr (Bpp == 3)
        TRows::Bytes(p, q);
      else
        EmitBytesFrom<Bpp>(p, q);
    }
  };
  // Copies of blocks that are no file edge away (columns 1 to InnerCols of
  // the rows that are) stay inside the file whatever their displacement, and
  // need no clamping: their source is the block's place moved by Shift.
  const int32_t innerCols =
      fileWidth >= 10 ? std::min<int32_t>(cols - 2, (static_cast<int32_t>(fileWidth) - 10) / 8) : 0;
  intptr_t shift[13];
  for (int n = 0; n < 13; ++n) shift[n] = static_cast<intptr_t>(kCopyTable[n].dy) * refPitch + kCopyTable[n].dx * Bpp;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t by = 8 * r;
    uint8_t* rowStart = destBits + static_cast<intptr_t>(by) * pitch;
    const uint8_t* refStart = refBits + static_cast<intptr_t>(by) * refPitch;
    const bool innerRow = !aliased && r >= 1 && static_cast<uint32_t>(by + 9) < fileHeight;
    for (int32_t c = 0; c < cols; ++c) {
      const int32_t bx = 8 * c;
      uint8_t* block = rowStart + static_cast<intptr_t>(bx) * Bpp;
      const uint8_t* src = data + *at++;
      const uint8_t code = *src++;
      switch (code) {
        case 0x00:
          for (int y = 0; y < 8; ++y) bytes(block + static_cast<intptr_t>(y) * pitch, src + 24 * y);
          break;
        case 0x10: {
          const uint32_t k = Key(src);
          const uint32_t px[8] = {k, k, k, k, k, k, k, k};
          const TRowWords w = Pack8(px);
          for (int y = 0; y < 8; ++y) words(block + static_cast<intptr_t>(y) * pitch, w);
          break;
        }
        case 0x20:
          Gradient<Bpp>(block, pitch, src);
          break;
        case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35: case 0x36: case 0x37:
        case 0x38: case 0x39: case 0x3A: case 0x3B: case 0x3C: case 0x3D: case 0x3E: case 0x3F: {
          lastPalette = src - 1;
          if constexpr (Bpp == 3)
            TRows::Palette(block, pitch, code, src);
          else
            PaletteBlockPlain<Bpp>(block, pitch, code, src);
          break;
        }
        case 0x80: case 0x81: case 0x82: case 0x83: case 0x84: case 0x85: case 0x86:
        case 0x87: case 0x88: case 0x89: case 0x8A: case 0x8B: case 0x8C: {
          if (innerRow && static_cast<uint32_t>(c - 1) < static_cast<uint32_t>(innerCols)) {
            const uint8_t* s = refStart + static_cast<intptr_t>(bx) * Bpp + shift[code - 0x80];
            if constexpr (Bpp == 3 && TRows::kSpills) {
              if (kWholeCodes.yes[*src]) {
                // The next block writes all its pixels without reading them:
                // rows of 32 bytes may run into it.
#pragma GCC unroll 8
                for (int y = 0; y < 8; ++y)
                  TRows::Spill(block + static_cast<intptr_t>(y) * pitch, s + static_cast<intptr_t>(y) * refPitch);
                break;
              }
            }
            copyRows(block, s);
            break;
          }
          const TDisplacement d = kCopyTable[code - 0x80];
          const int32_t sx0 = bx + d.dx, sy0 = by + d.dy;
          if (!aliased && sx0 >= 0 && sy0 >= 0 && static_cast<uint32_t>(sx0 + 7) < fileWidth &&
              static_cast<uint32_t>(sy0 + 7) < fileHeight) {
            // Wholly inside the file: eight straight row copies.
            copyRows(block, refStart + static_cast<intptr_t>(d.dy) * refPitch + static_cast<intptr_t>(sx0) * Bpp);
            break;
          }
          // At the edges, or reading the picture being written: pixel by
          // pixel, in order, so that a block reads back what it wrote.
          int32_t sx[8];
          for (int x = 0; x < 8; ++x) sx[x] = Clamp(bx + x, d.dx, fileWidth);
          for (int y = 0; y < 8; ++y) {
            uint8_t* p = block + static_cast<intptr_t>(y) * pitch;
            const uint8_t* s = refBits + static_cast<intptr_t>(Clamp(by + y, d.dy, fileHeight)) * refPitch;
            for (int x = 0; x < 8; ++x) {
              const uint8_t* q = s + static_cast<intptr_t>(sx[x]) * Bpp;
              uint8_t* o = p + Bpp * x;
              o[0] = q[0];
              o[1] = q[1];
              o[2] = q[2];
            }
          }
          break;
        }
        default:
          break;
      }
    }
  }
  return lastPalette;
}

#ifdef RIX_PALETTE_SSSE3
// The loop built for AVX-512 (F, BW, VL and VBMI: only where CpuHasAvx512Vbmi),
// its block rows through 24-byte masks and its palette blocks through byte
// permutes, for 24-bit pictures.
const uint8_t* DecodeBlocks24Avx512(const TRImageInfo& dest, const TRImageInfo& ref, const uint8_t* data,
                                    const uint32_t* at, uint32_t fileWidth, uint32_t fileHeight);
#endif

}  // namespace rix_detail
