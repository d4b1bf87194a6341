/*
 * Adds, mixes and reduces pixel rows, with a choice of instruction sets for the same arithmetic.
 * The overloads without a path take DefaultPath, which reads the flag that DetectMMX sets during
 * static initialisation. Each operation first limits its region to the pictures, then turns
 * positions into row addresses and hands the rows to an AVX kernel, an SSE2 loop or a portable
 * loop. The SSE2 loops for add and mix pass the bytes that fill no whole vector on to the portable
 * loop, so both must round alike; only the Plain path computes differently.
 */
#include "runtime/RBlend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "runtime/RBitmap.h"
#include "runtime/RBlendKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define PIVANA_HAVE_SSE2 1
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

// Constant initialisation puts the false in place before any constructor runs, so it cannot
// overwrite what gDetectAtStart finds. A static constructor in another unit may still read false.
bool gHasMMX = false;

// The unit's initialisation: the flag is known before main runs.
const struct TDetectAtStart {
  TDetectAtStart() { DetectMMX(); }
} gDetectAtStart;

// 0 means a depth the loops do not handle; callers return on it.
int BytesPerPixel(uint32_t bitCount) { return bitCount == 24 ? 3 : bitCount == 32 ? 4 : 0; }

// The 64-bit products keep large offsets exact and let a negative Pitch step backwards.
uint8_t* PixelAt(const TRImageInfo& info, int64_t x, int64_t y, int bpp) {
  return info.Bits + y * info.Pitch + x * bpp;
}

bool UsesAvx2(TRPixelPath path) {
  return (path == TRPixelPath::Vector || path == TRPixelPath::Avx2) && blend_kernels::CpuHasAvx2();
}
// Avx2 counts as well, so that path falls back to SSE2 on a processor without AVX2. In a build
// without SSE2 the vector routines for add and mix still work, as their portable tail then takes
// the whole rest.
bool UsesSse2(TRPixelPath path) {
  return path == TRPixelPath::Vector || path == TRPixelPath::Avx2 || path == TRPixelPath::Sse2;
}

// ---- saturating add

void AddRowPortable(uint8_t* d, const uint8_t* s, size_t n) {
  // The sum is formed in a wider type before the limit: 200 + 100 is 300 and is stored as 255, not
  // as 44.
  for (size_t k = 0; k < n; ++k) {
    unsigned v = d[k] + s[k];
    d[k] = static_cast<uint8_t>(v > 255 ? 255 : v);
  }
}

// The kernel's result is the number of bytes already done, and each later stage goes on from
// there. Without AVX2, 50 bytes are three SSE2 steps of 16 and two single bytes.
void AddRowVector(uint8_t* d, const uint8_t* s, size_t n, bool avx2) {
  size_t k = avx2 ? blend_kernels::AddRowAvx2(d, s, n) : 0;
#ifdef PIVANA_HAVE_SSE2
  for (; k + 16 <= n; k += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_adds_epu8(a, b));
  }
#endif
  AddRowPortable(d + k, s + k, n - k);
}

// ---- colour mix. Pattern holds the colour of every byte of 192 (a multiple
// of both the 3- and the 4-byte pixel and of every vector's width), starting
// with a pixel's first byte.

void BlendRowPortable(uint8_t* p, size_t n, size_t phase, const uint8_t* pattern, unsigned w) {
  // The remainder by 48 suffices because the pattern repeats after 48 bytes for both pixel sizes.
  // An old byte of 100, a colour of 200 and w 129 give (12700 + 25800) >> 8 = 150.
  for (size_t k = 0; k < n; ++k)
    p[k] = static_cast<uint8_t>((p[k] * (256 - w) + pattern[(k + phase) % 48] * w) >> 8);
}

// Rows of N bytes from First, Pitch apart.
void BlendRectVector(uint8_t* first, intptr_t pitch, int64_t rows, size_t n, const uint8_t* pattern, unsigned w,
                     bool avx2) {
  // The AVX2 part of a row ends on a multiple of 96 bytes, so the pattern
  // starts over where the rest begins.
  const size_t done = avx2 ? blend_kernels::BlendRectAvx2(first, pitch, rows, n, pattern, w) : 0;
  // Too little is left for one vector, so the setup below is skipped. Phase 0 is right because
  // done is 0 or a multiple of 96, and so also of 48.
  if (n - done < 16) {
    for (int64_t j = 0; j < rows; ++j) BlendRowPortable(first + j * pitch + done, n - done, 0, pattern, w);
    return;
  }
#ifdef PIVANA_HAVE_SSE2
  // old * (256 - w) + c * w never exceeds 255 * 256, so 16-bit lanes hold it.
  const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - w));
  const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
  const __m128i zero = _mm_setzero_si128();
  // Colour times weight is the same for every row, so it is computed once: three vectors cover the
  // 48-byte period, each split into a low and a high half of 16-bit lanes.
  __m128i add[6];
  for (int i = 0; i < 3; ++i) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + 16 * i));
    add[2 * i] = _mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), weight);
    add[2 * i + 1] = _mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), weight);
  }
