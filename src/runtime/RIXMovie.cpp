/*
 * Steps through a movie's frames on a millisecond clock and keeps the frame on show ready to draw.
 * While streaming, a step swaps the two pictures and decodes over the older one with the newer as
 * reference, so copy blocks depend on frames being taken in order. After Expand a step only moves
 * the pointers. Loading and clearing go through InitPlayback, which takes over the file's header
 * fields and shows frame 0 or, without frames, sets the empty state.
 */
#include "runtime/RIXMovie.h"

#include <cstring>

namespace {

// 13 becomes 16 and 16 stays 16.
int32_t RoundUp8(int32_t v) { return (v + 7) & ~7; }

// A picture of the given size, 24-bit, black: copy blocks of the first frame
// read it, and it must not show what an earlier movie left there.
void Reset(TRBitmap& picture, int32_t width, int32_t height) {
  picture.SetImageFormat(width, height, 24);
  const TRImageInfo& info = picture.Info;
  if (info.Bits)
    for (uint32_t y = 0; y < info.Height; ++y) std::memset(info.Row(static_cast<int32_t>(y)), 0, size_t(info.Width) * 3);
}

}  // namespace

TRIXMovie::TRIXMovie() : File(std::make_unique<TRIXFile>()) {
  own_[0] = std::make_unique<TRBitmap>();
  own_[1] = std::make_unique<TRBitmap>();
  Current = own_[0].get();
  Previous = own_[1].get();
  Clear();
}

void TRIXMovie::Clear() {
  // Expand released own_, so new pictures are made, and Expanded must be false before
  // InitPlayback, which otherwise returns at once.
  if (Expanded) {
    Frames.clear();
    Expanded = false;
    own_[0] = std::make_unique<TRBitmap>();
    own_[1] = std::make_unique<TRBitmap>();
    Current = own_[0].get();
    Previous = own_[1].get();
  }
  File->Clear();
  InitPlayback();
}

void TRIXMovie::InitPlayback() {
  if (Expanded) return;
  Elapsed = 0;
  FrameCount = File->FrameCount;
  Fps = File->Fps;
  Width = static_cast<int32_t>(File->Width);
  Height = static_cast<int32_t>(File->Height);
  if (FrameCount <= 0) {
    // Advance takes a width of 1 as the sign of an empty movie; decoded pictures have widths that
    // are multiples of 8.
    Reset(*Current, 1, 1);
    Reset(*Previous, 1, 1);
    FrameDuration = 0;
    CurrentFrame = -1;
    return;
  }
  CurrentFrame = 0;
  FrameDuration = Fps > 0 ? static_cast<uint32_t>(1000 / Fps) : 1;
  Reset(*Current, RoundUp8(Width), RoundUp8(Height));
  Reset(*Previous, RoundUp8(Width), RoundUp8(Height));
  File->DecodeFrame(Current->Info, Previous->Info, 0);
}

void TRIXMovie::LoadWith(const std::function<void()>& load) {
  try {
    load();
    InitPlayback();
  } catch (...) {
    // A failed decode of frame 0 lands here too. With the file cleared, the second InitPlayback
    // takes the branch without frames and decodes nothing.
    File->Clear();
    InitPlayback();
    throw;
  }
}

void TRIXMovie::LoadFromFile(const std::string& fileName) {
  LoadWith([&] { File->LoadFromFile(fileName); });
}

void TRIXMovie::LoadFromStream(TStream& stream) {
  LoadWith([&] { File->LoadFromStream(stream); });
}

void TRIXMovie::PointIntoFrames() {
  Current = Frames[static_cast<size_t>(CurrentFrame)].get();
  Previous = CurrentFrame > 0 ? Frames[static_cast<size_t>(CurrentFrame) - 1].get() : Frames.back().get();
}

bool TRIXMovie::Advance(uint32_t milliseconds) {
  Elapsed += milliseconds;
  // With 33 ms a frame, 40 gathered steps and keeps 7; 100 would leave 67, more than a frame, and
  // is set to 0. Exactly 33 does not step yet.
  if (Elapsed <= FrameDuration) return false;
  Elapsed -= FrameDuration;
  if (Elapsed > FrameDuration) Elapsed = 0;
  ++CurrentFrame;
  if (CurrentFrame >= FrameCount) CurrentFrame = 0;
  if (Expanded) {
    PointIntoFrames();
  } else if (FrameCount > 0 && Current->Width() != 1) {
    std::swap(Current, Previous);
    File->DecodeFrame(Current->Info, Previous->Info, CurrentFrame);
  }
  return true;
}

void TRIXMovie::Rewind() {
  Elapsed = 0;
  CurrentFrame = 0;
  if (Expanded)
    PointIntoFrames();
  else
    File->DecodeFrame(Current->Info, Previous->Info, 0);
}

void TRIXMovie::Expand() {
  if (FrameCount <= 0 || Expanded) return;
  // Frames may share their block data, so a small file can name a huge
  // expansion; it is refused before anything is allocated.
  const int64_t frameBytes = ((int64_t(RoundUp8(Width)) * 3 + 3) & ~int64_t(3)) * RoundUp8(Height);
  // At 640 x 480 a picture takes 1920 * 480 = 921600 bytes, so 4660 frames pass and 4661 are
  // refused.
  if (frameBytes * FrameCount > MaxExpandedBytes) RaiseInvalidRix("展開するにはRixイメージが大きすぎます");
  std::vector<std::unique_ptr<TRBitmap>> frames;
  frames.reserve(static_cast<size_t>(FrameCount));
  for (int32_t i = 0; i < FrameCount; ++i) {
    auto picture = std::make_unique<TRBitmap>();
    Reset(*picture, RoundUp8(Width), RoundUp8(Height));
    const TRImageInfo& ref = i > 0 ? frames.back()->Info : picture->Info;
    File->DecodeFrame(picture->Info, ref, i);
    frames.push_back(std::move(picture));
  }
  // The pictures on show are untouched up to here, so an error leaves the movie streaming.
  // PointIntoFrames must come after own_ is released, since Current and Previous still point at
  // the freed pictures.
  Frames = std::move(frames);
  Expanded = true;
  File->Clear();
  own_[0].reset();
  own_[1].reset();
  PointIntoFrames();
}

void TRIXMovie::Draw(TCanvas& canvas, const TRect& dest, const TRect& source) {
  if (Current->Transparent() != Transparent) {
    Current->SetTransparent(Transparent);
    if (Transparent) Current->SetTransparentColor(Current->PixelColor(0, 0));
  }
  DrawBitmapRect(*Current, canvas, dest, source);
}
