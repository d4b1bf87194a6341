// Pixel loops over 24- and 32-bit pictures given by their TRImageInfo:
// saturating add of one picture onto another, a colour mixed over a
// rectangle, and reduction of a region to a third or a half by averaging.
// Channels are stored blue, green, red (and a fourth byte in 32-bit
// pictures); colours are given red, green, blue. No loop writes behind the
// last pixel of a row or allocates. Main thread only (the flag is set once at
// start-up, before any other thread exists).
#pragma once

#include <cstdint>

#include "runtime/ImageInfo.h"

// Whether the processor has MMX; decided once at program start by DetectMMX.
// The loops give their vector results when it is true (always on x86-64) and
// the plain results otherwise.
bool HasMMX();
void DetectMMX();

// How a loop computes. Vector, Avx2, Sse2 and Portable give the same vector
// results: Vector with the widest instructions the processor has (AVX-512
// for the colour mix and the 3:1 reduction of 24-bit pixels, AVX2, else
// SSE2), Avx2 with at most AVX2, Sse2 with
// SSE2 alone, Portable in plain C++ (Sse2 too where the compiler offers no
// SSE2). Plain gives the results of a processor without MMX.
enum class TRPixelPath { Vector, Avx2, Sse2, Portable, Plain };

// Adds Width x Height pixels of Source at (SourceX, SourceY) onto Dest at
// (DestX, DestY), every byte (the fourth of 32-bit pixels too) limited to 255.
// Clipped to both pictures; pictures of fewer than 24 bits or of different
// depths are left alone. The two regions must not share bytes.
void AddBlendImage(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                   int32_t sourceX, int32_t sourceY, int32_t width, int32_t height);
void AddBlendImage(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                   int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, TRPixelPath path);

// Mixes (R, G, B) with opacity Alpha over the rectangle, clipped to the
// picture: each byte becomes (old * (256 - w) + c * w) div 256, w being Alpha
// below 128 and Alpha + 1 from 128, so that 255 gives the colour exactly; the
// fourth byte of 32-bit pixels fades toward 0. Alpha 0, fewer than 24 bits or
// the plain path change nothing.
void BlendFillRect(const TRImageInfo& info, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t r,
                   uint8_t g, uint8_t b, uint8_t alpha);
void BlendFillRect(const TRImageInfo& info, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t r,
                   uint8_t g, uint8_t b, uint8_t alpha, TRPixelPath path);

// Reduces the Width x Height region of Source at (SourceX, SourceY) to
// Width div 3 by Height div 3 pixels at (DestX, DestY) of Dest. Each channel
// is the average of the eight border pixels of its 3 x 3 block, the centre
// left out, truncated (all four bytes of 32-bit pixels). Plain path: the
// rounded average of all nine, (sum + 5) div 9, on the three colours only.
// Source and Dest must have the same depth of 24 or 32 bits and must not
// share bytes. Blocks or results that would lie outside a picture are not
// computed.
void ReduceImage3(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                  int32_t sourceX, int32_t sourceY, int32_t width, int32_t height);
void ReduceImage3(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                  int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, TRPixelPath path);

// The same with 2 x 2 blocks: sum of the four div 4 (plain: (sum + 2) div 4
// on the three colours).
void ReduceImage2(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                  int32_t sourceX, int32_t sourceY, int32_t width, int32_t height);
void ReduceImage2(const TRImageInfo& dest, int32_t destX, int32_t destY, const TRImageInfo& source,
                  int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, TRPixelPath path);
