// A small game folder made by a test: a media data list, a scene script and
// pictures of plain colours, in a fresh temporary folder removed afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Encoding.h"
#include "platform/Stream.h"

class TGameFolder {
 public:
  explicit TGameFolder(const std::string& name) {
    // The process id keeps runs of the suite side by side apart.
    dir_ = std::filesystem::temp_directory_path() / ("pivana_app_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data" / "pic");
  }
  ~TGameFolder() { std::filesystem::remove_all(dir_); }

  // Native, with a trailing slash.
  std::string Dir() const { return dir_.string() + "/"; }
  std::string Path(const std::string& rel) const { return (dir_ / rel).string(); }

  // Text written as CP932 with CRLF lines.
  void WriteText(const std::string& rel, const std::vector<std::string>& lines) const {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    std::string bytes = Utf8ToCp932(text);
    std::filesystem::create_directories(std::filesystem::path(Path(rel)).parent_path());
    WriteWholeFileAtomic(Path(rel), bytes.data(), bytes.size());
  }
  std::string ReadText(const std::string& rel) const {
    auto b = ReadWholeFile(Path(rel));
    return Cp932ToUtf8(std::string(b.begin(), b.end()));
  }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(Path(rel)); }

  // A 24-bit BMP of one colour (TColor: red in the low byte).
  void WritePicture(const std::string& rel, int32_t w, int32_t h, TColor color) const {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::Bit24);
    b.SetSize(w, h);
    b.Canvas().BrushColor = color;
    b.Canvas().FillRect(TRect{0, 0, w, h});
    b.SaveToFile(Path(rel));
  }

 private:
  std::filesystem::path dir_;
};
