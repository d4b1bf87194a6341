// The picture-adjust filter: brightness, contrast and saturation of 24-bit
// pixels (blue, green, red), each value -100..100, in exact integers.
//
// With Saturation 0 each channel c becomes c + Brightness; otherwise the
// pixel goes through hue, saturation and lightness: S and L are computed,
// Saturation is added to S and Brightness to L (each limited to 0..255), and
// the colour is rebuilt from them. Then, when Contrast is not 0, each channel
// becomes (c - 128) * 200 / (200 - Contrast) + 128, and last each is limited
// to 0..255. Every division truncates toward zero.
//
// The filter reads each source row and writes the same row of Dest, which is
// the source picture itself or one that shares no byte with it. Main thread
// only.
#pragma once

#include <cstdint>

#include "runtime/ImageInfo.h"

// How the filter computes: Vector with AVX2 where the processor has it
// (else as Portable), Portable in plain C++. Both give the same bytes.
enum class TRAdjustPath { Vector, Portable };

// Filters the pixels of Source into Dest. Values outside -100..100 are taken
// at the nearer end. Pictures that are not both 24-bit with rows, of the same
// width and height, are left alone.
void PictureAdjust(const TRImageInfo& dest, const TRImageInfo& source, int32_t brightness, int32_t contrast,
                   int32_t saturation, TRAdjustPath path = TRAdjustPath::Vector);
