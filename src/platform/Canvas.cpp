// The canvas operations: copies with stretching, keyed draws and fills.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/Bitmap.h"
#include "platform/BitmapPixels.h"
#include "platform/SystemInfo.h"

using namespace bitmap_detail;

namespace {

// The destination pixels of one axis that lie inside the destination and take
// a source pixel inside the source: N pixels from D0, pixel i taking source
// coordinate S[i]. Each destination pixel takes the source pixel under its
// centre.
struct TAxisMap {
  int32_t D0 = 0;
  std::vector<int32_t> S;
  bool Identity = false;  // S[i] == S[0] + i
};

// Fills out with the clipped run for one axis and answers false when nothing is left to draw,
// which includes empty and reversed ranges. Destination -5..5 from source 0..10, with a source
// limit of 8, gives first = 5 and last = 8: D0 is 0 and S holds 5, 6, 7.
bool MapAxis(int64_t dL, int64_t dR, int64_t dLimit, int64_t sL, int64_t sR, int64_t sLimit, TAxisMap& out) {
  int64_t dw = dR - dL;
  int64_t sw = sR - sL;
  if (dw <= 0 || sw <= 0) return false;
  int64_t first = std::max<int64_t>(0, -dL);
  int64_t last = std::min<int64_t>(dw, dLimit - dL);
  out.S.clear();
  out.Identity = dw == sw;
  if (out.Identity) {
    // Unscaled: the source run sL + i, clipped to both pictures at once.
    first = std::max<int64_t>(first, -sL);
    last = std::min<int64_t>(last, sLimit - sL);
    if (last <= first) return false;
    out.D0 = static_cast<int32_t>(dL + first);
    out.S.resize(static_cast<size_t>(last - first));
    int32_t* s = out.S.data();
    for (int64_t i = first; i < last; ++i) *s++ = static_cast<int32_t>(sL + i);
    return true;
  }
  if (last > first) out.S.reserve(static_cast<size_t>(last - first));
  for (int64_t i = first; i < last; ++i) {
    int64_t s = StretchSource(i, sL, sw, dw);
    // Sources before the picture are skipped and the first one behind it ends the run. This relies
    // on StretchSource not falling as i grows; otherwise D0 + index would no longer name the
    // destination pixel.
    if (s < 0) continue;
    if (s >= sLimit) break;
    if (out.S.empty()) out.D0 = static_cast<int32_t>(dL + i);
    out.S.push_back(static_cast<int32_t>(s));
  }
  return !out.S.empty();
}

bool IsQuad(TPixelFormat f) {
  return f == TPixelFormat::Bit32 || f == TPixelFormat::Device || f == TPixelFormat::Custom;
}

// Decodes the pixels named by xs into out. The common formats get loops of their own to spare a
// choice of format for each pixel; the others go through ReadColor. No index is checked here, so
// xs must come clipped, as MapAxis leaves it.
void DecodeRow(TPixelFormat f, const TColorTable& table, const uint8_t* row, const std::vector<int32_t>& xs,
               TColor* out) {
  size_t n = xs.size();
  switch (f) {
    case TPixelFormat::Bit8:
      for (size_t i = 0; i < n; ++i) out[i] = table.Colors[row[xs[i]]];
      break;
    case TPixelFormat::Bit24:
      for (size_t i = 0; i < n; ++i) out[i] = BgrToColor(row + 3 * static_cast<size_t>(xs[i]));
      break;
    case TPixelFormat::Bit32:
    case TPixelFormat::Device:
    case TPixelFormat::Custom:
      for (size_t i = 0; i < n; ++i) out[i] = BgrToColor(row + 4 * static_cast<size_t>(xs[i]));
      break;
    default:
      for (size_t i = 0; i < n; ++i) out[i] = ReadColor(f, table, row, xs[i]);
      break;
  }
}

// Writes N colours from pixel X0 on; clInvalid entries are left out.
void EncodeRow(TPixelFormat f, TPixelEncoder& enc, uint8_t* row, int32_t x0, const TColor* in, size_t n) {
  if (f == TPixelFormat::Bit24) {
    uint8_t* p = row + 3 * static_cast<size_t>(x0);
    for (size_t i = 0; i < n; ++i, p += 3)
      if (in[i] != clInvalid) ColorToBgr(in[i], p);
  } else if (IsQuad(f)) {
    uint8_t* p = row + 4 * static_cast<size_t>(x0);
    for (size_t i = 0; i < n; ++i, p += 4)
      if (in[i] != clInvalid) {
        ColorToBgr(in[i], p);
        // The fourth byte carries no colour and is written as 0.
        p[3] = 0;
      }
  } else {
    for (size_t i = 0; i < n; ++i)
      if (in[i] != clInvalid) enc.Write(row, x0 + static_cast<int32_t>(i), in[i]);
  }
}

// Colours use the low 24 bits. Modes without a case of their own copy the source.
TColor Combine(TCopyMode mode, TColor s, TColor d) {
  switch (mode) {
    case TCopyMode::SrcAnd: return s & d;
    case TCopyMode::SrcPaint: return s | d;
    case TCopyMode::SrcInvert: return (s ^ d) & 0xFFFFFF;
    default: return s;
  }
}

// Keyed copy of scaled 24-bit rows, pixel by pixel through the column table.
void KeyedScaledRow24(const uint8_t* src, const std::vector<int32_t>& xs, uint8_t* dst, TColor key) {
  const uint8_t kb = ColorBlue(key), kg = ColorGreen(key), kr = ColorRed(key);
  for (size_t i = 0; i < xs.size(); ++i, dst += 3) {
    const uint8_t* sp = src + 3 * static_cast<size_t>(xs[i]);
    if (sp[0] == kb && sp[1] == kg && sp[2] == kr) continue;
    dst[0] = sp[0];
    dst[1] = sp[1];
    dst[2] = sp[2];
  }
}

// k holds the key in the pixels' byte order: blue, green, red. Also finishes the pixels that
// KeyedRunSse2 leaves over.
void KeyedRunPlain(const uint8_t* sp, uint8_t* dst, size_t n, const uint8_t* k) {
  for (size_t i = 0; i < n; ++i, sp += 3, dst += 3) {
    if (sp[0] == k[0] && sp[1] == k[1] && sp[2] == k[2]) continue;
    dst[0] = sp[0];
    dst[1] = sp[1];
    dst[2] = sp[2];
  }
}

#if defined(__SSE2__)
// Sixteen pixels (three 16-byte vectors) a step; a pixel is keyed when all
// three of its bytes match, and keyed pixels take the destination's bytes.
// Answers how many pixels it did.
size_t KeyedRunSse2(const uint8_t* sp, uint8_t* dst, size_t n, const uint8_t* pattern) {
  const __m128i* kp = reinterpret_cast<const __m128i*>(pattern);
  // These loads need pattern aligned to 16 bytes. The key repeats every 3 bytes, so 48 bytes is
  // the shortest length at which vectors and whole pixels both come out even.
  const __m128i key0 = _mm_load_si128(kp), key1 = _mm_load_si128(kp + 1), key2 = _mm_load_si128(kp + 2);
  const __m128i bits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  // Spreads 16 bits into 16 bytes of 0xFF or 0: the low half of keep16 fills lanes 0 to 7, the
  // high half lanes 8 to 15, and each lane tests its own bit. 0x0009 sets lanes 0 and 3.
  auto byteMask = [&bits](unsigned keep16) {
    __m128i spread = _mm_unpacklo_epi64(_mm_set1_epi8(static_cast<char>(keep16 & 0xFF)),
                                        _mm_set1_epi8(static_cast<char>(keep16 >> 8)));
    return _mm_cmpeq_epi8(_mm_and_si128(spread, bits), bits);
  };
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i* s = reinterpret_cast<const __m128i*>(sp + 3 * i);
    __m128i* d = reinterpret_cast<__m128i*>(dst + 3 * i);
    __m128i s0 = _mm_loadu_si128(s), s1 = _mm_loadu_si128(s + 1), s2 = _mm_loadu_si128(s + 2);
    // Bit b of eq tells whether byte b of the 48 matches the key.
    uint64_t eq = static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(s0, key0)))) |
                  (static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(s1, key1)))) << 16) |
                  (static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(s2, key2)))) << 32);
    // With pixel 1 keyed, bits 3, 4 and 5 are set and the two shifts leave bit 3. The constant
    // keeps only bits at multiples of 3, since three matching bytes may also straddle two pixels,
    // as with a grey key.
    uint64_t first = eq & (eq >> 1) & (eq >> 2) & 0x249249249249ull;  // bit 3p: pixel p keyed
    if (first == 0) {
      _mm_storeu_si128(d, s0);
      _mm_storeu_si128(d + 1, s1);
      _mm_storeu_si128(d + 2, s2);
      continue;
    }
    if (first == 0x249249249249ull) continue;  // all sixteen keyed
    // Back from one bit a pixel to three, one for each byte: bit 3 becomes bits 3, 4 and 5.
    uint64_t keep = first | (first << 1) | (first << 2);
    __m128i m0 = byteMask(static_cast<unsigned>(keep & 0xFFFF));
    __m128i m1 = byteMask(static_cast<unsigned>((keep >> 16) & 0xFFFF));
    __m128i m2 = byteMask(static_cast<unsigned>((keep >> 32) & 0xFFFF));
    _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(m0, _mm_loadu_si128(d)), _mm_andnot_si128(m0, s0)));
    _mm_storeu_si128(d + 1, _mm_or_si128(_mm_and_si128(m1, _mm_loadu_si128(d + 1)), _mm_andnot_si128(m1, s1)));
    _mm_storeu_si128(d + 2, _mm_or_si128(_mm_and_si128(m2, _mm_loadu_si128(d + 2)), _mm_andnot_si128(m2, s2)));
  }
  // A multiple of 16; the caller does the rest.
  return i;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define PIVANA_KEYED_AVX512 1