#endif
  for (int64_t j = 0; j < rows; ++j) {
    uint8_t* p = first + j * pitch;
    size_t k = done;
#ifdef PIVANA_HAVE_SSE2
    // The index m names the third of the 48-byte period that the vector at this offset lies on; a
    // wrong m would mix the channels up. Bytes are widened to 16 bits for the products, and after
    // the shift by 8 they fit a byte again.
    auto mix = [&](size_t at, int m) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), keep), add[2 * m]);
      __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), keep), add[2 * m + 1]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + at),
                       _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    };
    for (; k + 48 <= n; k += 48) {
      mix(k, 0);
      mix(k + 16, 1);
      mix(k + 32, 2);
    }
    // At most two whole vectors remain, so m stays at 0 or 1 and add is not overrun.
    for (int m = 0; k + 16 <= n; k += 16, ++m) mix(k, m);
#endif
    // The tail enters the pattern where the vectors stopped: with n 70 and done 0, k is 64, the
    // phase is 16 and 6 bytes remain.
    BlendRowPortable(p + k, n - k, k % 48, pattern, w);
  }
}

// The colour of every byte of 192 from the pixel's bytes (blue, green, red,
// and 0 for the fourth byte of a 32-bit pixel).
void FillPattern(uint8_t* pattern, int bpp, uint8_t b, uint8_t g, uint8_t r) {
  if (bpp == 4) {
    // In little-endian memory blue is the lowest byte and comes first; the top byte is 0, which
    // makes the fourth byte fade.
    const uint32_t px = b | g << 8 | static_cast<uint32_t>(r) << 16;
    for (int k = 0; k < 192; k += 4) std::memcpy(pattern + k, &px, 4);
    return;
  }
  // Eight pixels are 24 bytes: three words, each the next phase of the last.
  const uint64_t bgr = b | g << 8 | static_cast<uint64_t>(r) << 16;
  const uint64_t six = bgr | bgr << 24 | bgr << 48;
  // Byte 8 of the run is a red one and byte 16 a green one, so the second word starts with red and
  // the third with green. The shifts by 16 and 8 drop the bytes before that, and the added pixels
  // fill the top.
  const uint64_t words[3] = {six, six >> 16 | bgr << 32 | bgr << 56, six >> 8 | bgr << 40};
  for (int k = 0; k < 192; k += 24) std::memcpy(pattern + k, words, 24);
}

// ---- reduction

template <int N>
void ReduceRowPortable(uint8_t* out, const uint8_t* const* row, int32_t cols, int bpp) {
  const uint8_t* r[N];
  for (int32_t i = 0; i < cols; ++i) {
    // Each output pixel uses its own block of N source pixels per row, so the blocks never
    // overlap.
    for (int y = 0; y < N; ++y) r[y] = row[y] + static_cast<size_t>(i) * N * bpp;
    blend_kernels::ReducePixel<N>(out + static_cast<size_t>(i) * bpp, r, bpp);
  }
}

