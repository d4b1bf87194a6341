// The render qualities: the zoom rule of quality 1, and the one-pass render
// against drawing into the work picture and reducing it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Stream.h"
#include "runtime/RBitmap.h"
#include "runtime/RIXMovie.h"
#include "viewer/MVRender.h"
#include "viewer/ViewerRig.h"

namespace {

// Each zoom is a truncated percentage, so 640 / 639 still counts as 100 %. Scale 1 needs both
// zooms to be whole hundreds from 100 to 800; otherwise quality 1 asks for scale 2.
TEST(ViewerRenderScale, QualityOneDrawsWholeZoomsDirectly) {
  struct {
    TRect camera;
    int32_t scale;
  } cases[] = {
      {{0, 0, 320, 240}, 1},    // 200 % each way
      {{0, 0, 321, 240}, 2},    // 199 %
      {{0, 0, 639, 480}, 1},    // 100 %, truncated
      {{5, 5, 85, 65}, 1},      // 800 %
      {{0, 0, 71, 53}, 2},      // 901 %, beyond 8
      {{0, 0, 640, 240}, 1},    // 100 % and 200 %
      {{0, 0, 640, 250}, 2},    // 100 % and 192 %: both must be whole
      {{0, 0, 1280, 960}, 2},   // 50 %
      {{10, 10, 10, 50}, 1},    // no width: nothing to zoom, no division
      {{10, 50, 90, 50}, 1},    // no height
      {{90, 10, 10, 50}, 1},    // reversed
  };
  for (const auto& c : cases)
    EXPECT_EQ(RenderScaleFor(1, c.camera, 640, 480), c.scale) << c.camera.Left << "," << c.camera.Right;
  // The other qualities ignore the zoom: 0 stays at 1 for a camera that quality 1 doubles, 2 takes
  // 3 even at an exact 200 %, and the unlisted 7 acts like 0.
  EXPECT_EQ(RenderScaleFor(0, {0, 0, 321, 240}, 640, 480), 1);
  EXPECT_EQ(RenderScaleFor(2, {0, 0, 320, 240}, 640, 480), 3);
  EXPECT_EQ(RenderScaleFor(7, {0, 0, 321, 240}, 640, 480), 1);
}

// Entry i of the map names the source pixel for target pixel i. The one-pass render can match the
// steps only if this agrees with StretchSource everywhere, shrinking and enlarging alike. The
// vector is reused, so a call must overwrite what the last one left.
TEST(ViewerRenderFused, StretchMapFollowsTheCanvasRule) {
  std::vector<int32_t> map;
  for (int64_t count : {1, 2, 7, 64, 640, 1921})
    for (int32_t length : {1, 3, 64, 480, 639, 640, 5000})
      for (int32_t first : {0, 17}) {
        StretchMap(map, count, first, length);
        for (int64_t i = 0; i < count; ++i)
          ASSERT_EQ(map[static_cast<size_t>(i)], bitmap_detail::StretchSource(i, first, length, count))
              << count << " " << length << " " << i;
      }
}

// A movie of noisy frames, so that every pixel of a block counts.
std::unique_ptr<TRIXMovie> NoiseMovie(int w, int h) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    // The fixed seed repeats the same noise on each run. The product wraps modulo 2^32, and the
    // low bits of such a generator repeat quickly, so the byte is taken from bits 16 to 23.
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  std::vector<uint8_t> bytes = viewrig::MovieBytes(w, h, 2, 30, [&](int, int, int) {
    return rixtest::Rgb{next(), next(), next()};
  });
  auto movie = std::make_unique<TRIXMovie>();
  TMemoryStream in;
  in.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing left the position at the end, so it goes back to the start before loading.
  in.SetPosition(0);
  movie->LoadFromStream(in);
  return movie;
}

// Gives two pictures the same position-dependent start, so a pixel that only one render writes, or
// leaves alone, shows up in the comparison. Pixel (3, 2) with seed 9 becomes 12, 6, 9.
void Fill(TRBitmap& b, int32_t w, int32_t h, int32_t bits, uint8_t seed) {
  b.SetImageFormat(w, h, bits);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.Canvas().SetPixelColor(x, y, RGBToColor(static_cast<uint8_t>(x + seed), static_cast<uint8_t>(y * 3), seed));
}

