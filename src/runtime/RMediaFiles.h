// Readers of the media data list's own file formats.
//
// ".rid": a complete BMP file packed as one zlib stream.
// ".rwd": raw PCM after a 20-byte little-endian header: format tag (2, not
// read), channels (2, 2 = stereo), samples per second (4), average bytes per
// second (4, not read), block alignment (2, not read), bits per sample (2),
// data length N (4); then N bytes of samples.
// Both raise a clear error on damaged input and never trust a size from the
// file beyond the bytes that are there. Safe on any thread (each call uses
// only its own objects).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Exception.h"

class TStream;
class TBitmap;

// A damaged or truncated ".rwd" file.
class ERawWaveError : public Exception {
 public:
  using Exception::Exception;
};

struct TRRawWave {
  uint32_t Rate = 0;
  uint32_t Bits = 0;
  bool Stereo = false;
  std::vector<uint8_t> Data;
};

// Reads a raw wave from Stream's position; Available: the bytes the stream
// holds from there (the data length is checked against it). What names the
// file in the messages: Origin.
TRRawWave ReadRawWave(TStream& stream, int64_t available, const std::string& origin);
// Reads a ".rwd" file (a native path) through a 4096-byte buffer.
TRRawWave LoadRawWaveFile(const std::string& path);

// Inflates a packed BMP and reads it into Picture (unchanged on error:
// EZDecompressionError for damaged zlib data, EInvalidGraphic for a damaged
// picture).
void ReadRidPicture(const uint8_t* bytes, size_t size, TBitmap& picture);
// Reads a ".rid" file (a native path) whole, then as above.
void LoadRidFile(const std::string& path, TBitmap& picture);

// Runs Read, which reads the file Path; the readers' messages (damaged
// picture, movie or zlib data) do not know the file, so such an error is
// raised again, of the same class, as "Path: message".
void NameFileInErrors(const std::string& path, const std::function<void()>& read);
