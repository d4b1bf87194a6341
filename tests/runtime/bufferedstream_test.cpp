/*
 * Drives the buffered stream over small memory streams whose bytes equal their offsets, so a wrong
 * position shows up as a wrong value. Two positions matter throughout: the logical one the caller
 * sees, and that of the wrapped stream, which runs ahead after a fill and lags behind while
 * written bytes wait. A probe stream counts the calls that get through and can cut writes short,
 * and another stands in for sizes beyond 32 bits. The last test compares long random runs with a
 * bare stream doing the same work.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "runtime/RBufferedStream.h"

namespace {

// Byte i holds i modulo 256. The sizes used here stay at 200 or less, so no value occurs twice and
// a byte read back tells its offset.
std::vector<uint8_t> Bytes(size_t n) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), uint8_t{0});
  return v;
}

// A memory stream that counts the calls reaching it and may take fewer bytes
// per write than offered.
class TProbeStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  int reads = 0;
  int writes = 0;
  // The default can't cut anything short, because no int32_t count exceeds it.
  int32_t writeLimit = INT32_MAX;
  int32_t Read(void* buffer, int32_t count) override {
    ++reads;
    return TMemoryStream::Read(buffer, count);
  }
  int32_t Write(const void* buffer, int32_t count) override {
    ++writes;
    return TMemoryStream::Write(buffer, std::min(count, writeLimit));
  }
};

// Positions only, beyond 4 GiB, no storage.
class THugeStream : public TStream {
 public:
  int64_t pos = 0;
  // The low 32 bits are 0x10, so a result cut to 32 bits is easy to tell from the full one.
  int64_t size = (int64_t{1} << 32) + 0x10;
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t count) override { return count; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    // An origin that is neither Beginning nor Current counts from the end here. Nothing is
    // clamped, and the new position is kept for the next relative seek.
    pos = (origin == TSeekOrigin::Beginning ? 0 : origin == TSeekOrigin::Current ? pos : size) + offset;
    return pos;
  }
};

}  // namespace

// The constructor has to raise for zero as well as for negative sizes. FAIL returns from the test
// at once, so a size that is accepted ends the loop.
TEST(BufferedStream, BadArgumentsRaiseWithTheirMessages) {
  TMemoryStream m(Bytes(10));
  for (int32_t size : {0, -1, INT32_MIN}) {
    try {
      TRBufferedStream b(m, size);
      FAIL() << "buffer size " << size << " accepted";
    } catch (const ERStreamError& e) {
      EXPECT_STREQ(e.what(), "TRBufferedStream.Create: バッファサイズが不正です");
    }
  }
  TRBufferedStream b(m, 4);
  uint8_t x[4];
  try {
    b.Read(x, -1);
    FAIL();
  } catch (const ERStreamError& e) {
    EXPECT_STREQ(e.what(), "TRBufferedStream.Read: Count が負です");
  }
  try {
    b.Write(x, -1);
    FAIL();
  } catch (const ERStreamError& e) {
    EXPECT_STREQ(e.what(), "TRBufferedStream.Write: Count が負です");
  }
  EXPECT_THROW(RaiseRStreamError("x"), ERStreamError);
}

// Even a read of nothing, with a null target, triggers one fill of 16 bytes. The logical position
// is the wrapped position minus the fill plus the buffer position: 16 - 16 + 0 = 0.
TEST(BufferedStream, ZeroReadOnIdleStreamFillsTheBuffer) {
  TProbeStream m(Bytes(100));
  TRBufferedStream b(m, 16);
  EXPECT_EQ(b.Mode(), TRBufferMode::Idle);
  EXPECT_EQ(b.Read(nullptr, 0), 0);
  EXPECT_EQ(b.Mode(), TRBufferMode::Reading);
  EXPECT_EQ(b.BufferFill(), 16);
  EXPECT_EQ(b.BufferPos(), 0);
  EXPECT_EQ(m.GetPosition(), 16);
  EXPECT_EQ(b.GetPosition(), 0);
  EXPECT_EQ(m.reads, 1);
}

TEST(BufferedStream, SmallReadsShareOneFillAndCrossBufferEnds) {
  TProbeStream m(Bytes(20));
  TRBufferedStream b(m, 8);
  uint8_t out[16] = {};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(b.Read(out, 2), 2);
    EXPECT_EQ(out[0], 2 * i);
    EXPECT_EQ(out[1], 2 * i + 1);
  }
  // Four reads of 2 use up the first fill of 8 exactly. The count is still 1, so the next fill
  // waits until more bytes are asked for.
  EXPECT_EQ(m.reads, 1);
  ASSERT_EQ(b.Read(out, 10), 10);  // the rest of fill 2 and part of fill 3
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], 8 + i);
  // Fill 2 gave bytes 8 to 15. Fill 3 found only 16 to 19 and gave 16 and 17, which leaves two
  // bytes for the next read.
  EXPECT_EQ(m.reads, 3);
  EXPECT_EQ(b.GetPosition(), 18);
  EXPECT_EQ(b.Read(out, 10), 2);  // the end: only what was there
  EXPECT_EQ(out[0], 18);
  EXPECT_EQ(out[1], 19);
  EXPECT_EQ(b.Read(out, 10), 0);
  EXPECT_EQ(b.GetPosition(), 20);
}

// The fill took the wrapped stream to 32 while the caller had read only 10 bytes. Without the move
// back, the four bytes would land at 32 instead of 10. The inner scope is there so that the
// destructor flushes them before the final comparison.
TEST(BufferedStream, WriteAfterReadLandsAtTheLogicalPosition) {
  TMemoryStream m(Bytes(40));
  {
    TRBufferedStream b(m, 32);
    uint8_t in[10];
    ASSERT_EQ(b.Read(in, 10), 10);
    EXPECT_EQ(m.GetPosition(), 32);
    const uint8_t w[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    ASSERT_EQ(b.Write(w, 4), 4);
    EXPECT_EQ(m.GetPosition(), 10);  // moved back before buffering
    EXPECT_EQ(b.Mode(), TRBufferMode::Writing);
    EXPECT_EQ(b.BufferPos(), 4);
    EXPECT_EQ(m.Bytes()[10], 10);  // still waiting
    EXPECT_EQ(b.GetPosition(), 14);
  }
  auto expect = Bytes(40);
  for (int i = 0; i < 4; ++i) expect[10 + i] = static_cast<uint8_t>(0xA0 + i);
  EXPECT_EQ(m.Bytes(), expect);
  EXPECT_EQ(m.GetPosition(), 14);
}

// A full buffer goes out when another byte needs its room, not when it becomes full. Ten bytes
// through a buffer of 4 make two flushes and leave 2 waiting. Two more fill it to 4 and still
// nothing is written until FlushBuffer, which returns the bytes it wrote.
TEST(BufferedStream, WritesFlushOnlyFullBuffersAndKeepAnExactFill) {
  TProbeStream m;
  TRBufferedStream b(m, 4);
  auto data = Bytes(10);
  ASSERT_EQ(b.Write(data.data(), 10), 10);
  EXPECT_EQ(m.Bytes(), Bytes(8));
  EXPECT_EQ(b.BufferPos(), 2);
  ASSERT_EQ(b.Write(data.data() + 10 - 2, 2), 2);  // fills the buffer exactly: stays waiting
  EXPECT_EQ(m.GetSize(), 8);
  EXPECT_EQ(b.BufferPos(), 4);
  EXPECT_EQ(b.FlushBuffer(), 4);
  EXPECT_EQ(m.GetSize(), 12);
  EXPECT_EQ(b.FlushBuffer(), 0);
  EXPECT_EQ(b.Mode(), TRBufferMode::Writing);
}

TEST(BufferedStream, SeekToTheLogicalPositionKeepsTheBuffer) {
  TProbeStream m(Bytes(100));
  TRBufferedStream b(m, 16);
  uint8_t in[5];
  b.Read(in, 5);
  EXPECT_EQ(b.Seek(5, TSeekOrigin::Beginning), 5);
  EXPECT_EQ(b.Seek(0, TSeekOrigin::Current), 5);
  // The short form takes the origin as a number: 0 is the beginning, 1 the current position and 2
  // the end.
  EXPECT_EQ(b.Seek(int32_t{5}, uint16_t{0}), 5);
  EXPECT_EQ(b.Mode(), TRBufferMode::Reading);
  EXPECT_EQ(b.BufferPos(), 5);
  EXPECT_EQ(m.GetPosition(), 16);
  b.Read(in, 5);
  // The second read of 5 came from the same fill, so the three seeks before it discarded nothing.
  EXPECT_EQ(m.reads, 1);
  EXPECT_EQ(in[0], 5);

  // Another position syncs back to idle.
  EXPECT_EQ(b.Seek(3, TSeekOrigin::Current), 13);
  EXPECT_EQ(b.Mode(), TRBufferMode::Idle);
  EXPECT_EQ(m.GetPosition(), 13);
  b.Read(in, 1);
  EXPECT_EQ(in[0], 13);

  // While writing the same holds: nothing is flushed by a seek to here.
  uint8_t w[3] = {1, 2, 3};
  b.Write(w, 3);
  // The read of one byte ended at 14 and three bytes wait behind it, so 17 is the logical position
  // and the seek changes nothing.
  EXPECT_EQ(b.Seek(17, TSeekOrigin::Beginning), 17);
  EXPECT_EQ(b.Mode(), TRBufferMode::Writing);
  EXPECT_EQ(m.writes, 0);
  EXPECT_EQ(b.Seek(0, TSeekOrigin::Beginning), 0);
  EXPECT_EQ(m.writes, 1);
  EXPECT_EQ(m.Bytes()[14], 1);
  EXPECT_EQ(m.Bytes()[16], 3);
}

TEST(BufferedStream, SeekFromTheEndInBothForms) {
  TMemoryStream m(Bytes(100));
  TRBufferedStream b(m, 8);
  uint8_t in[3];
  b.Read(in, 3);
  EXPECT_EQ(b.Seek(-4, TSeekOrigin::End), 96);
  b.Read(in, 3);
  EXPECT_EQ(b.Seek(int32_t{-4}, uint16_t{2}), 96);
  EXPECT_EQ(b.Read(in, 3), 3);
  EXPECT_EQ(in[0], 96);

  // Waiting bytes count in the size.
  b.Seek(0, TSeekOrigin::End);
  uint8_t w[6] = {};
  b.Write(w, 6);
  EXPECT_EQ(m.GetSize(), 100);
  // The wrapped stream holds 100 bytes and 6 are waiting, so the end is at 106.
  EXPECT_EQ(b.Seek(0, TSeekOrigin::End), 106);
  EXPECT_EQ(b.Write(w, 6), 6);
  EXPECT_EQ(b.GetSize(), 112);
  EXPECT_EQ(b.GetPosition(), 112);
  // By now both writes have reached the wrapped stream: 100 + 6 + 6.
  EXPECT_EQ(m.GetSize(), 112);
}

TEST(BufferedStream, UnknownOriginSeeksToZeroAndTheShortFormTruncates) {
  TMemoryStream m(Bytes(50));
  TRBufferedStream b(m, 8);
  b.Seek(20, TSeekOrigin::Beginning);
  // Seeking to 20 first makes the result meaningful: a return of 0 must come from the move, not
  // from a stream that was already at its start.
  EXPECT_EQ(b.Seek(int32_t{7}, uint16_t{5}), 0);
  EXPECT_EQ(b.GetPosition(), 0);
  b.Seek(20, TSeekOrigin::Beginning);
  EXPECT_EQ(b.Seek(7, static_cast<TSeekOrigin>(9)), 0);

  THugeStream h;
  TRBufferedStream hb(h, 8);
  EXPECT_EQ(hb.Seek(int64_t{0}, TSeekOrigin::End), (int64_t{1} << 32) + 0x10);
  // The true position is 2^32, whose low 32 bits are 0. The next step goes to 2^32 + 0x20 and
  // returns 0x20, while GetPosition still gives the full value.
  EXPECT_EQ(hb.Seek(int32_t{-0x10}, uint16_t{2}), 0);
  EXPECT_EQ(hb.Seek(int32_t{0x20}, uint16_t{1}), 0x20);
  EXPECT_EQ(hb.GetPosition(), (int64_t{1} << 32) + 0x20);
}

// The waiting bytes have to go out before the size changes. In the other order the five bytes
// would be written after the cut, and the stream would end up with 5 bytes instead of 3.
TEST(BufferedStream, SetSizeFlushesFirstInBothForms) {
  TMemoryStream m;
  TRBufferedStream b(m, 16);
  uint8_t w[5] = {9, 8, 7, 6, 5};
  b.Write(w, 5);
  b.SetSize(int64_t{3});
  EXPECT_EQ(b.Mode(), TRBufferMode::Idle);
  EXPECT_EQ(m.Bytes(), (std::vector<uint8_t>{9, 8, 7}));
  b.Write(w, 2);
  b.SetSize(int32_t{1});
  EXPECT_EQ(m.Bytes(), (std::vector<uint8_t>{9}));
}

// Destruction does not move the wrapped stream back to the logical position 3, so code that goes
// on using it continues at 32.
TEST(BufferedStream, DestroyAfterReadingLeavesTheStreamAtTheFillEnd) {
  TMemoryStream m(Bytes(100));
  {
    TRBufferedStream b(m, 32);
    uint8_t in[3];
    b.Read(in, 3);
  }
  EXPECT_EQ(m.GetPosition(), 32);
  EXPECT_EQ(m.Bytes(), Bytes(100));
}

TEST(BufferedStream, AShortWrappedWriteIsReported) {
  TProbeStream m;
  m.writeLimit = 3;
  TRBufferedStream b(m, 4);
  auto data = Bytes(10);
  // The first flush takes 3 of 4: the write stops with what it buffered.
  EXPECT_EQ(b.Write(data.data(), 10), 4);
  EXPECT_EQ(m.writes, 1);
  // WriteBuffer turns a short count into an exception, where Write merely returns it.
  EXPECT_THROW(b.WriteBuffer(data.data(), 10), EWriteError);
  // Waiting bytes that the wrapped stream refuses at a sync are an error too.
  TProbeStream m2;
  m2.writeLimit = 1;
  TRBufferedStream b2(m2, 8);
  b2.Write(data.data(), 3);
  // Seeking away from position 3 has to write the three waiting bytes, and only one is taken. The
  // mode is Idle even though the seek raised.
  EXPECT_THROW(b2.Seek(0, TSeekOrigin::Beginning), EWriteError);
  EXPECT_EQ(b2.Mode(), TRBufferMode::Idle);
}

// Random reads, writes and seeks through the buffer give the same bytes and
// positions as the same operations on the bare stream.
TEST(BufferedStream, MatchesTheBareStreamOverRandomOperations) {
  // The fixed seed gives the same operations on every run, so a reported step number can be
  // reproduced.
  std::mt19937 rng(12345);
  // Sizes 1, 3 and 7 make single operations of up to 19 bytes cross buffer ends, while 64 lets
  // several operations share one buffer.
  for (int32_t bufSize : {1, 3, 7, 64}) {
    TMemoryStream plain(Bytes(200));
    TMemoryStream wrapped(Bytes(200));
    {
      TRBufferedStream b(wrapped, bufSize);
      for (int step = 0; step < 400; ++step) {
        int op = static_cast<int>(rng() % 5);
        int32_t n = static_cast<int32_t>(rng() % 20);
        // Both targets start as zeros and are compared over all 20 bytes, so writing past the
        // count returned would show too.
        std::vector<uint8_t> x(20), y(20);
        if (op <= 1) {
          int32_t r1 = plain.Read(x.data(), n);
          int32_t r2 = b.Read(y.data(), n);
          ASSERT_EQ(r1, r2) << "step " << step;
          ASSERT_EQ(x, y) << "step " << step;
        } else if (op <= 3) {
          for (auto& c : x) c = static_cast<uint8_t>(rng());
          ASSERT_EQ(plain.Write(x.data(), n), b.Write(x.data(), n));
        } else {
          auto origin = static_cast<TSeekOrigin>(rng() % 3);
          // Offsets from the beginning reach 219, past the initial 200 bytes. The other origins
          // move by -20 to 19.
          int64_t off = origin == TSeekOrigin::Beginning ? rng() % 220 : static_cast<int64_t>(rng() % 40) - 20;
          int64_t p1 = plain.Seek(off, origin);
          ASSERT_EQ(p1, b.Seek(off, origin)) << "step " << step;
        }
        ASSERT_EQ(plain.GetPosition(), b.GetPosition()) << "step " << step;
      }
    }
    EXPECT_EQ(plain.Bytes(), wrapped.Bytes()) << "buffer " << bufSize;
  }
}
