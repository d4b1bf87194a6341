/*
 * Moves bytes through zlib in both directions, as stream adapters working in 64 KiB chunks or as
 * whole-buffer calls. Reading fetches a chunk from the source only when zlib has used up the last
 * one, so leftover input is kept between Read calls until the zlib stream ends. Writing passes
 * deflate's output on as it appears, but zlib holds some back, so the destination is complete only
 * after Finish has run.
 */
#include "platform/ZStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kChunk = 1 << 16;
const char kDamaged[] = "圧縮データが壊れています";
const char kTruncated[] = "圧縮データが途中で終わっています";
}  // namespace

// Lives on the heap at a fixed address, because zlib's internal state points back to its z_stream.
// The zeroed fields select zlib's default allocator and an empty input.
struct TZDecompressionStream::State {
  z_stream s{};
};

TZDecompressionStream::TZDecompressionStream(TStream& source) : z_(std::make_unique<State>()), source_(source), in_(kChunk) {
  if (inflateInit(&z_->s) != Z_OK) throw EZDecompressionError(kDamaged);
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&z_->s); }

int32_t TZDecompressionStream::Read(void* buffer, int32_t count) {
  if (count <= 0 || finished_ || truncated_) return 0;
  z_stream& s = z_->s;
  s.next_out = static_cast<Bytef*>(buffer);
  s.avail_out = static_cast<uInt>(count);
  while (s.avail_out > 0) {
    if (s.avail_in == 0) {
      int32_t n = source_.Read(in_.data(), static_cast<int32_t>(in_.size()));
      if (n <= 0) {
        truncated_ = true;
        break;
      }
      s.next_in = in_.data();
      s.avail_in = static_cast<uInt>(n);
    }
    int r = inflate(&s, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      finished_ = true;
      // Hand the unread bytes back so the source sits right behind the data.
      if (s.avail_in > 0) source_.Seek(-static_cast<int64_t>(s.avail_in), TSeekOrigin::Current);
      s.avail_in = 0;
      break;
    }
    // Z_BUF_ERROR only means no progress was possible; with the input used up, the next pass
    // fetches more.
    if (r == Z_BUF_ERROR && s.avail_in == 0) continue;
    if (r != Z_OK) throw EZDecompressionError(kDamaged);
  }
  int32_t done = count - static_cast<int32_t>(s.avail_out);
  position_ += done;
  return done;
}

int32_t TZDecompressionStream::Write(const void*, int32_t) { throw EZDecompressionError("展開ストリームには書き込めません"); }

int64_t TZDecompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  // An origin other than Beginning or Current becomes -1, which lies below every position and is
  // refused with the backward seeks.
  int64_t target = origin == TSeekOrigin::Beginning ? offset : origin == TSeekOrigin::Current ? position_ + offset : -1;
  if (target < position_) throw EZDecompressionError("展開ストリームのシークはできません");
  uint8_t drop[4096];
  while (position_ < target) {
    // A skip of 10000 bytes reads 4096, 4096 and 1808.
    int32_t want = static_cast<int32_t>(std::min<int64_t>(target - position_, sizeof drop));
    if (Read(drop, want) != want) throw EZDecompressionError(kTruncated);
  }
  return position_;
}

int64_t TZDecompressionStream::GetSize() { throw EZDecompressionError("展開ストリームのサイズは分かりません"); }

struct TZCompressionStream::State {
  z_stream s{};
};

TZCompressionStream::TZCompressionStream(TStream& dest, int level) : z_(std::make_unique<State>()), dest_(dest), out_(kChunk) {
  if (deflateInit(&z_->s, level) != Z_OK) throw EZCompressionError("圧縮を始められません");
}

TZCompressionStream::~TZCompressionStream() {
  try {
    Finish();
  } catch (...) {
    // Destruction must not throw; a caller that cares calls Finish itself.
  }
  deflateEnd(&z_->s);
}