// Sixteen pixels (48 bytes) a step through byte masks: loads and stores
// leave out what lies behind the run, and a store leaves out the keyed
// pixels' bytes, so the destination is never read.
__attribute__((target("avx512f,avx512bw"))) void KeyedRunAvx512(const uint8_t* sp, uint8_t* dst, size_t n,
                                                                const uint8_t* pattern) {
  // Loads 64 bytes, so pattern must be that long although only 48 are compared.
  const __m512i key = _mm512_loadu_si512(pattern);
  for (size_t i = 0; i < n; i += 16) {
    const size_t count = n - i < 16 ? n - i : 16;
    // The last step may be shorter: 5 pixels give (1 << 15) - 1 = 0x7FFF, one bit for each of
    // their 15 bytes.
    const __mmask64 lanes = count == 16 ? 0xFFFFFFFFFFFFull : (uint64_t{1} << (3 * count)) - 1;
    const __m512i v = _mm512_maskz_loadu_epi8(lanes, sp + 3 * i);
    const uint64_t eq = _mm512_mask_cmpeq_epi8_mask(lanes, v, key);
    const uint64_t first = eq & (eq >> 1) & (eq >> 2) & 0x249249249249ull;
    const uint64_t keep = first | (first << 1) | (first << 2);
    _mm512_mask_storeu_epi8(dst + 3 * i, lanes & ~keep, v);
  }
}
#endif

}  // namespace