bool SamePixels(const TRBitmap& a, const TRBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.RowPitch() != b.RowPitch()) return false;
  // Only the pixels of a row are compared, without any padding behind them: 37 pixels of 24 bits
  // are 111 bytes.
  const size_t bytes = static_cast<size_t>(a.Width()) * StorageBits(a.PixelFormat()) / 8;
  for (int32_t y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), bytes) != 0) return false;
  return true;
}

struct TRenderCase {
  TRect camera;
  int32_t w, h;
  bool fused;  // whether the one-pass form applies
};

TEST(ViewerRenderFused, GivesTheBytesOfTheSteps) {
  std::unique_ptr<TRIXMovie> movie = NoiseMovie(64, 48);
  movie->Advance(100);
  // The second camera spreads 48 source columns over 64 screen columns; at scale 3 that is 192
  // work columns, reduced by three. The last two cameras ask for source pixels that do not exist,
  // such as column -4, so the one-pass form must refuse them.
  const TRenderCase cases[] = {
      {{0, 0, 64, 48}, 64, 48, true},    // the whole frame, unscaled
      {{8, 6, 56, 42}, 64, 48, true},    // zoomed in
      {{3, 1, 50, 47}, 37, 29, true},    // odd sizes, zoomed out
      {{0, 0, 64, 48}, 20, 13, true},
      {{63, 47, 64, 48}, 9, 7, true},    // one source pixel
      {{0, 0, 1, 48}, 5, 2, true},
      {{10, 10, 74, 58}, 64, 48, false},  // partly outside the frame
      {{-4, 0, 60, 48}, 64, 48, false},
  };
  for (const auto& c : cases) {
    for (int32_t scale : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << c.camera.Left << "," << c.camera.Top << "," << c.camera.Right << ","
                                      << c.camera.Bottom << " on " << c.w << "x" << c.h << " x" << scale);
      TRBitmap fusedScreen, stepScreen, fusedWork, stepWork;
      Fill(fusedScreen, c.w, c.h, 24, 9);
      Fill(stepScreen, c.w, c.h, 24, 9);
      // One more than three times the screen each way leaves room for the largest stretch: 193 x
      // 145 for a 64 x 48 screen, where scale 3 needs 192 x 144.
      fusedWork.SetImageFormat(3 * c.w + 1, 3 * c.h + 1, -1);
      stepWork.SetImageFormat(3 * c.w + 1, 3 * c.h + 1, -1);
      // Asked directly first, to check the verdict. A refusal has to leave the screen untouched,
      // because RenderCamera then draws on the same picture and is compared with steps that began
      // from the plain fill.
      EXPECT_EQ(RenderCameraFused(*movie->Current, c.camera, fusedScreen, fusedWork, scale), c.fused);
      TMVPendingStretch pending;
      RenderCamera(*movie, c.camera, fusedScreen, fusedWork, scale, pending);
      RenderCameraInSteps(*movie, c.camera, stepScreen, stepWork, scale);
      EXPECT_TRUE(SamePixels(fusedScreen, stepScreen));
      for (TMVKernel kernel : {TMVKernel::Ssse3, TMVKernel::Plain}) {
        // A fresh fill for each kernel, so pixels it misses cannot pass by holding an earlier
        // kernel's result.
        TRBitmap other;
        Fill(other, c.w, c.h, 24, 9);
        if (RenderCameraFused(*movie->Current, c.camera, other, fusedWork, scale, kernel)) {
          EXPECT_TRUE(SamePixels(other, stepScreen)) << static_cast<int>(kernel);
        }
      }
    }
  }
}

// Rows of several vector blocks, zooms in and out around 1.
TEST(ViewerRenderFused, GivesTheBytesOfTheStepsOnWiderRows) {
  std::unique_ptr<TRIXMovie> movie = NoiseMovie(160, 96);
  // The widths end rows both on and off a 16-byte block: 160 pixels are 480 bytes, exactly 30
  // blocks, while 101 pixels are 303 bytes, 18 blocks and 15 bytes over.
  for (TRect camera : {TRect{20, 15, 140, 85}, TRect{0, 0, 160, 96}, TRect{1, 2, 159, 95}, TRect{50, 0, 90, 96}})
    for (auto [w, h] : {std::pair{160, 96}, std::pair{150, 90}, std::pair{101, 61}, std::pair{250, 7}})
      for (int32_t scale : {1, 2, 3})
        for (TMVKernel kernel : {TMVKernel::Widest, TMVKernel::Ssse3, TMVKernel::Plain}) {
          TRBitmap a, b, wa, wb;
          Fill(a, w, h, 24, 5);
          Fill(b, w, h, 24, 5);
          wa.SetImageFormat(3 * w + 1, 3 * h + 1, -1);
          wb.SetImageFormat(3 * w + 1, 3 * h + 1, -1);
          // All four cameras lie inside the 160 x 96 frame, so every kernel has to accept them;
          // after a refusal the comparison would only see the fill.
          ASSERT_TRUE(RenderCameraFused(*movie->Current, camera, a, wa, scale, kernel));
          RenderCameraInSteps(*movie, camera, b, wb, scale);
          EXPECT_TRUE(SamePixels(a, b)) << camera.Left << " " << camera.Right << " on " << w << "x" << h << " x"
                                        << scale << " kernel " << static_cast<int>(kernel);
        }
}