#ifdef PIVANA_HAVE_SSE2
__m128i Load4x16(const uint16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// Columns are done in chunks: first the column sums of the N rows into
// 16-bit lanes, then per output pixel the sum of its N columns. A 24-bit
// pixel is stored as 4 bytes whose last the next pixel overwrites, so the
// row's last pixel is done on its own.
template <int N>
void ReduceRowVector(uint8_t* out, const uint8_t* const* row, int32_t cols, int bpp) {
  // The chunk bounds the stack buffer whatever the row length; the 8 spare lanes take reads just
  // behind the last sum.
  constexpr int32_t kChunk = 128;
  alignas(16) uint16_t sums[kChunk * N * 4 + 8];
  const __m128i zero = _mm_setzero_si128();
  // Load4x16 on the last column of a 24-bit block reads one lane past the sums. These lanes are
  // cleared for a full chunk; a shorter chunk clears its own below.
  std::memset(sums + kChunk * N * bpp, 0, 8 * sizeof(uint16_t));
  // With 10 columns of 24 bits the row has 30 bytes, and a four-byte store at byte 27 would also
  // change byte 30, which is not part of it.
  const int32_t vectorCols = bpp == 3 ? cols - 1 : cols;
  for (int32_t c0 = 0; c0 < vectorCols; c0 += kChunk) {
    const int32_t count = std::min(kChunk, vectorCols - c0);
    const size_t offset = static_cast<size_t>(c0) * N * bpp;
    const size_t bytes = static_cast<size_t>(count) * N * bpp;
    const uint8_t* a = row[0] + offset;
    const uint8_t* b = row[1] + offset;
    const uint8_t* c = N == 3 ? row[2] + offset : nullptr;
    size_t k = 0;
    for (; k + 16 <= bytes; k += 16) {
      __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
      __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
      __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero));
      __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero));
      if constexpr (N == 3) {
        __m128i vc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + k));
        lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(vc, zero));
        hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(vc, zero));
      }
      _mm_store_si128(reinterpret_cast<__m128i*>(sums + k), lo);
      _mm_store_si128(reinterpret_cast<__m128i*>(sums + k + 8), hi);
    }
    // Bytes that fill no vector are summed singly; three of them reach at most 765, well within 16
    // bits.
    for (; k < bytes; ++k) sums[k] = static_cast<uint16_t>(a[k] + b[k] + (N == 3 ? c[k] : 0));
    if (k < static_cast<size_t>(kChunk) * N * bpp) std::memset(sums + k, 0, 8 * sizeof(uint16_t));

    uint8_t* o = out + static_cast<size_t>(c0) * bpp;
    for (int32_t i = 0; i < count; ++i, o += bpp) {
      const uint16_t* s = sums + static_cast<size_t>(i) * N * bpp;
      // Columns lie bpp lanes apart, so each lane adds the same channel of neighbouring pixels.
      __m128i v = _mm_add_epi16(Load4x16(s), Load4x16(s + bpp));
      __m128i px;
      if constexpr (N == 3) {
        // The centre pixel of the middle row is taken back out.
        int32_t centre;
        std::memcpy(&centre, b + static_cast<size_t>(i) * N * bpp + bpp, 4);
        // Eight pixels remain, so a shift by 3 divides exactly by their number. With eight values
        // of 100 and a centre of 255 the sum is 1055 - 255 = 800, which gives 100.
        v = _mm_sub_epi16(_mm_add_epi16(v, Load4x16(s + 2 * bpp)), _mm_unpacklo_epi8(_mm_cvtsi32_si128(centre), zero));
        px = _mm_srli_epi16(v, 3);
      } else {
        px = _mm_srli_epi16(v, 2);
      }
      int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(px, px));
      // For 24 bits the fourth byte lands on the next pixel's blue, so columns must be written
      // from left to right.
      std::memcpy(o, &word, 4);
    }
  }
  // Only 24-bit rows come here, for the pixel held back above; a row of one column is done
  // entirely by this step.
  if (vectorCols < cols) {
    const uint8_t* r[N];
    for (int y = 0; y < N; ++y) r[y] = row[y] + static_cast<size_t>(vectorCols) * N * bpp;
    blend_kernels::ReducePixel<N>(out + static_cast<size_t>(vectorCols) * bpp, r, bpp);
  }
}
#endif

// The results of a processor without MMX: the rounded average of the whole
// block, through the pixel reader and writer (a 32-bit pixel keeps its
// fourth byte).
template <int N>
void ReduceRowPlain(const TRImageInfo& dest, int32_t dx, int32_t dy, const TRImageInfo& source, int32_t sx,
                    int32_t sy, int32_t cols) {
  // Reader and writer are chosen once per row, and a depth without them leaves the row unchanged.
  TRPixelReader read = GetPixelReader(source);
  TRPixelWriter write = GetPixelWriter(dest);
  if (read == nullptr || write == nullptr) return;
  for (int32_t i = 0; i < cols; ++i) {
    unsigned sr = 0, sg = 0, sb = 0;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        uint8_t r, g, b;
        read(source, sx + N * i + x, sy + y, r, g, b);
        sr += r;
        sg += g;
        sb += b;
      }
    constexpr unsigned half = (N * N + 1) / 2;  // 5 for nine pixels, 2 for four
    // Adding half rounds where the other paths truncate: four values with the sum 402 give 404 / 4
    // = 101 here but 100 there. The largest sums still give 255, so the casts lose nothing.
    write(dest, dx + i, dy, static_cast<uint8_t>((sr + half) / (N * N)), static_cast<uint8_t>((sg + half) / (N * N)),
          static_cast<uint8_t>((sb + half) / (N * N)));
  }
}

