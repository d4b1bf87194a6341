// "RICX" movie files: a 32-byte header, a table of frame offsets and one zlib
// stream holding, for every frame, one code byte and its data per 8 x 8 block.
//
// File layout (little-endian):
//   0 "RICX"  4 version 0  8 width  12 height  16 frame count (16 bit)
//   18 frames per second (16 bit)  20 reserved 0  24 inflated size (64 bit,
//   low 32 bits used)  32 frame count x 64-bit offsets  then the zlib stream.
//
// A TRIXFile holds one whole file in memory, the block data inflated, and
// decodes any frame into a 24- or 32-bit picture, reading copy blocks from a
// reference picture (which may be the destination itself). Loading and
// decoding check everything they read: a damaged file raises EInvalidRix (or
// the zlib error EZDecompressionError) and never reads outside Data or writes
// outside the destination. 24-bit destinations take SIMD forms (SSE2, SSSE3
// for palette blocks, or the whole loop in AVX-512 where the processor has
// it) that give the same pixels as the 32-bit path. Used by one thread at a
// time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/Stream.h"
#include "runtime/ImageInfo.h"

class EInvalidRix : public Exception {
 public:
  using Exception::Exception;
};
[[noreturn]] void RaiseInvalidRix(const std::string& message);

struct TRIXColor {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  bool operator==(const TRIXColor&) const = default;
};

class TRIXFile {
 public:
  // Width and height above this are refused when loading: a movie's two
  // pictures then stay below 400 MB.
  static constexpr uint32_t MaxSide = 8192;

  TRIXFile();
  virtual ~TRIXFile() = default;
  TRIXFile(const TRIXFile&) = delete;
  TRIXFile& operator=(const TRIXFile&) = delete;

  // The header and block data. A writer (the sample-game generator, tests)
  // fills these and calls SaveToStream; FrameOffsets must hold FrameCount
  // entries.
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint16_t FrameCount = 0;
  uint16_t Fps = 1;
  std::vector<int64_t> FrameOffsets;
  TMemoryStream Data;
  // Scratch of the palette blocks, rebuilt whole by every BuildPalette.
  std::array<TRIXColor, 16> Palette{};

  // Empties Data and frees its memory; no frames, Fps 1.
  void Clear();

  // Reads a whole file from the stream's position. On any error the file is
  // left cleared. Raises EInvalidRix ("不正なRixイメージです" for a bad magic
  // or version), EZDecompressionError for damaged zlib data, EFOpenError.
  virtual void LoadFromFile(const std::string& fileName);
  virtual void SaveToFile(const std::string& fileName) const;
  virtual void LoadFromStream(TStream& stream);
  // Writes the layout above, the block data deflated at level 9.
  virtual void SaveToStream(TStream& stream) const;

  // Decodes frame Index into Dest, whose width and height must be multiples
  // of 8 and at least the file's; copy blocks read Ref (same size and depth
  // as Dest, may be Dest). Blocks follow Dest's size. Every check, and the
  // check that the frame's blocks lie wholly inside Data, comes before the
  // first pixel is written.
  void DecodeFrame(const TRImageInfo& dest, const TRImageInfo& ref, int32_t index);

  int64_t GetDataSize() const { return static_cast<int64_t>(Data.Bytes().size()); }

  // Fills Palette for palette code 0x30..0x3F from its key colours, given as
  // they stand in the block data (blue, green, red each, 1 to 4 of them).
  void BuildPalette(uint8_t code, const uint8_t* keys);

 private:
  // Scratch of DecodeFrame: where each block of the frame begins in Data.
  std::vector<uint32_t> blockAt_;
};
