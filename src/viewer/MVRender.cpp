#include "viewer/MVRender.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/RBitmap.h"
#include "runtime/RBlend.h"
#include "runtime/RIXMovie.h"
#include "viewer/MVRenderRows.h"

namespace {

constexpr int32_t kZooms[] = {100, 200, 300, 400, 500, 600, 700, 800};

bool WholeZoom(int64_t percent) {
  for (int32_t z : kZooms)
    if (percent == z) return true;
  return false;
}

bool Is24(const TRBitmap& b) { return b.PixelFormat() == TPixelFormat::Bit24; }

}  // namespace

// The canvas's rule, bitmap_detail::StretchSource, for every pixel in turn:
// the quotient and remainder of (2i + 1) Length / (2 Count) carried along
// instead of a division per pixel.
void StretchMap(std::vector<int32_t>& out, int64_t count, int32_t first, int32_t length) {
  out.resize(static_cast<size_t>(count));
  if (count <= 0) return;
  const int64_t d = 2 * count;
  const int64_t step = 2 * int64_t{length};
  const int64_t stepQ = step / d, stepR = step % d;
  int64_t q = length / d, r = length % d;
  for (int64_t i = 0; i < count; ++i) {
    out[static_cast<size_t>(i)] = static_cast<int32_t>(first + q);
    q += stepQ;
    r += stepR;
    if (r >= d) {
      r -= d;
      ++q;
    }
  }
}

namespace {

// Direct: each screen row gathers its source row; a screen row whose source
// row repeats the one above is a copy of it.
void StretchRows(const TRBitmap& frame, TRBitmap& screen, const std::vector<int32_t>& xs,
                 const std::vector<int32_t>& ys, TMVKernel kernel) {
  const size_t width = xs.size();
  const size_t pitch = static_cast<size_t>(frame.RowPitch());
  mv_render::TGatherPlan plan;
  std::function<void(const uint8_t*, uint8_t*)> gather;
  if (kernel == TMVKernel::Widest && mv_render::HasAvx512Vbmi()) {
    mv_render::BuildPlanAvx512(plan, xs, width, pitch);
    gather = [&](const uint8_t* s, uint8_t* d) { mv_render::GatherRowAvx512(s, d, plan, xs); };
  } else if (kernel != TMVKernel::Plain && mv_render::HasSsse3()) {
    mv_render::BuildPlan(plan, xs, 1, width, pitch);
    gather = [&](const uint8_t* s, uint8_t* d) { mv_render::GatherRowSsse3(s, d, plan, xs); };
  } else {
    gather = [&](const uint8_t* s, uint8_t* d) { mv_render::GatherRowPlain(s, d, xs, width); };
  }
  const uint8_t* previous = nullptr;
  for (size_t y = 0; y < ys.size(); ++y) {
    uint8_t* d = screen.ScanLine(static_cast<int32_t>(y));
    if (previous && ys[y] == ys[y - 1])
      std::memcpy(d, previous, 3 * width);
    else
      gather(frame.ScanLine(ys[y]), d);
    previous = d;
  }
}

// The horizontal sums of the few source rows in use, each made once.
template <int N>
struct TRowSums {
  int32_t Row[N];
  std::vector<uint16_t> Sums[N];
  std::vector<uint8_t> Mids[N];
  explicit TRowSums(size_t width) {
    for (int e = 0; e < N; ++e) {
      Row[e] = -1;
      Sums[e].assign(3 * width + 16, 0);
      Mids[e].assign(3 * width + 16, 0);
    }
  }
  // The entry of source row R, made in one that no row of Needed holds.
  template <class TSum>
  int Get(int32_t r, const int32_t* needed, const TRBitmap& frame, const TSum& sum) {
    for (int e = 0; e < N; ++e)
      if (Row[e] == r) return e;
    int e = 0;
    while (std::find(needed, needed + N, Row[e]) != needed + N) ++e;
    sum(frame.ScanLine(r), Sums[e].data(), Mids[e].data());
    Row[e] = r;
    return e;
  }
};

// One screen row from the sums of its N source rows, as the vector
// reductions compute it: the eight border pixels div 8 (all nine less the
// middle), or the four div 4.
template <int N>
void CombineRow(uint8_t* d, const uint16_t* const* s, const uint8_t* mid, size_t bytes) {
  size_t k = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; k + 8 <= bytes; k += 8) {
    __m128i v = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s[0] + k)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(s[1] + k)));
    if constexpr (N == 3) {
      v = _mm_add_epi16(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s[2] + k)));
      v = _mm_sub_epi16(v, _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mid + k)), zero));
      v = _mm_srli_epi16(v, 3);
    } else {
      v = _mm_srli_epi16(v, 2);
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(v, v));
  }
