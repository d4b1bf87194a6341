/*
 * Builds small CUR and ANI files in memory and checks what ParseIconImage, ParseAniCursor and
 * LoadAniCursorFile make of them. The builders nest: Ani wraps the output of Cursor in icon
 * chunks, gathers those in a LIST chunk and puts the header and the optional rate and seq chunks
 * before it. Pixel values and hot spots are derived from position and frame index, so a mixed-up
 * row, column or frame shows as a wrong number.
 */
#include "platform/AniCursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Byte by byte: GCC 12 takes a four-byte range insert into an empty vector
// for an overflow in optimised builds.
void PutId(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}
// The size field counts the body without the pad byte: a body of 5 bytes is stored with size 5 and
// takes 6, which keeps the next chunk on an even offset.
Bytes Chunk(const char* id, const Bytes& body) {
  Bytes b;
  PutId(b, id);
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
  return b;
}

// A CUR file with one 4 x 2 image of Bits bits. Pixel (x, y) has the value
// (palette index for palette formats) x + 1 + 4y; the AND mask hides column 3.
Bytes Cursor(int bits, int hotX, int hotY, bool mask = true) {
  const int w = 4, h = 2;
  Bytes dib;
  Put32(dib, 40);
  Put32(dib, w);
  // The height covers the colour rows and the AND mask rows together, so 2 picture rows are stored
  // as 4. It stays doubled with mask = false, where the mask rows are then absent.
  Put32(dib, h * 2);
  Put16(dib, 1);
  Put16(dib, static_cast<uint32_t>(bits));
  for (int i = 0; i < 6; ++i) Put32(dib, 0);
  if (bits <= 8)
    for (uint32_t i = 0; i < (1u << bits); ++i) Put32(dib, i * 0x101010u);  // grey ramp, index i -> 0x10*i
  size_t pitch = ((w * bits + 31) / 32) * 4;
  for (int y = 0; y < h; ++y) {  // bottom-up
    Bytes row(pitch, 0);
    for (int x = 0; x < w; ++x) {
      // y counts stored rows, so y = 0 is the bottom row and gets 5 to 8, y = 1 gets 1 to 4.
      uint32_t v = static_cast<uint32_t>(x + 1 + (h - 1 - y) * 4);
      if (bits == 32) {
        row[x * 4] = static_cast<uint8_t>(v), row[x * 4 + 1] = 0, row[x * 4 + 2] = 0, row[x * 4 + 3] = 0;
      } else if (bits == 24) {
        row[x * 3] = static_cast<uint8_t>(v);
      } else {
        size_t bit = static_cast<size_t>(x) * bits;
        v &= (1u << bits) - 1;
        // The leftmost pixel takes the high bits: at 4 bits x = 1 starts at bit 4 and is shifted
        // by 8 - 4 - 4 = 0 into the low half of byte 0.
        row[bit / 8] |= static_cast<uint8_t>(v << (8 - bits - bit % 8));
      }
    }
    dib.insert(dib.end(), row.begin(), row.end());
  }
  if (mask)
    for (int y = 0; y < h; ++y) {
      Bytes row(4, 0);
      row[0] = 0x10;  // column 3 transparent
      dib.insert(dib.end(), row.begin(), row.end());
    }
  Bytes cur;
  // A directory header of 6 bytes (type 2 is a cursor, one image), then an entry of 16, so the
  // image starts at 22.
  Put16(cur, 0);
  Put16(cur, 2);
  Put16(cur, 1);
  cur.push_back(w);
  cur.push_back(h);
  cur.push_back(0);
  cur.push_back(0);
  Put16(cur, static_cast<uint32_t>(hotX));
  Put16(cur, static_cast<uint32_t>(hotY));
  Put32(cur, static_cast<uint32_t>(dib.size()));
  Put32(cur, 22);
  cur.insert(cur.end(), dib.begin(), dib.end());
  return cur;
}