int32_t TZCompressionStream::Read(void*, int32_t) { throw EZCompressionError("圧縮ストリームからは読めません"); }

int32_t TZCompressionStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  if (finished_) throw EZCompressionError("圧縮ストリームは終わっています");
  z_stream& s = z_->s;
  s.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
  s.avail_in = static_cast<uInt>(count);
  // Ends when the input is used up, even if deflate still holds output; the next Write or Finish
  // collects it.
  while (s.avail_in > 0) {
    s.next_out = out_.data();
    s.avail_out = static_cast<uInt>(out_.size());
    if (deflate(&s, Z_NO_FLUSH) == Z_STREAM_ERROR) throw EZCompressionError("圧縮エラー");
    dest_.WriteBuffer(out_.data(), static_cast<int64_t>(out_.size() - s.avail_out));
  }
  written_ += count;
  return count;
}

int64_t TZCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin != TSeekOrigin::Beginning) return written_;
  if (origin == TSeekOrigin::Beginning && offset == written_) return written_;
  throw EZCompressionError("圧縮ストリームのシークはできません");
}

void TZCompressionStream::Finish() {
  if (finished_) return;
  // Set before the work, so that after a failure here the destructor does not try a second time.
  finished_ = true;
  z_stream& s = z_->s;
  s.next_in = nullptr;
  s.avail_in = 0;
  int r;
  // Z_FINISH fills the buffer again and again until the trailer is out, so one call is not enough
  // for a large remainder.
  do {
    s.next_out = out_.data();
    s.avail_out = static_cast<uInt>(out_.size());
    r = deflate(&s, Z_FINISH);
    if (r == Z_STREAM_ERROR) throw EZCompressionError("圧縮エラー");
    dest_.WriteBuffer(out_.data(), static_cast<int64_t>(out_.size() - s.avail_out));
  } while (r != Z_STREAM_END);
}

std::vector<uint8_t> ZCompress(const void* data, size_t size, int level) {
  // The worst-case size goes in as the capacity; compress2 replaces it with the real length.
  uLongf bound = compressBound(static_cast<uLong>(size));
  std::vector<uint8_t> out(bound);
  if (compress2(out.data(), &bound, static_cast<const Bytef*>(data), static_cast<uLong>(size), level) != Z_OK)
    throw EZCompressionError("圧縮エラー");
  out.resize(bound);
  return out;
}

std::vector<uint8_t> ZDecompress(const void* data, size_t size, size_t maxSize) {
  z_stream s{};
  if (inflateInit(&s) != Z_OK) throw EZDecompressionError(kDamaged);
  std::vector<uint8_t> out;
  // A first guess: 500 bytes of input give 4096, 10000 give 40000, capped by maxSize. The loop
  // doubles it when full.
  out.resize(std::min<size_t>(maxSize, std::max<size_t>(size * 4, 4096)));
  s.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  s.avail_in = static_cast<uInt>(size);
  size_t produced = 0;
  int r = Z_OK;
  while (true) {
    if (produced == out.size()) {
      if (out.size() >= maxSize) {
        inflateEnd(&s);
        throw EZDecompressionError("展開後のデータが大きすぎます");
      }
      out.resize(std::min(maxSize, out.size() * 2));
    }
    s.next_out = out.data() + produced;
    s.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - produced, 1u << 30));
    uInt before = s.avail_out;
    r = inflate(&s, Z_NO_FLUSH);
    produced += before - s.avail_out;
    if (r == Z_STREAM_END) break;
    // With input left, Z_BUF_ERROR is no failure and the loop goes on; without any, the end of the
    // stream can never come.
    if (r == Z_BUF_ERROR && s.avail_in == 0) {
      inflateEnd(&s);
      throw EZDecompressionError(kTruncated);
    }
    if (r != Z_OK && r != Z_BUF_ERROR) {
      inflateEnd(&s);
      throw EZDecompressionError(kDamaged);
    }
  }
  inflateEnd(&s);
  out.resize(produced);
  return out;
}
