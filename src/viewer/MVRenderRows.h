// Row kernels of the camera render (internal to MVRender.cpp and its SSSE3
// form). A stretch to N times the screen's width maps each of the N W work
// columns to a source column (Xs, non-decreasing). The kernels gather, for
// one source row, either the screen row itself (N = 1) or per screen pixel
// and channel the sum of its N source bytes (N = 2, 3) and, for N = 3, the
// middle one of them, which the 3 x 3 reduction leaves out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mv_render {

// Groups of screen pixels that one load of the source row (a window of 16
// bytes) and byte shuffles serve: the window's first byte and a shuffle
// mask per source pixel of each block column. Groups whose bytes lie
// further apart are done pixel by pixel, and so are groups that would read
// past the source row's storage, write past the screen row, or are cut
// short by its end.
struct TGatherPlan {
  int N = 1;
  size_t Width = 0;  // screen pixels
  size_t SourcePitch = 0;
  std::vector<uint32_t> Base;   // per group
  std::vector<uint8_t> Vector;  // per group: 1 when the shuffles serve it
  std::vector<uint8_t> Masks;   // per group N x 16 bytes (SSSE3; 0x80 for none) or 64 (AVX-512)
  size_t Whole = 0;  // AVX-512: leading vector groups with whole loads and stores
};

void BuildPlan(TGatherPlan& plan, const std::vector<int32_t>& xs, int n, size_t width, size_t sourcePitch);
// The plan of the AVX-512 gather: groups of 64 screen-row bytes (pixels cut
// at their ends) from 128-byte windows.
void BuildPlanAvx512(TGatherPlan& plan, const std::vector<int32_t>& xs, size_t width, size_t sourcePitch);

// Whether the SSSE3 and the AVX-512 kernels below are built and the
// processor has their instructions (platform/SystemInfo.h).
bool HasSsse3();
bool HasAvx512Vbmi();

// One screen row from one source row (N = 1), and per screen pixel and
// channel the sums of one source row with, for N = 3, the middle bytes
// (N = 2, 3; both have 16 elements of room behind 3 W). The SSSE3 forms do
// every group in order, since a vector group's store runs into the next
// group, which then writes its own.
void GatherRowPlain(const uint8_t* source, uint8_t* dest, const std::vector<int32_t>& xs, size_t width);
void SumRowPlain(int n, const uint8_t* source, uint16_t* sums, uint8_t* mids, const std::vector<int32_t>& xs,
                 size_t width);
void GatherRowSsse3(const uint8_t* source, uint8_t* dest, const TGatherPlan& plan, const std::vector<int32_t>& xs);
void SumRowSsse3(const uint8_t* source, uint16_t* sums, uint8_t* mids, const TGatherPlan& plan,
                 const std::vector<int32_t>& xs);
void GatherRowAvx512(const uint8_t* source, uint8_t* dest, const TGatherPlan& plan, const std::vector<int32_t>& xs);

// Pixel X of a row, one at a time.
inline void GatherPixel(const uint8_t* source, uint8_t* dest, const int32_t* xs, size_t x) {
  std::memcpy(dest + 3 * x, source + 3 * static_cast<size_t>(xs[x]), 3);
}
inline void SumPixel(int n, const uint8_t* source, uint16_t* sums, uint8_t* mids, const int32_t* xs, size_t x) {
  const int32_t* c = xs + static_cast<size_t>(n) * x;
  for (size_t ch = 0; ch < 3; ++ch) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) v += source[3 * static_cast<size_t>(c[i]) + ch];
    sums[3 * x + ch] = static_cast<uint16_t>(v);
    if (n == 3) mids[3 * x + ch] = source[3 * static_cast<size_t>(c[1]) + ch];
  }
}

}  // namespace mv_render
