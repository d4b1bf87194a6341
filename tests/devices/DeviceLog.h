// Shared by the device tests: a fresh folder per test for the component's log
// file, and the log read back as UTF-8 lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Encoding.h"

// The lines of a CP932 log file with CR LF line ends; a last line without its
// end is not yet written and left out.
inline std::vector<std::string> ReadDeviceLog(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  for (size_t p = 0; p < all.size();) {
    size_t e = all.find("\r\n", p);
    if (e == std::string::npos) break;
    lines.push_back(Cp932ToUtf8(all.substr(p, e - p)));
    p = e + 2;
  }
  return lines;
}

// A fixture whose test gets its own empty folder, removed afterwards.
class TDeviceFolderTest : public ::testing::Test {
 protected:
  explicit TDeviceFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          (prefix_ + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;

 private:
  std::string prefix_;
};
