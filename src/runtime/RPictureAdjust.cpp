/*
 * Prepares the parameters once, then filters row by row: byte by byte through a table when
 * saturation is 0, else pixel by pixel. The AVX2 kernels take the front of a row and the portable
 * loops finish it.
 */
#include "runtime/RPictureAdjust.h"

#include "runtime/RBlendKernels.h"
#include "runtime/RPictureAdjustKernels.h"

void PictureAdjust(const TRImageInfo& dest, const TRImageInfo& source, int32_t brightness, int32_t contrast,
                   int32_t saturation, TRAdjustPath path) {
  if (source.BitCount != 24 || dest.BitCount != 24 || !source.Bits || !dest.Bits || source.Width != dest.Width ||
      source.Height != dest.Height)
    return;
  const adjust_kernels::TParams p = adjust_kernels::MakeParams(brightness, contrast, saturation);
  const bool avx2 = path == TRAdjustPath::Vector && blend_kernels::CpuHasAvx2();
  const size_t width = source.Width, bytes = width * 3;
  for (uint32_t y = 0; y < source.Height; ++y) {
    const uint8_t* in = source.Row(static_cast<int32_t>(y));
    uint8_t* out = dest.Row(static_cast<int32_t>(y));
    if (p.Saturation == 0) {
      // k counts bytes, done 32 at a time: of 300, the kernel does 288.
      size_t k = avx2 ? adjust_kernels::FlatRowAvx2(p, in, out, bytes) : 0;
      for (; k < bytes; ++k) out[k] = p.Flat[in[k]];
    } else {
      // i counts pixels, 16 at a time.
      size_t i = avx2 ? adjust_kernels::HslRowAvx2(p, in, out, width) : 0;
      for (; i < width; ++i) adjust_kernels::HslPixel(p, in + 3 * i, out + 3 * i);
    }
  }
}
