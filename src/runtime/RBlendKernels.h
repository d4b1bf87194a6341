// Row kernels shared by the blend loops and their AVX2 forms (RBlendAvx2.cpp,
// built for that instruction set and called only when the processor has it).
// Internal to the runtime's pixel loops.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/SystemInfo.h"

namespace blend_kernels {

// The AVX2 and AVX-512 kernels are built for x86-64 with GCC or clang only
// (elsewhere they do nothing); each CpuHas answers whether they are built
// and the processor has their instructions.
#if defined(__x86_64__) && defined(__GNUC__)
inline constexpr bool kBuilt = true;
#else
inline constexpr bool kBuilt = false;
#endif

inline bool CpuHasAvx2() { return kBuilt && ::CpuHasAvx2(); }

// Each handles a leading part of the row(s) and answers how many bytes of a
// row it did (a multiple of 96 for the colour mix, so the pattern phase of
// the rest is 0). The colour mix covers Rows rows of N bytes, Pitch apart;
// Pattern is the colour of each of 192 bytes from a pixel's first.
size_t AddRowAvx2(uint8_t* d, const uint8_t* s, size_t n);
size_t BlendRectAvx2(uint8_t* first, intptr_t pitch, int64_t rows, size_t n, const uint8_t* pattern,
                     unsigned weight);

// AVX-512 (F and BW): the colour mix does whole rows (RBlendAvx512.cpp).
inline bool CpuHasAvx512() { return kBuilt && ::CpuHasAvx512(); }
void BlendRectAvx512(uint8_t* first, intptr_t pitch, int64_t rows, size_t n, const uint8_t* pattern,
                     unsigned weight);
// With byte permutes too (VL, VBMI): a whole output row of the 3:1 reduction of
// 24-bit pixels, reading no byte of a source row past its Cols blocks.
inline bool CpuHasAvx512Vbmi() { return kBuilt && ::CpuHasAvx512Vbmi(); }
void Reduce3Row24Vbmi(uint8_t* out, const uint8_t* const* row, int32_t cols);

// One whole output row of the 3:1 or 2:1 reduction (vector results);
// row[0..N-1] are the source rows at the region's left edge.
void Reduce3RowAvx2(uint8_t* out, const uint8_t* const* row, int32_t cols, int bpp);
void Reduce2RowAvx2(uint8_t* out, const uint8_t* const* row, int32_t cols, int bpp);

// The 3:1 reductions fetch the three rows this far ahead: with the hardware
// prefetcher alone the loads of a large picture kept waiting on the cache.
inline constexpr size_t kReduceAhead = 1280;

// One output pixel from the N x N block whose rows start at row[0..N-1]:
// 3: the eight border pixels div 8; 2: the four div 4; every byte of a pixel.
template <int N>
inline void ReducePixel(uint8_t* out, const uint8_t* const* row, int bpp) {
  for (int ch = 0; ch < bpp; ++ch) {
    unsigned sum = 0;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x)
        if (N != 3 || x != 1 || y != 1) sum += row[y][x * bpp + ch];
    out[ch] = static_cast<uint8_t>(N == 3 ? sum >> 3 : sum >> 2);
  }
}

}  // namespace blend_kernels
