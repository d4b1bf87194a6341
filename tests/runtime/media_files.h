// Small media files made by the tests: a scratch folder, pictures (".bmp",
// ".rid"), raw and RIFF waves (their bytes from media_bytes.h), and media
// data list files in Shift-JIS.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Stream.h"
#include "platform/ZStream.h"
#include "media_bytes.h"

namespace media_test {

// A scratch folder per test.
class TMediaFolder {
 public:
  TMediaFolder() {
    dir_ = std::filesystem::temp_directory_path() /
           ("pivana_media_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TMediaFolder() { std::filesystem::remove_all(dir_); }

  // Native path of a file relative to the folder (slashes).
  std::string Path(const std::string& rel) const { return (dir_ / rel).string(); }
  std::string Folder() const { return dir_.string() + "/"; }

  std::string Put(const std::string& rel, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path p = dir_ / rel;
    std::filesystem::create_directories(p.parent_path());
    WriteWholeFileAtomic(p.string(), bytes.data(), bytes.size());
    return p.string();
  }
  std::string PutText(const std::string& rel, const std::string& utf8) const {
    std::string cp = Utf8ToCp932(utf8);
    return Put(rel, std::vector<uint8_t>(cp.begin(), cp.end()));
  }
  std::string PutBmp(const std::string& rel, int32_t w, int32_t h, const TPixelFn& fn) const {
    return Put(rel, BmpBytes(w, h, fn));
  }
  std::string PutRid(const std::string& rel, int32_t w, int32_t h, const TPixelFn& fn) const {
    std::vector<uint8_t> bmp = BmpBytes(w, h, fn);
    return Put(rel, ZCompress(bmp.data(), bmp.size()));
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace media_test