// Shared body of both reductions, with N as the side of the block. Unlike the add and the mix, it
// does not cut a negative position but returns without drawing.
template <int N>
void Reduce(const TRImageInfo& dest, int32_t dx, int32_t dy, const TRImageInfo& source, int32_t sx, int32_t sy,
            int32_t width, int32_t height, TRPixelPath path) {
  if (source.BitCount < 24 || source.BitCount != dest.BitCount) return;
  const int bpp = BytesPerPixel(source.BitCount);
  if (bpp == 0 || source.Bits == nullptr || dest.Bits == nullptr) return;
  // Columns and rows that fill no whole block are dropped: width 10 with N 3 gives 3 results.
  int64_t cols = width / N;
  int64_t rows = height / N;
  // Blocks and results outside the pictures are left out rather than
  // reading or writing beside them.
  if (sx < 0 || sy < 0 || dx < 0 || dy < 0) return;
  // Counts result pixels, not source pixels: a source 100 wide read from 92 in blocks of 3 has
  // room for 8 / 3 = 2. A start beyond the edge gives less than 1 and ends the call below.
  cols = std::min({cols, (int64_t{source.Width} - sx) / N, int64_t{dest.Width} - dx});
  rows = std::min({rows, (int64_t{source.Height} - sy) / N, int64_t{dest.Height} - dy});
  if (cols < 1 || rows < 1) return;
  for (int32_t j = 0; j < rows; ++j) {
    if (path == TRPixelPath::Plain) {
      ReduceRowPlain<N>(dest, dx, dy + j, source, sx, sy + N * j, static_cast<int32_t>(cols));
      continue;
    }
    const uint8_t* row[N];
    for (int y = 0; y < N; ++y) row[y] = PixelAt(source, sx, int64_t{sy} + N * j + y, bpp);
    uint8_t* out = PixelAt(dest, dx, int64_t{dy} + j, bpp);
    // This kernel serves only the 3:1 reduction of 24-bit pixels on the Vector path; other cases
    // go on to the AVX2 test.
    if (N == 3 && bpp == 3 && path == TRPixelPath::Vector && blend_kernels::CpuHasAvx512Vbmi()) {
      blend_kernels::Reduce3Row24Vbmi(out, row, static_cast<int32_t>(cols));
      continue;
    }
    if (UsesAvx2(path)) {
      if constexpr (N == 3)
        blend_kernels::Reduce3RowAvx2(out, row, static_cast<int32_t>(cols), bpp);
      else
        blend_kernels::Reduce2RowAvx2(out, row, static_cast<int32_t>(cols), bpp);
      continue;
    }
#ifdef PIVANA_HAVE_SSE2
    if (UsesSse2(path)) {
      ReduceRowVector<N>(out, row, static_cast<int32_t>(cols), bpp);
      continue;
    }
#endif
    // Reached on the Portable path, and by the SSE2 choices in a build without SSE2.
    ReduceRowPortable<N>(out, row, static_cast<int32_t>(cols), bpp);
  }
}

TRPixelPath DefaultPath() { return gHasMMX ? TRPixelPath::Vector : TRPixelPath::Plain; }

}  // namespace

bool HasMMX() { return gHasMMX; }

// Bit 23 of edx from CPUID leaf 1 reports MMX. On other architectures the flag stays false, so the
// overloads without a path use Plain.
void DetectMMX() {
  gHasMMX = false;
#if defined(__x86_64__) || defined(__i386__)
  // __get_cpuid_max also checks, on 32-bit processors, that the identification
  // bit of the flags register can be changed.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_max(0, nullptr) >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) gHasMMX = (edx >> 23) & 1;
#endif
}

