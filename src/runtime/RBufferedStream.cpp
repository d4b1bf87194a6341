/*
 * Serves reads and writes of a wrapped stream from one shared byte block, whose meaning depends on
 * the current mode. While reading, bufferPos_ is the next byte to hand out and bufferFill_ the end
 * of the valid bytes; while writing, bufferPos_ counts the bytes waiting and bufferFill_ stays 0.
 * Read and Write go through SyncBuffer before they change mode, so the two uses of the block never
 * mix. Seeks and size changes sync as well before they touch the wrapped stream.
 */
#include "runtime/RBufferedStream.h"

#include <algorithm>
#include <cstring>

void RaiseRStreamError(const std::string& message) { throw ERStreamError(message); }

TRBufferedStream::TRBufferedStream(TStream& stream, int32_t bufferSize) : stream_(stream), bufferSize_(bufferSize) {
  if (bufferSize < 1) RaiseRStreamError("TRBufferedStream.Create: バッファサイズが不正です");
  buffer_ = std::make_unique<uint8_t[]>(static_cast<size_t>(bufferSize));
}

TRBufferedStream::~TRBufferedStream() {
  // A destructor cannot report; writers that care call FlushBuffer first.
  try {
    FlushBuffer();
  } catch (...) {
  }
}

void TRBufferedStream::SyncBuffer() {
  if (mode_ == TRBufferMode::Reading) {
    int32_t unread = bufferFill_ - bufferPos_;
    // The wrapped stream stands at the end of the last fill, so it goes back by what was not
    // handed out: fill 100, position 30 moves it by -70.
    if (unread != 0) stream_.Seek(-static_cast<int64_t>(unread), TSeekOrigin::Current);
  } else if (mode_ == TRBufferMode::Writing) {
    int32_t waiting = bufferPos_;
    int32_t taken = FlushBuffer();
    if (taken < waiting) {
      // The wrapped stream lost bytes: say so rather than carry on.
      bufferFill_ = 0;
      mode_ = TRBufferMode::Idle;
      throw EWriteError("ストリームの書き込みエラー");
    }
  }
  bufferFill_ = 0;
  bufferPos_ = 0;
  mode_ = TRBufferMode::Idle;
}

void TRBufferedStream::FillBuffer() {
  bufferFill_ = std::max<int32_t>(0, stream_.Read(buffer_.get(), bufferSize_));
  bufferPos_ = 0;
}

int32_t TRBufferedStream::FlushBuffer() {
  if (mode_ != TRBufferMode::Writing) return 0;
  int32_t waiting = bufferPos_;
  // Cleared before the write, so if the wrapped stream throws, the destructor's flush does not
  // send the same bytes again.
  bufferPos_ = 0;
  return waiting > 0 ? stream_.Write(buffer_.get(), waiting) : 0;
}

int64_t TRBufferedStream::GetLogicalPosition() {
  int64_t pos = stream_.Seek(0, TSeekOrigin::Current);
  switch (mode_) {
    // With the wrapped stream at 4096 after a fill of 4096 and 100 bytes handed out, this gives
    // 4096 - 3996 = 100.
    case TRBufferMode::Reading: return pos - (bufferFill_ - bufferPos_);
    case TRBufferMode::Writing: return pos + bufferPos_;
    case TRBufferMode::Idle: break;
  }
  return pos;
}

int32_t TRBufferedStream::Read(void* buffer, int32_t count) {
  if (count < 0) RaiseRStreamError("TRBufferedStream.Read: Count が負です");
  if (mode_ != TRBufferMode::Reading) {
    SyncBuffer();
    mode_ = TRBufferMode::Reading;
    FillBuffer();
  }
  auto* out = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  // An empty fill means the end; later reads then answer 0 without asking the wrapped stream until
  // a sync leaves reading mode.
  while (bufferFill_ != 0) {
    int32_t n = std::min(count - done, bufferFill_ - bufferPos_);
    if (n > 0) std::memcpy(out + done, buffer_.get() + bufferPos_, static_cast<size_t>(n));
    bufferPos_ += n;
    done += n;
    if (done == count) break;
    FillBuffer();
  }
  return done;
}

int32_t TRBufferedStream::Write(const void* buffer, int32_t count) {
  if (count < 0) RaiseRStreamError("TRBufferedStream.Write: Count が負です");
  if (mode_ != TRBufferMode::Writing) {
    SyncBuffer();
    mode_ = TRBufferMode::Writing;
  }
  const auto* in = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  while (true) {
    int32_t n = std::min(count - done, bufferSize_ - bufferPos_);
    if (n > 0) std::memcpy(buffer_.get() + bufferPos_, in + done, static_cast<size_t>(n));
    bufferPos_ += n;
    done += n;
    if (done == count) break;
    // Reached only with a full buffer and bytes left over, so a write that exactly fills the
    // buffer stays waiting until the next call.
    if (FlushBuffer() < bufferSize_) break;
  }
  return done;
}

int64_t TRBufferedStream::SeekTo(int64_t target) {
  if (target == GetLogicalPosition()) return target;
  SyncBuffer();
  return stream_.Seek(target, TSeekOrigin::Beginning);
}

int64_t TRBufferedStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::Beginning: return SeekTo(offset);
    case TSeekOrigin::Current: return SeekTo(GetLogicalPosition() + offset);
    case TSeekOrigin::End:
      // Waiting bytes must be written first, or GetSize would miss those that extend the stream.
      SyncBuffer();
      return SeekTo(stream_.GetSize() + offset);
  }
  return SeekTo(0);
}

int32_t TRBufferedStream::Seek(int32_t offset, uint16_t origin) {
  // Words above 2 become a value no case of the switch matches, which leads to SeekTo(0).
  TSeekOrigin o = origin <= 2 ? static_cast<TSeekOrigin>(origin) : static_cast<TSeekOrigin>(-1);
  return static_cast<int32_t>(static_cast<uint32_t>(Seek(static_cast<int64_t>(offset), o)));
}

void TRBufferedStream::SetSize(int64_t newSize) {
  SyncBuffer();
  stream_.SetSize(newSize);
}

void TRBufferedStream::SetSize(int32_t newSize) { SetSize(static_cast<int64_t>(newSize)); }
