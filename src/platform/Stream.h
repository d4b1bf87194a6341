// Byte streams: the abstract stream and its file and memory forms.
// A stream is used by one thread at a time. Positions and sizes are 64-bit;
// Read and Write move at most Count bytes and answer how many they moved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Exception.h"

enum class TSeekOrigin { Beginning = 0, Current = 1, End = 2 };

class TStream {
 public:
  virtual ~TStream() = default;
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  // Answers the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  // Default: raises EStreamError (streams of fixed size).
  virtual void SetSize(int64_t newSize);

  // Works through Seek: remembers the position, seeks to the end and back.
  virtual int64_t GetSize();
  int64_t GetPosition() { return Seek(0, TSeekOrigin::Current); }
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::Beginning); }

  // Whole transfers: raise EReadError / EWriteError when fewer bytes move.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies Count bytes from Source (0: all of Source from its start).
  int64_t CopyFrom(TStream& source, int64_t count);
};

// File opening modes.
enum class TFileMode {
  OpenRead,       // read only; others may read but not write
  OpenReadWrite,  // existing file, read and write
  Create,         // created or emptied, read and write
};

// A file on disk; Path is a native path. Raises EFOpenError when the file
// cannot be opened.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& path, TFileMode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// A growable block of memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}
  TMemoryStream(const void* bytes, size_t size);

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;
  int64_t GetSize() override { return static_cast<int64_t>(data_.size()); }

  uint8_t* Memory() { return data_.data(); }
  const uint8_t* Memory() const { return data_.data(); }
  std::vector<uint8_t>& Bytes() { return data_; }
  const std::vector<uint8_t>& Bytes() const { return data_; }
  void Clear() { data_.clear(); pos_ = 0; }
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;
  void LoadFromStream(TStream& source);  // the whole of Source, from its start

 private:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
};

// Reads a whole native file into memory; raises EFOpenError / EReadError.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
// Writes a whole native file: a new file beside it (its name + ".tmp"),
// given the old file's permission bits, renamed over the old one, so that a
// crash never leaves it half written. On failure the new file is removed and
// EWriteError names the file and the system's reason.
void WriteWholeFileAtomic(const std::string& path, const void* bytes, size_t size);
