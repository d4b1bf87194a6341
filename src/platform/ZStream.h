// zlib-format (deflate with the zlib header) streams.
// TZDecompressionStream reads the compressed data from the source's current
// position; once the zlib stream has ended, the source is left exactly behind
// the compressed data. Damaged data raises EZDecompressionError; a source that
// ends before the zlib stream does gives a short Read (Truncated() tells).
// Both adapters refer to the source/destination and never own it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Stream.h"

class TZDecompressionStream : public TStream {
 public:
  explicit TZDecompressionStream(TStream& source);
  ~TZDecompressionStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;  // raises
  // Only forward seeks from the current position (they read and drop) and
  // position queries are allowed; others raise EZDecompressionError.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override;  // raises: the size is unknown

  bool Finished() const { return finished_; }   // the zlib stream has ended
  bool Truncated() const { return truncated_; }  // the source ended first

 private:
  struct State;
  std::unique_ptr<State> z_;
  TStream& source_;
  std::vector<uint8_t> in_;
  int64_t position_ = 0;
  bool finished_ = false;
  bool truncated_ = false;
};

// Compresses everything written into Dest; Finish (or destruction) ends the
// zlib stream.
class TZCompressionStream : public TStream {
 public:
  TZCompressionStream(TStream& dest, int level = 9);
  ~TZCompressionStream() override;

  int32_t Read(void* buffer, int32_t count) override;  // raises
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> z_;
  TStream& dest_;
  std::vector<uint8_t> out_;
  int64_t written_ = 0;
  bool finished_ = false;
};

// Whole-buffer forms. ZDecompress raises EZDecompressionError on damaged or
// truncated data and when the result would exceed maxSize bytes.
std::vector<uint8_t> ZCompress(const void* data, size_t size, int level = 9);
std::vector<uint8_t> ZDecompress(const void* data, size_t size, size_t maxSize = size_t(1) << 31);