#endif
  for (; k < bytes; ++k) {
    if constexpr (N == 3)
      d[k] = static_cast<uint8_t>((s[0][k] + s[1][k] + s[2][k] - mid[k]) >> 3);
    else
      d[k] = static_cast<uint8_t>((s[0][k] + s[1][k]) >> 2);
  }
}

// Stretch to N times and reduce: per screen row the horizontal sums of its
// N source rows, added up.
template <int N>
void StretchReduceRows(const TRBitmap& frame, TRBitmap& screen, const std::vector<int32_t>& xs,
                       const std::vector<int32_t>& ys, TMVKernel kernel) {
  const size_t width = xs.size() / N;
  const size_t height = ys.size() / N;
  mv_render::TGatherPlan plan;
  const bool ssse3 = kernel != TMVKernel::Plain && mv_render::HasSsse3();
  if (ssse3) mv_render::BuildPlan(plan, xs, N, width, static_cast<size_t>(frame.RowPitch()));
  auto sum = [&](const uint8_t* s, uint16_t* sums, uint8_t* mids) {
    if (ssse3)
      mv_render::SumRowSsse3(s, sums, mids, plan, xs);
    else
      mv_render::SumRowPlain(N, s, sums, mids, xs, width);
  };
  TRowSums<N> cache(width);
  const uint8_t* previous = nullptr;
  for (size_t y = 0; y < height; ++y) {
    uint8_t* d = screen.ScanLine(static_cast<int32_t>(y));
    const int32_t* rows = &ys[N * y];
    if (previous && std::equal(rows, rows + N, rows - N)) {
      std::memcpy(d, previous, 3 * width);
    } else {
      const uint16_t* s[N];
      const uint8_t* mid = nullptr;
      for (int j = 0; j < N; ++j) {
        const int e = cache.Get(rows[j], rows, frame, sum);
        s[j] = cache.Sums[e].data();
        if (j == 1) mid = cache.Mids[e].data();
      }
      CombineRow<N>(d, s, mid, 3 * width);
    }
    previous = d;
  }
}

}  // namespace

int32_t RenderScaleFor(int32_t quality, const TRect& camera, int32_t width, int32_t height) {
  if (quality == 2) return 3;
  if (quality != 1) return 1;
  const int64_t cw = int64_t{camera.Right} - camera.Left;
  const int64_t ch = int64_t{camera.Bottom} - camera.Top;
  if (cw <= 0 || ch <= 0) return 1;
  return WholeZoom(int64_t{width} * 100 / cw) && WholeZoom(int64_t{height} * 100 / ch) ? 1 : 2;
}

void RenderCameraInSteps(TRIXMovie& movie, const TRect& camera, TRBitmap& screen, TRBitmap& work, int32_t scale) {
  const int32_t w = screen.Width(), h = screen.Height();
  if (scale != 2 && scale != 3) {
    screen.Canvas().CopyMode = TCopyMode::SrcCopy;
    movie.Draw(screen.Canvas(), TRect{0, 0, w, h}, camera);
    return;
  }
  work.Canvas().CopyMode = TCopyMode::SrcCopy;
  movie.Draw(work.Canvas(), TRect{0, 0, scale * w, scale * h}, camera);
  if (scale == 2)
    ReduceImage2(screen.Info, 0, 0, work.Info, 0, 0, 2 * w, 2 * h);
  else
    ReduceImage3(screen.Info, 0, 0, work.Info, 0, 0, 3 * w, 3 * h);
}

