/*
 * Writes a device component's log one line at a time and ends the process when a check halts it.
 * WriteLine works out the path afresh for each line, while the counter, raised under the mutex,
 * gives the printed number and decides between emptying and appending. The folder therefore has to
 * be set before the first line.
 */
#include "devices/common/DeviceUnit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Encoding.h"
#include "platform/Path.h"
#include "platform/Stream.h"

TDeviceUnit::TDeviceUnit(std::string logFileName, TDeviceLogStyle style)
    : fileName_(std::move(logFileName)), style_(style) {}

void TDeviceUnit::SetLogFolder(const std::string& folder) { folder_ = folder; }

std::string TDeviceUnit::LogPath() const {
  std::string folder = folder_.empty() ? ExecutableFolder() : folder_;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + fileName_;
}

void TDeviceUnit::WriteLine(std::string_view message, int indent) {
  if (!LogFlag) return;
  std::lock_guard lock(mutex_);
  // The first line of a run empties the file of the previous run.
  TFileStream file(LogPath(), lines_ == 0 ? TFileMode::Create : TFileMode::OpenReadWrite);
  file.Seek(0, TSeekOrigin::End);
  // Counted only once the file is open: a failed first open leaves the count at 0, so the next
  // call creates the file again.
  ++lines_;
  char number[32];
  std::string line;
  if (style_ == TDeviceLogStyle::Debug) {
    std::snprintf(number, sizeof number, "debug#%.5d ... ", lines_);
    line = number;
  } else {
    std::snprintf(number, sizeof number, "#%.5d | ", lines_);
    line = number;
    if (indent > 0) line.append(static_cast<size_t>(indent) * 2, ' ');
  }
  line += message;
  std::string bytes = Utf8ToCp932(line);
  bytes += "\r\n";
  file.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TDeviceUnit::Halt() {
  if (OnHalt) OnHalt();
  // _Exit skips destructors and stdio's own flushing, so open C streams are flushed by hand first.
  std::fflush(nullptr);
  std::_Exit(kDeviceHaltExitCode);
}

std::string ErrorCodeSuffix(int32_t code) {
  char text[40];
  std::snprintf(text, sizeof text, "(Error Code(%X))", static_cast<unsigned>(static_cast<uint32_t>(code)));
  return text;
}
