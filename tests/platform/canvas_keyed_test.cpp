#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/BitmapPixels.h"

// The keyed 24-bit draw at 1:1 against a pixel-by-pixel reference, over
// widths around the wide loop's five-pixel steps, key runs of every length,
// and spans that start inside the picture and are clipped by the canvas.
TEST(CanvasKeyed, UnscaledDrawMatchesPixelRule) {
  const TColor key = RGBToColor(255, 0, 255);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int32_t w = 1; w <= 41; ++w) {
    TBitmap src;
    src.SetPixelFormat(TPixelFormat::Bit24);
    src.SetSize(w, 3);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint32_t r = next();
        // Mostly runs of key or colour; near-keys differ in one byte only.
        TColor c = r % 4 == 0   ? key
                   : r % 4 == 1 ? RGBToColor(255, 0, 254)
                   : r % 4 == 2 ? RGBToColor(254, 0, 255)
                                : RGBToColor(static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 3), 9);
        if ((x / 6) % 3 == 1) c = key;
        src.Canvas().SetPixelColor(x, y, c);
      }
    for (int32_t left : {0, 1, 2}) {
      for (int32_t dx : {-2, 0, 3}) {
        TBitmap dst;
        dst.SetPixelFormat(TPixelFormat::Bit24);
        dst.SetSize(w + 1, 3);
        for (int32_t y = 0; y < 3; ++y)
          for (int32_t x = 0; x < w + 1; ++x) dst.Canvas().SetPixelColor(x, y, RGBToColor(x, y, 200));
        std::vector<TColor> want;
        for (int32_t y = 0; y < 3; ++y)
          for (int32_t x = 0; x < w + 1; ++x) {
            TColor c = dst.PixelColor(x, y);
            int32_t sx = x - dx + left;
            if (sx >= left && sx < w) {
              TColor s = src.PixelColor(sx, y);
              if (s != key) c = s;
            }
            want.push_back(c);
          }
        int32_t span = w - left;
        dst.Canvas().DrawKeyed({dx, 0, dx + span, 3}, src, {left, 0, w, 3}, key);
        for (int32_t y = 0, k = 0; y < 3; ++y)
          for (int32_t x = 0; x < w + 1; ++x, ++k)
            ASSERT_EQ(dst.PixelColor(x, y), want[k]) << "w " << w << " left " << left << " dx " << dx << " at " << x
                                                     << "," << y;
      }
    }
  }
}

// Every path of the keyed run gives the pixel rule's bytes, over lengths
// around each loop's steps, with key runs long and short and near-keys, and
// writes nothing behind the run.
TEST(CanvasKeyed, EveryRunPathMatchesThePixelRule) {
  using bitmap_detail::TKeyedRun24;
  const TColor key = RGBToColor(10, 200, 30);
  const uint8_t k[3] = {30, 200, 10};  // as stored: blue, green, red
  uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (auto path : {TKeyedRun24::TPath::Widest, TKeyedRun24::TPath::Avx512, TKeyedRun24::TPath::Sse2,
                    TKeyedRun24::TPath::Plain}) {
    const TKeyedRun24 run(key, path);
    for (size_t n = 0; n <= 100; ++n) {
      std::vector<uint8_t> src(3 * n + 64), dst(3 * n + 64), want;
      for (size_t i = 0; i < n; ++i) {
        const uint32_t r = next();
        uint8_t* p = &src[3 * i];
        const bool keyed = (i / 20) % 2 == 1 || r % 3 == 0;
        std::memcpy(p, k, 3);
        if (!keyed) p[r % 3 / 2 + (r >> 8) % 2] ^= static_cast<uint8_t>(1 + (r >> 4) % 255);  // one byte off
      }
      for (auto& b : dst) b = static_cast<uint8_t>(next());
      want = dst;
      for (size_t i = 0; i < n; ++i)
        if (std::memcmp(&src[3 * i], k, 3) != 0) std::memcpy(&want[3 * i], &src[3 * i], 3);
      run.Copy(src.data(), dst.data(), n);
      ASSERT_EQ(dst, want) << "path " << static_cast<int>(run.Path()) << " length " << n;
    }
  }
}
