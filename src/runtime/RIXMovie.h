// Plays a RICX movie frame by frame.
//
// Streaming, the movie owns the file (whose inflated block data it keeps) and
// two 24-bit pictures: Current shows a frame, Previous holds the frame shown
// before it and is the reference of the next decode, into which it turns.
// Expanded, every frame has its own picture in Frames, the block data is
// freed, and Current and Previous only point into Frames. Pictures are the
// file's size rounded up to multiples of 8; callers draw only within Width
// and Height. Empty (no frames): two 1 x 1 pictures, CurrentFrame -1.
//
// The fields are public for reading; callers write only Transparent. Used by
// one thread at a time (the background loader may create, load and expand a
// movie before handing it to the main thread). File and decode errors
// (EInvalidRix, EZDecompressionError, EFOpenError) propagate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Rect.h"
#include "platform/Stream.h"
#include "runtime/RBitmap.h"
#include "runtime/RIXFile.h"

class TRIXMovie {
 public:
  TRIXMovie();
  virtual ~TRIXMovie() = default;
  TRIXMovie(const TRIXMovie&) = delete;
  TRIXMovie& operator=(const TRIXMovie&) = delete;

  std::unique_ptr<TRIXFile> File;
  TRBitmap* Current = nullptr;   // the frame on show
  TRBitmap* Previous = nullptr;  // reference of the next decode
  std::vector<std::unique_ptr<TRBitmap>> Frames;  // one per frame once expanded
  uint32_t FrameDuration = 0;  // ms a frame stays on show
  uint32_t Elapsed = 0;        // ms gathered toward the next step
  int32_t CurrentFrame = -1;
  int32_t FrameCount = 0;
  int32_t Fps = 0;
  int32_t Width = 0;   // the file's picture size, not rounded
  int32_t Height = 0;
  bool Expanded = false;
  bool Transparent = false;  // Draw leaves out the key colour

  // To the empty state from any state.
  void Clear();
  // The file's header is taken over and frame 0 shown; nothing while
  // expanded.
  virtual void InitPlayback();
  // Back to frame 0 (raises the index error for a movie without frames).
  virtual void Rewind();
  // Decodes every frame into a picture of its own and frees the block data.
  // Refuses (EInvalidRix) when the pictures would take more than
  // MaxExpandedBytes. On an error the movie stays as it was.
  virtual void Expand();
  static constexpr int64_t MaxExpandedBytes = int64_t(4) << 30;
  // A failed load leaves the movie empty (unless expanded).
  virtual void LoadFromFile(const std::string& fileName);
  virtual void LoadFromStream(TStream& stream);

  // Gathers Milliseconds; once more than a frame's duration has gathered,
  // steps to the next frame (looping at the end) and answers true. At most
  // one step per call: a backlog of more than one frame is dropped.
  bool Advance(uint32_t milliseconds);

  // Draws Source of the frame on show into Dest of the canvas. With
  // Transparent, a picture takes its key colour from its top-left pixel when
  // first drawn so, and keeps it for the frames later decoded into it.
  void Draw(TCanvas& canvas, const TRect& dest, const TRect& source);

 private:
  void LoadWith(const std::function<void()>& load);
  void PointIntoFrames();

  std::unique_ptr<TRBitmap> own_[2];  // the two pictures while not expanded
};
