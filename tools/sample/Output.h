// The sample game's folder as it is written: every picture, sound, movie and
// text goes through here, in the formats the game reads, and each media
// item gets its line of the media data list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Image.h"
#include "Synth.h"

enum class TPack { Plain, Packed };

// Text drawn over a picture with the game's font.
struct TLabel {
  int x, y, size;      // x < 0 centres the text on the picture
  uint32_t colour;     // 0xRRGGBB
  std::string text;    // UTF-8
};

struct TOutput {
  std::filesystem::path root;  // the game folder
  std::string list;            // the media data list being built (UTF-8)

  std::filesystem::path DataPath(const std::string& windowsPath) const;
  void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

  // A picture item: written as ".bmp", or packed as ".rid" (a BMP in one zlib
  // stream). Eight-bit pictures get the standard 256-colour palette. A label
  // whose text or shadow would run outside the picture is an error that
  // names the file, the item and the text; nothing is written then.
  void Picture(const std::string& name, const std::string& file, const TImage& img, TPack pack, int bits = 24,
               const std::vector<TLabel>& labels = {});
  // A sound item: ".wav", or ".rwd" (raw PCM), which the game prefers.
  void Sound(const std::string& name, const std::string& file, const TPcm& pcm, TPack pack);
  // A movie item in "RICX": copies where a block did not change since the
  // previous frame, fills where it is one colour, palette blocks where it
  // has two to four, raw blocks elsewhere.
  void Movie(const std::string& name, const std::string& file, const std::vector<TImage>& frames, int fps);
  // A text file in CP932, or packed as its ".rsd" twin.
  void Text(const std::string& windowsPath, const std::string& utf8, TPack pack);
};