// The defaults describe a file that parses. Flag bit 0 says that the frames are icons, bit 1 that
// a seq chunk is present, so tests that fill seq set flags to 3.
struct TAniSpec {
  uint32_t frames = 2;
  uint32_t steps = 0;
  uint32_t displayRate = 10;
  uint32_t flags = 1;
  std::vector<uint32_t> rates;
  std::vector<uint32_t> seq;
  int icons = -1;  // icon chunks written; -1: as many as frames
};

Bytes Ani(const TAniSpec& s) {
  Bytes anih;
  Put32(anih, 36);
  Put32(anih, s.frames);
  Put32(anih, s.steps);
  for (int i = 0; i < 4; ++i) Put32(anih, 0);
  Put32(anih, s.displayRate);
  Put32(anih, s.flags);
  Bytes body;
  PutId(body, "ACON");
  auto a = Chunk("anih", anih);
  body.insert(body.end(), a.begin(), a.end());
  if (!s.rates.empty()) {
    Bytes r;
    for (auto v : s.rates) Put32(r, v);
    auto c = Chunk("rate", r);
    body.insert(body.end(), c.begin(), c.end());
  }
  if (!s.seq.empty()) {
    Bytes r;
    for (auto v : s.seq) Put32(r, v);
    auto c = Chunk("seq ", r);
    body.insert(body.end(), c.begin(), c.end());
  }
  Bytes fram;
  PutId(fram, "fram");
  int icons = s.icons < 0 ? static_cast<int>(s.frames) : s.icons;
  for (int i = 0; i < icons; ++i) {
    // The frame index becomes the x of the hot spot, which lets a test tell the frames apart after
    // parsing.
    auto c = Chunk("icon", Cursor(8, i, 1));
    fram.insert(fram.end(), c.begin(), c.end());
  }
  auto l = Chunk("LIST", fram);
  body.insert(body.end(), l.begin(), l.end());
  Bytes file;
  PutId(file, "RIFF");
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST(AniCursor, IconDepthsDecodeWithMaskAndHotSpot) {
  for (int bits : {1, 4, 8, 24, 32}) {
    Bytes cur = Cursor(bits, 2, 1);
    TCursorImage image;
    std::string error;
    ASSERT_TRUE(ParseIconImage(cur.data(), cur.size(), image, &error)) << bits << ": " << error;
    EXPECT_EQ(image.Width, 4);
    EXPECT_EQ(image.Height, 2);
    EXPECT_EQ(image.HotX, 2);
    EXPECT_EQ(image.HotY, 1);
    ASSERT_EQ(image.Pixels.size(), 8u);
    // Pixel (x, y) was written as x + 1 + 4y; the file stores rows bottom-up.
    uint32_t v = 1;
    uint32_t expected;
    if (bits == 32 || bits == 24) expected = 0xFF000000u | v;
    else {
      uint32_t index = v & ((1u << bits) - 1);
      expected = 0xFF000000u | (index * 0x101010u);
    }
    EXPECT_EQ(image.Pixels[0], expected) << bits;
    EXPECT_EQ(image.Pixels[3], 0u) << bits << ": the AND mask hides column 3";
  }
}

TEST(AniCursor, AlphaChannelWinsOverMask) {
  Bytes cur = Cursor(32, 0, 0);
  // Give the first stored pixel (bottom-left) an alpha of 0x80.
  cur[22 + 40 + 3] = 0x80;
  TCursorImage image;
  ASSERT_TRUE(ParseIconImage(cur.data(), cur.size(), image));
  // The first stored row is the lower one, so its first pixel is index 4 in the top-down result,
  // with value 0 + 1 + 4 = 5.
  EXPECT_EQ(image.Pixels[4], 0x80000000u | 5u);
  EXPECT_EQ(image.Pixels[7] >> 24, 0u) << "alpha 0 elsewhere, the mask is not used";
}

TEST(AniCursor, SequenceRatesAndTiming) {
  TAniSpec s;
  s.frames = 2;
  s.steps = 3;
  s.flags = 3;
  s.seq = {1, 0, 1};
  s.rates = {6, 0, 12};  // 100 ms, (0 -> 1 jiffy), 200 ms
  Bytes file = Ani(s);
  TAniCursor cursor;
  std::string error;
  ASSERT_TRUE(ParseAniCursor(file.data(), file.size(), cursor, &error)) << error;
  ASSERT_EQ(cursor.Frames.size(), 2u);
  EXPECT_EQ(cursor.Frames[1].HotX, 1);
  EXPECT_EQ(cursor.Sequence, (std::vector<uint32_t>{1, 0, 1}));
  EXPECT_EQ(cursor.Rates, (std::vector<uint32_t>{6, 1, 12}));
  // A jiffy is 1/60 second. The steps last 6, 1 and 12 jiffies and end at 100, 116.7 and 316.7 ms,
  // so 117 is already in step 2 and 317 has wrapped round to step 0.
  struct {
    uint64_t ms;
    size_t step;
  } timing[] = {{0, 0}, {99, 0}, {100, 1}, {117, 2}, {316, 2}, {317, 0}, {317 + 100, 1}};
  for (auto t : timing) EXPECT_EQ(cursor.StepAt(t.ms), t.step) << t.ms;

  TAniSpec plain;  // no seq, no rate: frames in order at the display rate
  plain.frames = 3;
  // The same cursor object is parsed into again, so the earlier sequence and rates have to be
  // replaced, not extended.
  file = Ani(plain);
  ASSERT_TRUE(ParseAniCursor(file.data(), file.size(), cursor, &error)) << error;
  EXPECT_EQ(cursor.Sequence, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(cursor.Rates, (std::vector<uint32_t>{10, 10, 10}));
}

TEST(AniCursor, DamagedFilesAreRefusedWhole) {
  auto refused = [](const Bytes& b, const char* why) {
    TAniCursor cursor;
    // One frame is put in first, so a refusal passes the check below only if the parser also
    // empties its output.
    cursor.Frames.resize(1);
    EXPECT_FALSE(ParseAniCursor(b.data(), b.size(), cursor)) << why;
    EXPECT_TRUE(cursor.Empty()) << why;
  };
  TAniSpec s;
  s.flags = 3;
  s.steps = 2;
  s.seq = {0, 2};
  refused(Ani(s), "seq names a missing frame");
  s = TAniSpec{};
  s.icons = 1;
  refused(Ani(s), "fewer icons than frames");
  s = TAniSpec{};
  s.flags = 0;
  refused(Ani(s), "raw frames");
  s = TAniSpec{};
  s.steps = 2;
  // Two steps need 8 bytes of rates; this chunk has 4.
  s.rates = {5};
  s.flags = 1;
  refused(Ani(s), "rate chunk too short");
  s = TAniSpec{};
  s.frames = AniMaxFrames + 1;
  s.icons = 0;
  refused(Ani(s), "absurd frame count");

  Bytes good = Ani(TAniSpec{});
  // The sizes in the RIFF and LIST headers still claim the 7 bytes cut off.
  refused(Bytes(good.begin(), good.begin() + static_cast<long>(good.size()) - 7), "truncated");
  Bytes notAni = good;
  std::memcpy(notAni.data() + 8, "AVI ", 4);
  refused(notAni, "not ACON");
  refused(Bytes{}, "empty");

  Bytes cur = Cursor(8, 0, 0, false);
  TCursorImage image;
  EXPECT_FALSE(ParseIconImage(cur.data(), cur.size(), image)) << "an 8-bit frame needs its mask";
  cur = Cursor(8, 0, 0);
  // After 22 bytes of directory, the header size and the width comes the low byte of the height.
  // It goes from 4 to 255, more rows than the data holds.
  cur[22 + 8] = 0xFF;  // height 0x...FF: absurd
  EXPECT_FALSE(ParseIconImage(cur.data(), cur.size(), image));
}

TEST(AniCursor, MissingFileLoadsNothing) {
  TAniCursor cursor;
  std::string error;
  EXPECT_FALSE(LoadAniCursorFile("/nonexistent/hand.ani", cursor, &error));
  EXPECT_TRUE(cursor.Empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
