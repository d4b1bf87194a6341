// Animated cursors: our reader of the RIFF "ACON" format (".ani"). Frames are
// ICO or CUR images (1, 4, 8, 24 or 32 bits, with their AND masks); the
// sequence and rates say which frame shows for how long. The reader checks
// every size and index against the bytes it has and refuses a damaged file
// as a whole. Pure data, no SDL: the window turns it into cursors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TCursorImage {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t HotX = 0;
  int32_t HotY = 0;
  // Width * Height pixels, rows top-down, each 0xAARRGGBB.
  std::vector<uint32_t> Pixels;
};

struct TAniCursor {
  std::vector<TCursorImage> Frames;
  // One entry per step: the frame shown and for how long, in 1/60 s (at least 1).
  std::vector<uint32_t> Sequence;
  std::vector<uint32_t> Rates;

  bool Empty() const { return Frames.empty(); }
  // The step shown Elapsed milliseconds after the animation began (it loops).
  size_t StepAt(uint64_t elapsedMs) const;
};

// Limits that keep a damaged file from asking for absurd memory.
constexpr uint32_t AniMaxFrames = 1024;
constexpr uint32_t AniMaxSteps = 4096;
constexpr int32_t AniMaxSide = 256;

// Parses a whole ".ani" file. False (Cursor emptied, Error set) when the bytes
// are no animated cursor or are damaged anywhere.
bool ParseAniCursor(const uint8_t* data, size_t size, TAniCursor& cursor, std::string* error = nullptr);
// One ICO or CUR file (the first image it holds).
bool ParseIconImage(const uint8_t* data, size_t size, TCursorImage& image, std::string* error = nullptr);
// Reads and parses a native file; false for a missing or damaged one.
bool LoadAniCursorFile(const std::string& path, TAniCursor& cursor, std::string* error = nullptr);