// Lays the key out for the vector loops and settles the path once. Widest asks the processor; a
// caller who names Avx512 must know that it is available, as only the build is checked for that
// request.
TKeyedRun24::TKeyedRun24(TColor key, TPath path) {
  key_[0] = ColorBlue(key);
  key_[1] = ColorGreen(key);
  key_[2] = ColorRed(key);
  for (size_t j = 0; j < sizeof pattern_; ++j) pattern_[j] = key_[j % 3];
  if (path == TPath::Widest) {
#ifdef PIVANA_KEYED_AVX512
    if (CpuHasAvx512()) path = TPath::Avx512;
#endif
    // Chosen even when the build has no SSE2: Copy then has no case for it and takes the plain
    // loop.
    if (path == TPath::Widest) path = TPath::Sse2;
  }
#ifndef PIVANA_KEYED_AVX512
  if (path == TPath::Avx512) path = TPath::Sse2;
#endif
  path_ = path;
}

void TKeyedRun24::Copy(const uint8_t* src, uint8_t* dst, size_t n) const {
  size_t i = 0;
  switch (path_) {
#ifdef PIVANA_KEYED_AVX512
    // Handles the tail itself, unlike the SSE2 loop: of 37 pixels that one does 32 and
    // KeyedRunPlain the last 5.
    case TPath::Avx512: return KeyedRunAvx512(src, dst, n, pattern_);
#endif
#if defined(__SSE2__)
    case TPath::Sse2: i = KeyedRunSse2(src, dst, n, pattern_); break;
#endif
    default: break;
  }
  KeyedRunPlain(src + 3 * i, dst + 3 * i, n - i, key_);
}

