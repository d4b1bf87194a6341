// The debugging state one device component shares with its helpers: the
// three flags of its option set and its numbered log file beside the
// program. WriteLine may be called from any thread; the rest is main thread only.
//
// A line is written only with the log flag. The first line of a run creates
// or empties the file; later lines are appended. Every line opens and closes
// the file, so it is complete after each one. The file is CP932 with CR LF
// line ends. A file that cannot be opened or written raises EFOpenError or
// EWriteError out of WriteLine.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

enum class TDeviceLogStyle {
  Debug,   // "debug#00001 ... message"
  Indent,  // "#00001 | " + two blanks per level + message
};

class TDeviceUnit {
 public:
  TDeviceUnit(std::string logFileName, TDeviceLogStyle style);

  // Set on the main thread; a sound notification thread reads them too.
  std::atomic<bool> HaltFlag = false;
  std::atomic<bool> LogFlag = false;
  std::atomic<bool> ThirdFlag = false;  // raise, or progress in the display-mode unit

  // Folder the log lives in (with or without a trailing slash); the
  // executable's folder unless set.
  void SetLogFolder(const std::string& folder);
  std::string LogPath() const;

  // One numbered line; nothing without the log flag. Indent is used by the
  // Indent style only (levels of two blanks; none at 0 or below).
  void WriteLine(std::string_view message, int indent = 0);
  int LineCount() const { return lines_; }

  // Ends the process with a non-zero exit code. Tests may replace the handler
  // (it must not return normally, e.g. it throws).
  [[noreturn]] void Halt();
  std::function<void()> OnHalt;

 private:
  std::string fileName_;
  std::string folder_;
  TDeviceLogStyle style_;
  std::mutex mutex_;  // lines may come from a notification thread
  int lines_ = 0;
};

// "(Error Code(%X))" suffix of the sound and input checks: the code as its
// 32-bit two's complement in upper-case hex without leading zeros.
std::string ErrorCodeSuffix(int32_t code);

// The exit code a halted device component leaves the process with.
constexpr int kDeviceHaltExitCode = 3;
