// The AVX-512 form of the direct gather: each 64 bytes of the screen row a
// step, picked by one two-register byte permute from a 128-byte window of
// the source row (so zooms down to about a half fit). Whole loads and
// stores where the rows have room, masked ones at their ends.
#include "viewer/MVRenderRows.h"

#include <algorithm>

#include "platform/SystemInfo.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace mv_render {

namespace {
constexpr size_t kBlock = 64;
constexpr size_t kWindow = 128;
}  // namespace

void BuildPlanAvx512(TGatherPlan& plan, const std::vector<int32_t>& xs, size_t width, size_t sourcePitch) {
  const size_t bytes = 3 * width;
  const size_t groups = (bytes + kBlock - 1) / kBlock;
  plan.N = 1;
  plan.Width = width;
  plan.SourcePitch = sourcePitch;
  plan.Base.assign(groups, 0);
  plan.Vector.assign(groups, 0);
  plan.Masks.assign(groups * kBlock, 0);
  // The source columns only grow, so a group's last byte lies furthest
  // from its window's start.
  for (size_t k = 0; k < groups; ++k) {
    const size_t first = kBlock * k;
    const size_t end = std::min(bytes, first + kBlock);
    const size_t base = 3 * static_cast<size_t>(xs[first / 3]);
    plan.Base[k] = static_cast<uint32_t>(base);
    if (3 * static_cast<size_t>(xs[(end - 1) / 3]) + (end - 1) % 3 - base >= kWindow) continue;
    for (size_t b = first; b < end; ++b)
      plan.Masks[b] = static_cast<uint8_t>(3 * static_cast<size_t>(xs[b / 3]) + b % 3 - base);
    plan.Vector[k] = 1;
  }
  // The leading groups with whole loads and stores.
  plan.Whole = 0;
  while (plan.Whole < groups && plan.Vector[plan.Whole] && plan.Base[plan.Whole] + kWindow <= sourcePitch &&
         kBlock * (plan.Whole + 1) <= bytes)
    ++plan.Whole;
}

#if defined(__x86_64__)

bool HasAvx512Vbmi() { return CpuHasAvx512Vbmi(); }

namespace {
__attribute__((target("avx512f,avx512bw"))) inline __m512i LoadUpTo(const uint8_t* p, size_t avail) {
  if (avail >= kBlock) return _mm512_loadu_si512(p);
  return _mm512_maskz_loadu_epi8(avail == 0 ? 0 : (~__mmask64{0} >> (kBlock - avail)), p);
}
}  // namespace

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void GatherRowAvx512(const uint8_t* source, uint8_t* dest,
                                                                             const TGatherPlan& plan,
                                                                             const std::vector<int32_t>& xs) {
  const size_t groups = plan.Base.size();
  const size_t bytes = 3 * plan.Width;
  const size_t pitch = plan.SourcePitch;
  const uint32_t* base = plan.Base.data();
  const uint8_t* vector = plan.Vector.data();
  const uint8_t* masks = plan.Masks.data();
  const int32_t* x = xs.data();
  size_t k = 0;
  for (; k < plan.Whole; ++k) {
    const uint8_t* s = source + base[k];
    const __m512i r = _mm512_permutex2var_epi8(_mm512_loadu_si512(s), _mm512_loadu_si512(masks + kBlock * k),
                                               _mm512_loadu_si512(s + kBlock));
    _mm512_storeu_si512(dest + kBlock * k, r);
  }
  for (; k < groups; ++k) {
    const size_t first = kBlock * k;
    if (!vector[k]) {
      // Whole pixels: those that share the group's bytes are written with
      // the same values again.
      const size_t last = std::min(bytes, first + kBlock) - 1;
      for (size_t i = first / 3; i <= last / 3; ++i) GatherPixel(source, dest, x, i);
      continue;
    }
    const uint8_t* s = source + base[k];
    const size_t avail = pitch - base[k];
    const __m512i a = LoadUpTo(s, avail);
    const __m512i b = LoadUpTo(s + kBlock, avail > kBlock ? avail - kBlock : 0);
    const __m512i r = _mm512_permutex2var_epi8(a, _mm512_loadu_si512(masks + first), b);
    if (first + kBlock <= bytes)
      _mm512_storeu_si512(dest + first, r);
    else
      _mm512_mask_storeu_epi8(dest + first, ~__mmask64{0} >> (kBlock - (bytes - first)), r);
  }
}

#else

bool HasAvx512Vbmi() { return false; }
void GatherRowAvx512(const uint8_t*, uint8_t*, const TGatherPlan&, const std::vector<int32_t>&) {}

#endif

}  // namespace mv_render