namespace {

// Draws sr of src onto dr of dst. The special cases come first, each returning when done; what
// none of them takes goes through decoded colours at the end. When keyed is set, mode has no
// effect. dst and src must be different bitmaps, since rows are written while others are still to
// be read.
void Blit(TBitmap& dst, const TRect& dr, const TBitmap& src, const TRect& sr, TCopyMode mode, bool keyed,
          TColor key) {
  TAxisMap ax, ay;
  if (!MapAxis(dr.Left, dr.Right, dst.Width(), sr.Left, sr.Right, src.Width(), ax)) return;
  if (!MapAxis(dr.Top, dr.Bottom, dst.Height(), sr.Top, sr.Bottom, src.Height(), ay)) return;
  key &= 0xFFFFFF;
  const TPixelFormat sf = src.PixelFormat();
  const TPixelFormat df = dst.PixelFormat();
  const size_t n = ax.S.size();
  const int bits = StorageBits(df);

  // Rows may still be scaled vertically; only the columns must run one to one. Palette indices are
  // copied as they are.
  if (!keyed && mode == TCopyMode::SrcCopy && sf == df && bits >= 8 && ax.Identity) {
    const size_t bpp = static_cast<size_t>(bits / 8);
    for (size_t j = 0; j < ay.S.size(); ++j)
      std::memcpy(dst.ScanLine(ay.D0 + static_cast<int32_t>(j)) + bpp * static_cast<size_t>(ax.D0),
                  src.ScanLine(ay.S[j]) + bpp * static_cast<size_t>(ax.S[0]), bpp * n);
    return;
  }
  if (!keyed && mode == TCopyMode::SrcCopy && sf == df && bits >= 8) {
    // Scaled copy in one format: whole pixels through the column table; a
    // row that repeats the source row above is a copy of the row just made.
    const size_t bpp = static_cast<size_t>(bits / 8);
    const int32_t* xs = ax.S.data();
    const uint8_t* previous = nullptr;
    for (size_t j = 0; j < ay.S.size(); ++j) {
      uint8_t* d = dst.ScanLine(ay.D0 + static_cast<int32_t>(j)) + bpp * static_cast<size_t>(ax.D0);
      // previous is null for the first row, so j - 1 is not read there. Doubling the height copies
      // every second row this way.
      if (previous != nullptr && ay.S[j] == ay.S[j - 1]) {
        std::memcpy(d, previous, bpp * n);
      } else {
        const uint8_t* srow = src.ScanLine(ay.S[j]);
        if (bpp == 3) {
          for (size_t i = 0; i < n; ++i) std::memcpy(d + 3 * i, srow + 3 * static_cast<size_t>(xs[i]), 3);
        } else if (bpp == 4) {
          for (size_t i = 0; i < n; ++i) std::memcpy(d + 4 * i, srow + 4 * static_cast<size_t>(xs[i]), 4);
        } else {
          for (size_t i = 0; i < n; ++i) std::memcpy(d + bpp * i, srow + bpp * static_cast<size_t>(xs[i]), bpp);
        }
      }
      previous = d;
    }
    return;
  }
  if (keyed && sf == TPixelFormat::Bit24 && df == TPixelFormat::Bit24) {
    const TKeyedRun24 run(key);
    for (size_t j = 0; j < ay.S.size(); ++j) {
      const uint8_t* srow = src.ScanLine(ay.S[j]);
      uint8_t* drow = dst.ScanLine(ay.D0 + static_cast<int32_t>(j)) + 3 * ax.D0;
      if (ax.Identity)
        run.Copy(srow + 3 * static_cast<size_t>(ax.S[0]), drow, n);
      else
        KeyedScaledRow24(srow, ax.S, drow, key);
    }
    return;
  }

  if ((keyed || mode == TCopyMode::SrcCopy) && sf == TPixelFormat::Bit8 && df == TPixelFormat::Bit24) {
    // Palette pictures onto the back buffer: one table of colours and keys.
    const auto& pal = src.Palette();
    std::array<uint8_t, 256 * 3> bgr{};
    std::array<bool, 256> skip{};
    std::array<uint32_t, 256> quads{};
    for (size_t k = 0; k < 256; ++k) {
      // Indices beyond the palette count as black, so a table of 256 covers every byte a row can
      // hold.
      TColor c = k < pal.size() ? RGBToColor(pal[k].Red, pal[k].Green, pal[k].Blue) : clBlack;
      ColorToBgr(c, &bgr[3 * k]);
      // The test is on colour, not index, so all entries that share the key's colour are skipped.
      skip[k] = keyed && c == key;
      std::memcpy(&quads[k], &bgr[3 * k], 3);
    }
    const int32_t* xs = ax.S.data();
    const uint8_t* table = bgr.data();
    for (size_t j = 0; j < ay.S.size(); ++j) {
      const uint8_t* srow = src.ScanLine(ay.S[j]);
      uint8_t* d = dst.ScanLine(ay.D0 + static_cast<int32_t>(j)) + 3 * static_cast<size_t>(ax.D0);
      if (keyed) {
        for (size_t i = 0; i < n; ++i, d += 3) {
          unsigned idx = srow[xs[i]];
          if (!skip[idx]) std::memcpy(d, table + 3 * idx, 3);
        }
      } else {
        // Four-byte stores, each overlapping the next pixel, which is
        // written right after; the last pixel takes exactly three.
        size_t i = 0;
        // With 3 pixels the stores cover bytes 0 to 3, 3 to 6 and 6 to 8. The order must stay left
        // to right, and a four-byte store at the end would damage the pixel right of the run. n is
        // at least 1 because MapAxis succeeded.
        for (; i + 1 < n; ++i, d += 3) std::memcpy(d, &quads[srow[xs[i]]], 4);
        std::memcpy(d, table + 3 * srow[xs[i]], 3);
      }
    }
    return;
  }

  TColorTable srcTable(src.Palette());
  TColorTable dstTable(dst.Palette());
  TPixelEncoder enc(df, dst.Palette());
  std::vector<TColor> buf(n);
  std::vector<int32_t> dxs;
  // dxs stays empty unless the mode needs the old destination pixels, and its emptiness later
  // decides whether they are read.
  if (mode != TCopyMode::SrcCopy && !keyed) {
    dxs.resize(n);
    for (size_t i = 0; i < n; ++i) dxs[i] = ax.D0 + static_cast<int32_t>(i);
  }
  std::vector<TColor> dbuf(dxs.size());
  for (size_t j = 0; j < ay.S.size(); ++j) {
    DecodeRow(sf, srcTable, src.ScanLine(ay.S[j]), ax.S, buf.data());
    uint8_t* drow = dst.ScanLine(ay.D0 + static_cast<int32_t>(j));
    if (keyed) {
      // EncodeRow leaves clInvalid entries out, so the destination shows through.
      for (auto& c : buf)
        if (c == key) c = clInvalid;
    } else if (!dxs.empty()) {
      DecodeRow(df, dstTable, drow, dxs, dbuf.data());
      for (size_t i = 0; i < n; ++i) buf[i] = Combine(mode, buf[i], dbuf[i]);
    }
    EncodeRow(df, enc, drow, ax.D0, buf.data(), n);
  }
}

}  // namespace