bool RenderCameraFused(const TRBitmap& frame, const TRect& camera, TRBitmap& screen, const TRBitmap& work,
                       int32_t scale, TMVKernel kernel) {
  if (scale < 1 || scale > 3) return false;
  if (!Is24(frame) || !Is24(screen) || frame.Transparent()) return false;
  const int32_t w = screen.Width(), h = screen.Height();
  if (w <= 0 || h <= 0 || camera.IsEmpty()) return false;
  if (camera.Left < 0 || camera.Top < 0 || camera.Right > frame.Width() || camera.Bottom > frame.Height())
    return false;
  if (scale > 1) {
    // The steps reduce through the pictures' pixel records; they must
    // describe the pictures as they are, and the work picture must take
    // the whole stretch.
    const TRImageInfo& si = screen.Info;
    const TRImageInfo& wi = work.Info;
    if (!HasMMX() || !Is24(work) || si.BitCount != 24 || wi.BitCount != 24 || !si.Bits || !wi.Bits) return false;
    if (si.Width != static_cast<uint32_t>(w) || si.Height != static_cast<uint32_t>(h)) return false;
    if (work.Width() < int64_t{scale} * w || work.Height() < int64_t{scale} * h) return false;
    if (wi.Width != static_cast<uint32_t>(work.Width()) || wi.Height != static_cast<uint32_t>(work.Height()))
      return false;
  }
  std::vector<int32_t> xs, ys;
  StretchMap(xs, int64_t{scale} * w, camera.Left, camera.Width());
  StretchMap(ys, int64_t{scale} * h, camera.Top, camera.Height());
  if (scale == 1)
    StretchRows(frame, screen, xs, ys, kernel);
  else if (scale == 2)
    StretchReduceRows<2>(frame, screen, xs, ys, kernel);
  else
    StretchReduceRows<3>(frame, screen, xs, ys, kernel);
  return true;
}

TMVPendingStretch::TMVPendingStretch() : source_(std::make_unique<TRBitmap>()) {}
TMVPendingStretch::~TMVPendingStretch() = default;

void TMVPendingStretch::Keep(const TRBitmap& frame, const TRect& camera, const TRect& dest, TRBitmap& work) {
  // A stretch over Dest writes every pixel of one inside it.
  if (pending_ && (dest_.Right > dest.Right || dest_.Bottom > dest.Bottom)) DrawInto(work);
  source_->SetImageFormat(frame.Width(), frame.Height(), 24);
  const size_t offset = 3 * static_cast<size_t>(camera.Left);
  const size_t bytes = 3 * static_cast<size_t>(camera.Width());
  for (int32_t y = camera.Top; y < camera.Bottom; ++y)
    std::memcpy(source_->ScanLine(y) + offset, frame.ScanLine(y) + offset, bytes);
  camera_ = camera;
  dest_ = dest;
  pending_ = true;
}

void TMVPendingStretch::DrawInto(TRBitmap& work) {
  if (!pending_) return;
  pending_ = false;
  TCanvas& canvas = work.Canvas();
  canvas.CopyMode = TCopyMode::SrcCopy;
  canvas.CopyRect(dest_, source_->Canvas(), camera_);
}

void RenderCamera(TRIXMovie& movie, const TRect& camera, TRBitmap& screen, TRBitmap& work, int32_t scale,
                  TMVPendingStretch& pending) {
  // Nothing to stretch: the screen keeps its picture (the steps would
  // reduce whatever the work picture last held into it).
  if (camera.IsEmpty()) return;
  const bool throughWork = scale == 2 || scale == 3;
  // The movie's own draw sets the frame's key from its Transparent flag;
  // the one-pass form itself refuses a keyed frame.
  if (!movie.Transparent && RenderCameraFused(*movie.Current, camera, screen, work, scale)) {
    if (throughWork)
      pending.Keep(*movie.Current, camera, TRect{0, 0, scale * screen.Width(), scale * screen.Height()}, work);
    return;
  }
  if (throughWork) pending.DrawInto(work);
  RenderCameraInSteps(movie, camera, screen, work, scale);
}
