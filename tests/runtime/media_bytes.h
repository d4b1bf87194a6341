// Bytes of small media files made by the tests and the fuzz targets:
// pictures (".bmp"), raw and RIFF waves. No test framework is needed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Stream.h"
#include "runtime/RBitmap.h"

namespace media_test {

using TPixelFn = std::function<TColor(int32_t x, int32_t y)>;

inline TPixelFn Solid(TColor c) {
  return [c](int32_t, int32_t) { return c; };
}

// A 24-bit picture of W x H whose pixel (x, y) is Fn(x, y).
inline void Paint(TRBitmap& bmp, int32_t w, int32_t h, const TPixelFn& fn) {
  bmp.SetImageFormat(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bmp.Canvas().SetPixelColor(x, y, fn(x, y));
  bmp.SetImageFormat(-1, -1, -1);
}

inline std::vector<uint8_t> BmpBytes(int32_t w, int32_t h, const TPixelFn& fn) {
  TRBitmap bmp;
  Paint(bmp, w, h, fn);
  TMemoryStream out;
  bmp.SaveToStream(out);
  return out.Bytes();
}

inline void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// A ".rwd": the 20-byte header, then Data. Length: the data length field
// (the real size unless a test lies).
inline std::vector<uint8_t> RwdBytes(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& data,
                                     int64_t length = -1) {
  std::vector<uint8_t> v;
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  Put16(v, 1);
  Put16(v, channels);
  Put32(v, rate);
  Put32(v, rate * align);
  Put16(v, align);
  Put16(v, bits);
  Put32(v, static_cast<uint32_t>(length < 0 ? data.size() : length));
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

// A RIFF WAVE file of 8-bit mono PCM.
inline std::vector<uint8_t> WavBytes(uint32_t rate, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
  Put32(v, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()));
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(v, 16);
  Put16(v, 1);
  Put16(v, 1);
  Put32(v, rate);
  Put32(v, rate);
  Put16(v, 1);
  Put16(v, 8);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  Put32(v, static_cast<uint32_t>(data.size()));
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

}  // namespace media_test