void AddBlendImage(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                   int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, TRPixelPath path) {
  // Works on this function's own copies of the arguments, so from here on positions and size
  // describe the clipped region and the row addresses need no further checks.
  if (!ClipBlitRect(dest, destX, destY, source, sourceX, sourceY, width, height)) return;
  const int bpp = BytesPerPixel(dest.BitCount);
  if (bpp == 0 || dest.Bits == nullptr || source.Bits == nullptr) return;
  const size_t n = static_cast<size_t>(width) * bpp;
  const bool avx2 = UsesAvx2(path);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* d = PixelAt(dest, destX, int64_t{destY} + y, bpp);
    const uint8_t* s = PixelAt(source, sourceX, int64_t{sourceY} + y, bpp);
    if (UsesSse2(path))
      AddRowVector(d, s, n, avx2);
    else
      AddRowPortable(d, s, n);
  }
}

void AddBlendImage(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                   int32_t sourceX, int32_t sourceY, int32_t width, int32_t height) {
  AddBlendImage(dest, destX, destY, source, sourceX, sourceY, width, height, DefaultPath());
}

void BlendFillRect(const TRImageInfo& info, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t r,
                   uint8_t g, uint8_t b, uint8_t alpha, TRPixelPath path) {
  if (info.BitCount < 24 || path == TRPixelPath::Plain || alpha == 0) return;
  const int bpp = BytesPerPixel(info.BitCount);
  if (bpp == 0 || info.Bits == nullptr) return;
  // 64-bit sums: a huge negative position cannot wrap into a huge width.
  int64_t x0 = x, y0 = y, w = width, h = height;
  // With x -4 and width 10, the part left of the picture is cut and 6 columns remain from 0.
  if (x0 < 0) {
    w += x0;
    x0 = 0;
  }
  if (y0 < 0) {
    h += y0;
    y0 = 0;
  }
  if (w < 1 || h < 1) return;
  // A start beyond the right or bottom edge makes the size negative here, which the next test
  // catches.
  if (int64_t{info.Width} < x0 + w) w = int64_t{info.Width} - x0;
  if (int64_t{info.Height} < y0 + h) h = int64_t{info.Height} - y0;
  if (w < 1 || h < 1) return;

  // Moves the scale from 0..255 to 0..256: 127 stays 127, 128 becomes 129 and 255 becomes 256. At
  // 256 nothing of the old byte is kept and (c * 256) >> 8 is c itself.
  const unsigned weight = alpha >= 128 ? alpha + 1u : alpha;
  alignas(64) uint8_t pattern[192];
  FillPattern(pattern, bpp, b, g, r);
  const size_t n = static_cast<size_t>(w) * bpp;
  // The region starts on a pixel's first byte, which is why every routine below begins at phase 0
  // of the pattern.
  uint8_t* first = PixelAt(info, x0, y0, bpp);
  // Only Vector may use AVX-512; an explicit Avx2 or Sse2 goes to BlendRectVector, which learns
  // from its last argument whether AVX2 may be used.
  if (path == TRPixelPath::Vector && blend_kernels::CpuHasAvx512()) {
    blend_kernels::BlendRectAvx512(first, info.Pitch, h, n, pattern, weight);
  } else if (UsesSse2(path)) {
    BlendRectVector(first, info.Pitch, h, n, pattern, weight, UsesAvx2(path));
  } else {
    for (int64_t j = 0; j < h; ++j) BlendRowPortable(first + j * info.Pitch, n, 0, pattern, weight);
  }
}

void BlendFillRect(const TRImageInfo& info, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t r,
                   uint8_t g, uint8_t b, uint8_t alpha) {
  BlendFillRect(info, x, y, width, height, r, g, b, alpha, DefaultPath());
}

void ReduceImage3(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                  int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, TRPixelPath path) {
  // The block side is a template argument, so the loops over a block have a fixed length.
  Reduce<3>(dest, destX, destY, source, sourceX, sourceY, width, height, path);
}

void ReduceImage3(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                  int32_t sourceX, int32_t sourceY, int32_t width, int32_t height) {
  Reduce<3>(dest, destX, destY, source, sourceX, sourceY, width, height, DefaultPath());
}

void ReduceImage2(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                  int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, TRPixelPath path) {
  Reduce<2>(dest, destX, destY, source, sourceX, sourceY, width, height, path);
}

void ReduceImage2(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                  int32_t sourceX, int32_t sourceY, int32_t width, int32_t height) {
  // Uses the flag's path like the other short overloads, so where the flag is false the result is
  // rounded and the fourth byte kept.
  Reduce<2>(dest, destX, destY, source, sourceX, sourceY, width, height, DefaultPath());
}
