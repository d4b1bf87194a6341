/*
 * Covers the stream and text helpers: zlib data inside a larger stream, damaged data, conversion
 * between CP932 and UTF-8, and paths written with backslashes. The tests are independent of each
 * other; only the last one touches the disk.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Encoding.h"
#include "platform/Path.h"
#include "platform/Stream.h"
#include "platform/ZStream.h"

TEST(ZStream, DecompressionLeavesSourceBehindTheData) {
  std::string text(5000, 'a');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i * 7) % 26);
  auto packed = ZCompress(text.data(), text.size());
  TMemoryStream src;
  src.WriteBuffer("HEAD", 4);
  src.WriteBuffer(packed.data(), static_cast<int64_t>(packed.size()));
  src.WriteBuffer("TAIL", 4);
  src.SetPosition(4);
  TZDecompressionStream z(src);
  // Ten bytes more than the text, so one Read runs into the end of the compressed data and returns
  // the short count 5000.
  std::string out(text.size() + 10, '\0');
  int32_t n = z.Read(out.data(), static_cast<int32_t>(out.size()));
  ASSERT_EQ(n, static_cast<int32_t>(text.size()));
  out.resize(static_cast<size_t>(n));
  EXPECT_EQ(out, text);
  EXPECT_TRUE(z.Finished());
  // The source must stand on the T of TAIL, so that a caller can go on reading what follows the
  // compressed part.
  EXPECT_EQ(src.GetPosition(), static_cast<int64_t>(4 + packed.size()));
}

TEST(ZStream, DamagedAndTruncatedDataRaise) {
  std::string text(1000, 'x');
  auto packed = ZCompress(text.data(), text.size());
  auto cut = packed;
  cut.resize(cut.size() / 2);
  EXPECT_THROW(ZDecompress(cut.data(), cut.size()), EZDecompressionError);
  auto bad = packed;
  // The first byte of zlib data names the compression method; zero is not a valid one.
  bad[0] = 0x00;
  EXPECT_THROW(ZDecompress(bad.data(), bad.size()), EZDecompressionError);
  // The third argument limits the output: 1000 bytes do not fit into 100.
  EXPECT_THROW(ZDecompress(packed.data(), packed.size(), 100), EZDecompressionError);
  auto ok = ZDecompress(packed.data(), packed.size());
  EXPECT_EQ(std::string(ok.begin(), ok.end()), text);

  TMemoryStream src(cut);
  TZDecompressionStream z(src);
  std::vector<char> out(2000);
  // The stream, unlike ZDecompress, does not throw on cut data: it returns what it could unpack
  // and sets Truncated.
  EXPECT_LT(z.Read(out.data(), 2000), 1000);
  EXPECT_TRUE(z.Truncated());
}

TEST(Encoding, RoundTripsAndReplacesBadBytes) {
  // The last character is 95 5C in CP932. Its second byte equals a backslash, so conversion must
  // go by whole characters.
  const std::string utf8 = "ピヴァナパーラー ～＼表";
  std::string sjis = Utf8ToCp932(utf8);
  EXPECT_NE(sjis, utf8);
  EXPECT_EQ(Cp932ToUtf8(sjis), utf8);
  // 0x5C stays a backslash, never a yen sign.
  EXPECT_EQ(Cp932ToUtf8("a\\b"), "a\\b");
  // A lone lead byte at the end and an invalid byte do not stop the rest.
  EXPECT_EQ(Cp932ToUtf8(std::string("ab\x81", 3)), "ab\xEF\xBF\xBD");
  // EF BF BD is U+FFFD in UTF-8, one for the bad byte. In the other direction a character that
  // CP932 lacks becomes a single '?', even if it has four bytes.
  EXPECT_EQ(Cp932ToUtf8(std::string("\xFF" "z", 2)), "\xEF\xBF\xBDz");
  EXPECT_EQ(Utf8ToCp932("a\xF0\x9F\x98\x80z"), "a?z");
}

TEST(Path, ExtensionRules) {
  EXPECT_EQ(ChangeFileExt("data\\script.txt", ".rsd"), "data\\script.rsd");
  EXPECT_EQ(ChangeFileExt("data\\script", ".rsd"), "data\\script.rsd");
  // A dot in a folder name does not start an extension, so the new one is appended.
  EXPECT_EQ(ChangeFileExt("da.ta\\script", ".rsd"), "da.ta\\script.rsd");
  EXPECT_EQ(ExtractFilePath("data\\sub\\a.bmp"), "data\\sub\\");
  EXPECT_EQ(ExtractFileName("data\\sub\\a.bmp"), "a.bmp");
  EXPECT_EQ(ExtractFileExt("data\\a.b\\c"), "");
}

TEST(Path, MatchesComponentsWithoutCase) {
  std::string dir = ::testing::TempDir() + "pathcase/";
  std::string sub = dir + "Data";
  std::system(("rm -rf '" + dir + "' && mkdir -p '" + sub + "'").c_str());
  { TFileStream f(sub + "/Script.TXT", TFileMode::Create); }
  EXPECT_EQ(NativePath(dir, "data\\script.txt"), sub + "/Script.TXT");
  EXPECT_EQ(NativePath(dir, "Data\\Script.TXT"), sub + "/Script.TXT");
  // With no match for the whole path, the parts stay as asked: "data" is not changed to the
  // existing "Data".
  EXPECT_EQ(NativePath(dir, "data\\missing.txt"), dir + "data/missing.txt");
}
