/*
 * Builds exact transfers and copying on the virtual Read, Write and Seek, then supplies those
 * calls for a file descriptor and for a byte vector. File reads and writes carry on after partial
 * counts and interrupted system calls, and failures surface as exceptions. The memory form keeps
 * its own position and stretches its vector when written past the end. Reading a whole file goes
 * through TFileStream, while the atomic writer handles its own descriptor so that it can set
 * permissions and check the close before renaming.
 */
#include "platform/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {
const char kReadError[] = "ストリームの読み込みエラー";
const char kWriteError[] = "ストリームの書き込みエラー";

std::string WriteFailure(const std::string& path, int error) {
  return "ファイル " + path + " に書き込めません (" + std::strerror(error) + ")";
}
}  // namespace

void TStream::SetSize(int64_t) { throw EStreamError("ストリームのサイズは変更できません"); }

int64_t TStream::GetSize() {
  int64_t pos = Seek(0, TSeekOrigin::Current);
  int64_t size = Seek(0, TSeekOrigin::End);
  Seek(pos, TSeekOrigin::Beginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    // Read takes a 32-bit count, so long transfers go in pieces of at most 1 << 30 bytes; 3 GiB
    // takes three. A short piece means the data ended early, and the bytes already read stay in
    // the buffer with the position moved on.
    int32_t chunk = static_cast<int32_t>(std::min<int64_t>(count, 1 << 30));
    int32_t n = Read(p, chunk);
    if (n != chunk) throw EReadError(kReadError);
    p += n;
    count -= n;
  }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  auto* p = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    int32_t chunk = static_cast<int32_t>(std::min<int64_t>(count, 1 << 30));
    int32_t n = Write(p, chunk);
    if (n != chunk) throw EWriteError(kWriteError);
    p += n;
    count -= n;
  }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // Only a count of 0 rewinds the source; any other count copies from where the source stands.
  // This stream is never rewound, so the bytes land at its current position.
  if (count == 0) {
    source.SetPosition(0);
    count = source.GetSize();
  }
  // The buffer holds at most 65536 bytes, so 150000 bytes go as 65536, 65536 and 18928.
  std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
  int64_t left = count;
  while (left > 0) {
    int32_t n = static_cast<int32_t>(std::min<int64_t>(left, static_cast<int64_t>(buf.size())));
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    left -= n;
  }
  return count;
}

// ---- file stream

TFileStream::TFileStream(const std::string& path, TFileMode mode) : path_(path) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case TFileMode::OpenRead: flags |= O_RDONLY; break;
    case TFileMode::OpenReadWrite: flags |= O_RDWR; break;
    case TFileMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  fd_ = ::open(path.c_str(), flags, 0644);
  if (fd_ < 0) throw EFOpenError("ファイル " + path + " を開けません (" + std::strerror(errno) + ")");
  struct stat st {};
  // Linux lets a folder be opened for reading, so the type is checked after the open. The
  // descriptor is closed by hand because a constructor that throws never runs its destructor.
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError("ファイル " + path + " を開けません (フォルダです)");
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int32_t TFileStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  auto* p = static_cast<uint8_t*>(buffer);
  int32_t total = 0;
  // One read may return fewer bytes than asked without being at the end. Looping until 0 makes a
  // short total mean end of file, which ReadBuffer relies on.
  while (total < count) {
    ssize_t n = ::read(fd_, p + total, static_cast<size_t>(count - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EReadError("ファイル " + path_ + " を読み込めません (" + std::strerror(errno) + ")");
    }
    if (n == 0) break;
    total += static_cast<int32_t>(n);
  }
  return total;
}

int32_t TFileStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  auto* p = static_cast<const uint8_t*>(buffer);
  int32_t total = 0;
  while (total < count) {
    ssize_t n = ::write(fd_, p + total, static_cast<size_t>(count - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EWriteError(WriteFailure(path_, errno));
    }
    total += static_cast<int32_t>(n);
  }
  return total;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::Beginning ? SEEK_SET : origin == TSeekOrigin::Current ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (r < 0) throw EStreamError("ストリームのシークエラー");
  return r;
}

void TFileStream::SetSize(int64_t newSize) {
  if (newSize < 0 || ::ftruncate(fd_, static_cast<off_t>(newSize)) != 0) throw EStreamError("ストリームのサイズを変更できません");
}

// ---- memory stream

TMemoryStream::TMemoryStream(const void* bytes, size_t size)
    : data_(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size) {}

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
  // A position at or past the end is allowed and simply reads nothing.
  if (count <= 0 || pos_ >= static_cast<int64_t>(data_.size())) return 0;
  int64_t n = std::min<int64_t>(count, static_cast<int64_t>(data_.size()) - pos_);
  std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
  pos_ += n;
  return static_cast<int32_t>(n);
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  int64_t end = pos_ + count;
  // Writing beyond the end fills the gap with zeros: with 4 bytes held and the position at 10,
  // writing 2 bytes makes the size 12 and bytes 4 to 9 zero.
  if (end > static_cast<int64_t>(data_.size())) data_.resize(static_cast<size_t>(end));
  std::memcpy(data_.data() + pos_, buffer, static_cast<size_t>(count));
  pos_ = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == TSeekOrigin::Beginning ? 0 : origin == TSeekOrigin::Current ? pos_ : static_cast<int64_t>(data_.size());
  int64_t target = base + offset;
  // A target before the start is held at 0, where the file form raises an error. There is no upper
  // limit, and seeking alone does not grow the data.
  if (target < 0) target = 0;
  pos_ = target;
  return pos_;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) newSize = 0;
  data_.resize(static_cast<size_t>(newSize));
  if (pos_ > newSize) pos_ = newSize;
}

void TMemoryStream::LoadFromFile(const std::string& path) {
  // If the read throws, the assignment never happens, so the old bytes and position survive.
  data_ = ReadWholeFile(path);
  pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& path) const {
  TFileStream f(path, TFileMode::Create);
  f.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  int64_t size = source.GetSize();
  data_.assign(static_cast<size_t>(size), 0);
  source.ReadBuffer(data_.data(), size);
  pos_ = 0;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  TFileStream f(path, TFileMode::OpenRead);
  // The size is taken once: a file that shrinks before the read raises EReadError, and one that
  // grows is cut at the size first seen.
  int64_t size = f.GetSize();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  f.ReadBuffer(bytes.data(), size);
  return bytes;
}

void WriteWholeFileAtomic(const std::string& path, const void* bytes, size_t size) {
  // The temporary file sits beside the old one, so the rename cannot cross
  // file systems.
  const std::string tmp = path + ".tmp";
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw EWriteError(WriteFailure(path, errno));
  // Holds the first failure. Later steps run only while it is 0, except the close, which is needed
  // on every path.
  int error = 0;
  // The new file keeps the permissions the player gave the old one.
  if (replacing && ::fchmod(fd, old.st_mode & 0777) != 0) error = errno;
  const auto* p = static_cast<const uint8_t*>(bytes);
  size_t left = size;
  while (error == 0 && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    // A write that moves nothing would repeat forever, so a 0 is treated as a full disk.
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
    } else {
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  // Some file systems report a full disk only when the file is closed.
  if (::close(fd) != 0 && error == 0) error = errno;
  // The rename comes last, after every byte is written and the close has succeeded, so a failure
  // up to here leaves the old file under its name.
  if (error == 0 && std::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tmp.c_str());
    throw EWriteError(WriteFailure(path, error));
  }
}
