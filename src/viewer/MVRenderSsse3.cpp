// The gather plan, the plain row kernels and their SSSE3 forms.
#include "viewer/MVRenderRows.h"

#include "platform/SystemInfo.h"

#if defined(__x86_64__) || defined(__i386__)
#define MV_RENDER_X86 1
#include <tmmintrin.h>
#endif

namespace mv_render {

// Four screen pixels make a group, 12 output bytes picked from one 16-byte load that starts at the
// group's first source column. Masks begin as 0x80, for which the shuffle yields zero, so the last
// four bytes of a shuffled block are zero.
void BuildPlan(TGatherPlan& plan, const std::vector<int32_t>& xs, int n, size_t width, size_t sourcePitch) {
  constexpr size_t kPixels = 4, kWindow = 16;
  const size_t groups = (width + kPixels - 1) / kPixels;
  const size_t nn = static_cast<size_t>(n);
  plan.N = n;
  plan.Width = width;
  plan.SourcePitch = sourcePitch;
  plan.Base.assign(groups, 0);
  plan.Vector.assign(groups, 0);
  plan.Masks.assign(groups * nn * kWindow, 0x80);
  for (size_t k = 0; k < groups; ++k) {
    const size_t first = kPixels * k;
    const size_t base = 3 * static_cast<size_t>(xs[nn * first]);
    // A short last group, or a window past the source row's storage, keeps Vector at 0 and is done
    // by pixels. With a pitch of 48, base 33 is refused because 33 + 16 is 49.
    if (first + kPixels > width || base + kWindow > sourcePitch) continue;
    // With a width of 8, group 1 would store bytes 12 to 27 of a 24-byte row. Sums have room
    // behind them, so this applies to N = 1 alone.
    if (n == 1 && 3 * first + kWindow > 3 * width) continue;  // the store would leave the row
    uint8_t* masks = &plan.Masks[k * nn * kWindow];
    bool fits = true;
    for (size_t p = 0; p < kPixels && fits; ++p)
      for (size_t i = 0; i < nn; ++i) {
        const size_t offset = 3 * static_cast<size_t>(xs[nn * (first + p) + i]) - base;
        // The pixel's last byte must lie in the window: offset 12 ends at byte 14 and fits, offset
        // 15 does not. Masks already written for such a group are never read, as Vector stays 0.
        if (offset + 2 >= kWindow) {
          fits = false;
          break;
        }
        // Mask i picks source pixel i of each block. For N = 2 and columns 5, 5, 6, 6, base is 15,
        // and pixel 1 gets bytes 3, 4, 5 in both masks.
        for (size_t c = 0; c < 3; ++c) masks[kWindow * i + 3 * p + c] = static_cast<uint8_t>(offset + c);
      }
    plan.Base[k] = static_cast<uint32_t>(base);
    plan.Vector[k] = fits ? 1 : 0;
  }
}

void GatherRowPlain(const uint8_t* source, uint8_t* dest, const std::vector<int32_t>& xs, size_t width) {
  for (size_t x = 0; x < width; ++x) GatherPixel(source, dest, xs.data(), x);
}

void SumRowPlain(int n, const uint8_t* source, uint16_t* sums, uint8_t* mids, const std::vector<int32_t>& xs,
                 size_t width) {
  for (size_t x = 0; x < width; ++x) SumPixel(n, source, sums, mids, xs.data(), x);
}

#ifdef MV_RENDER_X86

bool HasSsse3() { return CpuHasSsse3(); }

__attribute__((target("ssse3"))) void GatherRowSsse3(const uint8_t* source, uint8_t* dest, const TGatherPlan& plan,
                                                     const std::vector<int32_t>& xs) {
  const size_t groups = plan.Base.size();
  for (size_t k = 0; k < groups; ++k) {
    if (plan.Vector[k]) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + plan.Base[k]));
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&plan.Masks[16 * k]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 12 * k), _mm_shuffle_epi8(v, m));
    } else {
      for (size_t x = 4 * k; x < 4 * k + 4 && x < plan.Width; ++x) GatherPixel(source, dest, xs.data(), x);
    }
  }
}

template <int N>
__attribute__((target("ssse3"))) void SumGroups(const uint8_t* source, uint16_t* sums, uint8_t* mids,
                                                const TGatherPlan& plan, const std::vector<int32_t>& xs) {
  const size_t groups = plan.Base.size();
  const __m128i zero = _mm_setzero_si128();
  for (size_t k = 0; k < groups; ++k) {
    if (!plan.Vector[k]) {
      for (size_t x = 4 * k; x < 4 * k + 4 && x < plan.Width; ++x) SumPixel(N, source, sums, mids, xs.data(), x);
      continue;
    }
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + plan.Base[k]));
    const uint8_t* masks = &plan.Masks[16 * N * k];
    __m128i lo = zero, hi = zero;
    for (int i = 0; i < N; ++i) {
      const __m128i g = _mm_shuffle_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + 16 * i)));
      // Bytes are widened to 16 bits before adding, since three of them can reach 765. The low
      // half holds the group's first eight channels, the high half its last four and four zeros.
      lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(g, zero));
      hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(g, zero));
      if (N == 3 && i == 1) _mm_storeu_si128(reinterpret_cast<__m128i*>(mids + 12 * k), g);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 12 * k), lo);
    // This store runs four sums past the group, into the next one or the room behind the row.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 12 * k + 8), hi);
  }
}

// The plan must be built for N = 2 or 3: one for N = 1 has 16 mask bytes a group, and the
// two-column form reads 32.
void SumRowSsse3(const uint8_t* source, uint16_t* sums, uint8_t* mids, const TGatherPlan& plan,
                 const std::vector<int32_t>& xs) {
  if (plan.N == 3)
    SumGroups<3>(source, sums, mids, plan, xs);
  else
    SumGroups<2>(source, sums, mids, plan, xs);
}

#else

bool HasSsse3() { return false; }
// These write nothing, so a caller has to ask HasSsse3 first.
void GatherRowSsse3(const uint8_t*, uint8_t*, const TGatherPlan&, const std::vector<int32_t>&) {}
void SumRowSsse3(const uint8_t*, uint16_t*, uint8_t*, const TGatherPlan&, const std::vector<int32_t>&) {}

#endif

}  // namespace mv_render
