// A stream with one buffer in front of another stream, so that readers of
// many small fields and the zlib inflater reach the file in large reads; it
// buffers writes as well.
//
// Modes: idle, reading, writing. A read in another mode syncs and starts
// reading (it fills the buffer at once, even for 0 bytes); a write in another
// mode syncs and starts writing; a seek to another position or a size change
// syncs back to idle. Syncing after reading moves the wrapped stream back to
// the logical position; after writing it writes what is waiting.
// The wrapped stream is a reference: never owned, never freed. The
// destructor only flushes (after reading the wrapped stream stays where the
// last fill ended), so free a writer's buffered stream before the stream it
// wraps, or call FlushBuffer first to see write errors. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Exception.h"
#include "platform/Stream.h"

class ERStreamError : public Exception {
 public:
  using Exception::Exception;
};

[[noreturn]] void RaiseRStreamError(const std::string& message);

enum class TRBufferMode : uint8_t { Idle = 0, Reading = 1, Writing = 2 };

class TRBufferedStream : public TStream {
 public:
  // BufferSize below 1 raises ERStreamError.
  TRBufferedStream(TStream& stream, int32_t bufferSize);
  ~TRBufferedStream() override;
  TRBufferedStream(const TRBufferedStream&) = delete;
  TRBufferedStream& operator=(const TRBufferedStream&) = delete;

  // Negative counts raise ERStreamError. Read answers fewer bytes than asked
  // only at the end of the wrapped stream.
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;

  // Answers the logical position afterwards. A seek to the logical position
  // itself keeps the buffer. An origin outside beginning/current/end seeks to 0.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // The 32-bit form: origin word 0 beginning, 1 current, 2 end; answers the
  // low 32 bits of the position.
  int32_t Seek(int32_t offset, uint16_t origin);

  void SetSize(int64_t newSize) override;
  void SetSize(int32_t newSize);

  // Writes the waiting bytes (writing mode only); answers the count the
  // wrapped stream took, 0 in other modes.
  int32_t FlushBuffer();
  int64_t GetLogicalPosition();

  TRBufferMode Mode() const { return mode_; }
  int32_t BufferSize() const { return bufferSize_; }
  int32_t BufferFill() const { return bufferFill_; }
  int32_t BufferPos() const { return bufferPos_; }
  TStream& Stream() const { return stream_; }

 protected:
  void SyncBuffer();
  void FillBuffer();

 private:
  int64_t SeekTo(int64_t target);

  TStream& stream_;
  TRBufferMode mode_ = TRBufferMode::Idle;
  int32_t bufferSize_;
  int32_t bufferFill_ = 0;
  int32_t bufferPos_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
};