// Clips to the bitmap, then writes one prepared row of the brush colour again and again. An empty
// or reversed rectangle does nothing.
void TCanvas::FillRect(const TRect& rect) {
  TBitmap& b = owner_;
  int32_t l = std::max<int32_t>(rect.Left, 0), t = std::max<int32_t>(rect.Top, 0);
  int32_t r = std::min<int32_t>(rect.Right, b.Width()), btm = std::min<int32_t>(rect.Bottom, b.Height());
  if (l >= r || t >= btm) return;
  const TColor c = BrushColor & 0xFFFFFF;
  std::vector<TColor> buf(static_cast<size_t>(r - l), c);
  TPixelEncoder enc(b.PixelFormat(), b.Palette());
  for (int32_t y = t; y < btm; ++y) EncodeRow(b.PixelFormat(), enc, b.ScanLine(y), l, buf.data(), buf.size());
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& canvas, const TRect& source) {
  const TBitmap* src = &canvas.Bitmap();
  std::unique_ptr<TBitmap> copy;
  // Within one bitmap, writing could change pixels still to be read, so the source becomes a copy
  // taken beforehand.
  if (src == &owner_) {
    copy = std::make_unique<TBitmap>();
    copy->Assign(*src);
    src = copy.get();
  }
  Blit(owner_, dest, *src, source, CopyMode, false, 0);
}