TEST(ViewerRenderFused, LeavesToTheStepsWhatItCannotMatch) {
  std::unique_ptr<TRIXMovie> movie = NoiseMovie(32, 24);
  const TRect camera{4, 4, 28, 20};
  // Renders the same camera both ways and compares the screens only. A difference in the work
  // pictures would show just where a reduction brings it to the screen.
  auto compare = [&](TRBitmap& a, TRBitmap& b, TRBitmap& wa, TRBitmap& wb, int32_t scale) {
    TMVPendingStretch pending;
    RenderCamera(*movie, camera, a, wa, scale, pending);
    RenderCameraInSteps(*movie, camera, b, wb, scale);
    return SamePixels(a, b);
  };
  for (int32_t scale : {1, 2, 3}) {
    // A keyed movie.
    movie->Transparent = true;
    TRBitmap a, b, wa, wb;
    Fill(a, 30, 20, 24, 1);
    Fill(b, 30, 20, 24, 1);
    wa.SetImageFormat(91, 61, -1);
    wb.SetImageFormat(91, 61, -1);
    EXPECT_TRUE(compare(a, b, wa, wb, scale)) << scale;
    // Checked after the renders because RenderCameraFused is given only the current frame picture,
    // not the movie: the key must have reached that picture for the refusal below to mean
    // anything.
    ASSERT_TRUE(movie->Current->Transparent());
    EXPECT_FALSE(RenderCameraFused(*movie->Current, camera, a, wa, scale));
    movie->Transparent = false;
    // A 32-bit screen: the reductions leave it as it was.
    TRBitmap c, d;
    Fill(c, 30, 20, 32, 2);
    Fill(d, 30, 20, 32, 2);
    EXPECT_FALSE(RenderCameraFused(*movie->Current, camera, c, wa, scale));
    EXPECT_TRUE(compare(c, d, wa, wb, scale)) << scale;
    // A work picture too small for the stretch (the screen grew).
    TRBitmap e, f, small1, small2;
    Fill(e, 30, 20, 24, 3);
    Fill(f, 30, 20, 24, 3);
    small1.SetImageFormat(40, 30, -1);
    small2.SetImageFormat(40, 30, -1);
    // Scale 1 does not use the work picture, so its size is no obstacle. Scale 2 needs 60 x 40 and
    // scale 3 needs 90 x 60, and 40 x 30 holds neither.
    EXPECT_EQ(RenderCameraFused(*movie->Current, camera, e, small1, scale), scale == 1);
    EXPECT_TRUE(compare(e, f, small1, small2, scale)) << scale;
  }
}

TEST(ViewerRenderFused, OneRowScreensAreLeftToTheSteps) {
  std::unique_ptr<TRIXMovie> movie = NoiseMovie(16, 16);
  TRBitmap a, b, wa, wb;
  Fill(a, 16, 1, 24, 4);
  Fill(b, 16, 1, 24, 4);
  wa.SetImageFormat(49, 4, -1);
  wb.SetImageFormat(49, 4, -1);
  // Shared by the three scales, as are the pictures it goes with, so each render continues from
  // what the one before left.
  TMVPendingStretch pending;
  for (int32_t scale : {1, 2, 3}) {
    RenderCamera(*movie, {0, 0, 16, 16}, a, wa, scale, pending);
    RenderCameraInSteps(*movie, {0, 0, 16, 16}, b, wb, scale);
    EXPECT_TRUE(SamePixels(a, b)) << scale;
  }
}

}  // namespace
