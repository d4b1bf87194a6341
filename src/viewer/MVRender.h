// The viewer's camera rendering: a rectangle of the movie frame on show
// drawn over the whole screen picture, either stretched directly, or
// stretched to two or three times the screen's size into the work picture
// (from its origin) and reduced into the screen by averaging 2 x 2
// (ReduceImage2) or 3 x 3 (ReduceImage3) blocks.
//
// RenderCamera gives exactly the bytes of those steps (RenderCameraInSteps).
// Where it can, it computes them in one pass straight from the frame, which
// reads the few source rows a screen row needs instead of writing and
// reading the whole work picture; the stretch it left out is kept aside
// (TMVPendingStretch) and drawn into the work picture before anything else
// uses it, so later renders in steps reduce what the steps would have left.
// Pixels are 24-bit blue, green, red; nothing outside a picture is read or
// written. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Rect.h"

class TRBitmap;
class TRIXMovie;

// 1 (direct), 2 or 3: how quality 0, 1 or 2 draws Camera over a Width x
// Height screen. Quality 1 draws directly when the zoom is a whole multiple
// from 1 to 8 both ways (percentages truncated), else at twice the size; a
// camera without width or height draws directly (that is, nothing).
// Qualities outside 0..2 draw directly.
int32_t RenderScaleFor(int32_t quality, const TRect& camera, int32_t width, int32_t height);

// The stretch into the work picture that a one-pass render left out: the
// camera's part of its frame, and where the steps would have drawn it. A
// later stretch in steps may leave parts of the work picture as they were
// (a camera beyond the frame, a keyed movie), and the reduction then shows
// them, so the kept stretch is drawn first.
class TMVPendingStretch {
 public:
  TMVPendingStretch();
  ~TMVPendingStretch();
  TMVPendingStretch(const TMVPendingStretch&) = delete;
  TMVPendingStretch& operator=(const TMVPendingStretch&) = delete;

  // Keeps Camera (inside Frame) to be stretched over Dest (from the origin)
  // of the work picture; one kept before that Dest does not cover is drawn
  // into Work first.
  void Keep(const TRBitmap& frame, const TRect& camera, const TRect& dest, TRBitmap& work);
  // Draws the kept stretch, if any, into Work as the steps would have.
  void DrawInto(TRBitmap& work);

 private:
  std::unique_ptr<TRBitmap> source_;  // the frame's size; only the camera's part is copied
  TRect camera_{};
  TRect dest_{};
  bool pending_ = false;
};

// Draws Camera of the movie's frame over the whole of Screen at Scale, with
// Pending holding what the one-pass form owes Work. A camera without width
// or height draws nothing. Screen pixels whose camera pixels lie outside the
// frame keep what the screen (direct) or the work picture held.
void RenderCamera(TRIXMovie& movie, const TRect& camera, TRBitmap& screen, TRBitmap& work, int32_t scale,
                  TMVPendingStretch& pending);

// The steps themselves: the movie draws (stretched) into Screen, or into
// (0, 0, Scale W, Scale H) of Work, which is then reduced into Screen.
void RenderCameraInSteps(TRIXMovie& movie, const TRect& camera, TRBitmap& screen, TRBitmap& work, int32_t scale);

// The one-pass form from a frame picture. Answers false, writing nothing,
// where it would not give the steps' bytes: a frame or screen that is not
// 24-bit or is keyed, a camera not wholly inside the frame, a work picture
// too small for the steps to fill, or reductions taking their plain path.
// Kernel picks the instructions (all give the same bytes): Widest uses the
// widest byte shuffles the processor has (AVX-512 VBMI, SSSE3), Ssse3 at
// most SSSE3, Plain none.
enum class TMVKernel { Widest, Ssse3, Plain };
bool RenderCameraFused(const TRBitmap& frame, const TRect& camera, TRBitmap& screen, const TRBitmap& work,
                       int32_t scale, TMVKernel kernel = TMVKernel::Widest);

// Out[i] := the source pixel that destination pixel i of Count takes when
// Length source pixels from First are stretched over them, for i < Count
// (the rule of the canvas's stretched copies). Count and Length positive.
void StretchMap(std::vector<int32_t>& out, int64_t count, int32_t first, int32_t length);