void TCanvas::DrawKeyed(const TRect& dest, const TBitmap& picture, const TRect& source, TColor key) {
  const TBitmap* src = &picture;
  std::unique_ptr<TBitmap> copy;
  if (src == &owner_) {
    copy = std::make_unique<TBitmap>();
    copy->Assign(*src);
    src = copy.get();
  }
  Blit(owner_, dest, *src, source, TCopyMode::SrcCopy, true, key);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& picture) {
  TRect whole{0, 0, picture.Width(), picture.Height()};
  // A transparent picture is drawn keyed, without regard to CopyMode; others follow it through
  // CopyRect.
  if (picture.Transparent()) DrawKeyed(dest, picture, whole, picture.TransparentColor());
  else CopyRect(dest, picture.Canvas(), whole);
}

void TCanvas::Draw(int32_t x, int32_t y, const TBitmap& picture) {
  // Summed in 64 bits and capped at INT32_MAX, so a position far to the right cannot wrap to a
  // negative edge.
  int64_t r = int64_t{x} + picture.Width(), b = int64_t{y} + picture.Height();
  StretchDraw(TRect{x, y, static_cast<int32_t>(std::min<int64_t>(r, INT32_MAX)),
                    static_cast<int32_t>(std::min<int64_t>(b, INT32_MAX))},
              picture);
}

TColor TCanvas::PixelColor(int32_t x, int32_t y) const { return owner_.PixelColor(x, y); }

void TCanvas::SetPixelColor(int32_t x, int32_t y, TColor color) {
  // Positions outside the bitmap are ignored; ScanLine and Write are reached with checked
  // coordinates only.
  if (x < 0 || y < 0 || x >= owner_.Width() || y >= owner_.Height()) return;
  TPixelEncoder enc(owner_.PixelFormat(), owner_.Palette());
  enc.Write(owner_.ScanLine(y), x, color & 0xFFFFFF);
}
