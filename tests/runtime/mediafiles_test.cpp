#include <gtest/gtest.h>

#include "platform/ZStream.h"
#include "runtime/RBitmap.h"
#include "runtime/RMediaFiles.h"
#include "runtime/media_files.h"

using namespace media_test;

TEST(MediaFiles, RawWaveHeaderAndLimits) {
  std::vector<uint8_t> pcm = {1, 2, 3, 4, 5, 6};
  std::vector<uint8_t> bytes = RwdBytes(2, 44100, 16, pcm);
  bytes.push_back(0xEE);  // trailing bytes are not read
  TMemoryStream s(bytes);
  TRRawWave w = ReadRawWave(s, static_cast<int64_t>(bytes.size()), "t.rwd");
  EXPECT_EQ(w.Rate, 44100u);
  EXPECT_EQ(w.Bits, 16u);
  EXPECT_TRUE(w.Stereo);
  EXPECT_EQ(w.Data, pcm);
  // A channel count other than 2 is mono.
  std::vector<uint8_t> exact = RwdBytes(1, 8000, 8, pcm);
  TMemoryStream se(exact);
  EXPECT_EQ(ReadRawWave(se, static_cast<int64_t>(exact.size()), "t.rwd").Data, pcm);
  std::vector<uint8_t> three = RwdBytes(3, 8000, 8, pcm);
  TMemoryStream s3(three);
  EXPECT_FALSE(ReadRawWave(s3, static_cast<int64_t>(three.size()), "t.rwd").Stereo);
  // The data length is checked against the bytes the stream holds, not trusted.
  std::vector<uint8_t> lying = RwdBytes(1, 8000, 8, pcm, 7);
  TMemoryStream sl(lying);
  try {
    ReadRawWave(sl, static_cast<int64_t>(lying.size()), "t.rwd");
    FAIL() << "no error";
  } catch (const ERawWaveError& e) {
    EXPECT_NE(std::string(e.what()).find("t.rwd"), std::string::npos);
  }
}

TEST(MediaFiles, PackedPicture) {
  std::vector<uint8_t> bmp = BmpBytes(5, 3, Solid(RGBToColor(200, 100, 50)));
  std::vector<uint8_t> packed = ZCompress(bmp.data(), bmp.size());
  TRBitmap pic;
  ReadRidPicture(packed.data(), packed.size(), pic);
  EXPECT_EQ(pic.Width(), 5);
  EXPECT_EQ(pic.PixelColor(4, 2), RGBToColor(200, 100, 50));
  // Packed garbage is no picture; the picture stays as it was.
  std::vector<uint8_t> junk = ZCompress("not a bmp", 9);
  EXPECT_THROW(ReadRidPicture(junk.data(), junk.size(), pic), EInvalidGraphic);
  EXPECT_EQ(pic.Width(), 5);
  EXPECT_THROW(ReadRidPicture(bmp.data(), bmp.size(), pic), EZDecompressionError);
}
