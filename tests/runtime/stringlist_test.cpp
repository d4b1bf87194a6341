/*
 * Loads text into TRStringList from memory, from zlib-packed memory and from files, and compares
 * the resulting lines. The in-memory tests pin down line breaks, Shift-JIS decoding and the size
 * limit on packed text. The file tests run on a fixture that gives each one an empty folder: they
 * write a plain file, a packed .rsd twin or both, ask for the plain name, and learn from the lines
 * or the exception which one was read.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Stream.h"
#include "platform/ZStream.h"
#include "runtime/RStringList.h"

namespace {

std::vector<std::string> Lines(const TStringList& l) { return {l.begin(), l.end()}; }

// Passes the size along instead of relying on a terminator, so a zero byte inside the string
// reaches the loader, which has to stop there itself.
std::vector<std::string> LoadText(const std::string& bytes) {
  TRStringList l;
  l.LoadText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return Lines(l);
}

class TextFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("pivana_rsd_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A leftover .rsd from a run that died would be taken in place of the plain file, so the
    // folder starts empty.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Put(const std::string& name, const std::string& bytes) {
    std::string p = (dir_ / name).string();
    WriteWholeFileAtomic(p, bytes.data(), bytes.size());
    return p;
  }
  // Packs the bytes exactly as given. Japanese text needs Utf8ToCp932 from the caller first,
  // unless the test wants UTF-8 in the twin.
  std::string PutPacked(const std::string& name, const std::string& text) {
    auto z = ZCompress(text.data(), text.size());
    return Put(name, std::string(z.begin(), z.end()));
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

}  // namespace

TEST(RStringList, CutsLinesAtEveryBreakForm) {
  using V = std::vector<std::string>;
  // A break ends a line and does not open another, so one LF after "a" gives one line and two give
  // a second, empty one. In CR CR LF the first CR ends "a" and the pair after it ends an empty
  // line. Texts with a zero byte state their length, since a plain literal would be cut there.
  const struct {
    std::string text;
    V lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\n", {"a"}},
      {"a\r", {"a"}},
      {"a\n\n", {"a", ""}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
      {"a\r\r\nb", {"a", "", "b"}},
      {std::string("ab\0cd\ne", 7), {"ab"}},
      {std::string("ab\n\0cd", 6), {"ab"}},
      {std::string("\0ab", 3), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadText(c.text), c.lines) << testing::PrintToString(c.text);
}

TEST(RStringList, DecodesShiftJisPerLine) {
  // "表" and "ソ" end in 0x5C, which must not be taken for anything.
  std::string sjis = Utf8ToCp932("表示\\ソ") + "\r\n" + Utf8ToCp932("ピヴァナ") + "\n\xFF";
  EXPECT_EQ(LoadText(sjis), (std::vector<std::string>{"表示\\ソ", "ピヴァナ", "\xEF\xBF\xBD"}));
}

TEST(RStringList, LoadReplacesTheLines) {
  TRStringList l;
  l.Add("old");
  l.LoadText(reinterpret_cast<const uint8_t*>("x\ny"), 3);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"x", "y"}));
}

TEST(RStringList, PackedTextIsInflatedAndDamageRaises) {
  std::string text = "one\r\ntwo\r\n";
  auto z = ZCompress(text.data(), text.size());
  TRStringList l;
  l.LoadPackedText(z.data(), z.size());
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"one", "two"}));

  auto cut = z;
  // Cuts into the four checksum bytes that close zlib data, so even text that could be inflated in
  // full is refused when its check is incomplete.
  cut.resize(cut.size() - 3);
  EXPECT_THROW(l.LoadPackedText(cut.data(), cut.size()), EZDecompressionError);
  auto bad = z;
  // Changes the second header byte; zlib requires the first two, read as one number, to be
  // divisible by 31.
  bad[1] ^= 0x55;
  EXPECT_THROW(l.LoadPackedText(bad.data(), bad.size()), EZDecompressionError);
  EXPECT_THROW(l.LoadPackedText(nullptr, 0), EZDecompressionError);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"one", "two"}));  // kept on error
}

TEST(RStringList, PackedTextLargerThanTheLimitRaises) {
  std::vector<uint8_t> big(TRStringList::kMaxPackedText + 1, 'a');
  auto z = ZCompress(big.data(), big.size(), 1);
  TRStringList l;
  EXPECT_THROW(l.LoadPackedText(z.data(), z.size()), EZDecompressionError);
}

TEST_F(TextFolder, PackedTwinIsPreferred) {
  std::string txt = Put("script.txt", "plain\r\n");
  PutPacked("script.rsd", Utf8ToCp932("圧縮\r\n済み"));
  TRStringList l;
  l.LoadTextFile(txt);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"圧縮", "済み"}));

  // Without the twin the file itself is read.
  std::filesystem::remove(Path("script.rsd"));
  l.LoadTextFile(txt);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"plain"}));
}

TEST_F(TextFolder, TwinAloneAndNamesWithoutExtension) {
  PutPacked("list.rsd", "a\nb");
  TRStringList l;
  l.LoadTextFile(Path("list.txt"));  // only the twin exists
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"a", "b"}));
  PutPacked("noext.rsd", "c");
  // With no extension to replace, .rsd is appended, and the twin wins over the plain file here
  // too.
  Put("noext", "plain");
  l.LoadTextFile(Path("noext"));
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"c"}));
  // The twin's name is matched without regard to case, also below a folder
  // whose case the caller could not resolve (the plain file is missing).
  PutPacked("MIXED.RSD", "d");
  l.LoadTextFile(Path("mixed.txt"));
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"d"}));
  std::filesystem::create_directory(dir_ / "Sub");
  PutPacked("Sub/Inner.rsd", "e");
  l.LoadTextFile(Path("sub/inner.txt"));
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"e"}));
}

TEST_F(TextFolder, MissingAndDamagedFilesRaise) {
  TRStringList l;
  l.Add("kept");
  EXPECT_THROW(l.LoadTextFile(Path("missing.txt")), EFOpenError);
  Put("bad.txt", "plain");
  // A damaged twin is an error of its own: the readable bad.txt beside it is not used as a
  // fallback.
  Put("bad.rsd", "not zlib at all");
  EXPECT_THROW(l.LoadTextFile(Path("bad.txt")), EZDecompressionError);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"kept"}));
}

TEST_F(TextFolder, TextSavedAsUtf8IsRefusedWithHowToSaveIt) {
  struct Case {
    const char* what;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"Japanese in UTF-8", "画面サイズ,800,600\r\n待機,-1\r\n", true},
      {"a byte-order mark before ASCII", "\xEF\xBB\xBFReg0,<-,1\r\n", true},
      {"UTF-8 up to the zero byte that ends the text", std::string("ラベル\n") + '\0' + "\x82\xA0", true},
      {"Japanese in Shift-JIS", Utf8ToCp932("画面サイズ,800,600\r\nあいう\r\n"), false},
      {"ASCII only", "Reg0,<-,1\r\n", false},
      // E3 81 82 AA: the first three bytes are the UTF-8 of "あ", the last is not.
      {"Shift-JIS that begins like UTF-8", Utf8ToCp932("縺が"), false},
  };
  for (const auto& c : cases) {
    const std::string file = Put("s.txt", c.bytes);
    TRStringList l;
    l.Add("kept");
    if (!c.refused) {
      EXPECT_NO_THROW(l.LoadTextFile(file)) << c.what;
      continue;
    }
    try {
      l.LoadTextFile(file);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const ETextCodePageError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(file), std::string::npos) << m;
      EXPECT_NE(m.find("UTF-8"), std::string::npos) << m;
      EXPECT_NE(m.find("Shift-JIS"), std::string::npos) << m;
    }
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"kept"})) << c.what;
  }
  std::filesystem::remove(Path("s.txt"));
  // Stored without Utf8ToCp932, so the check has to look at the inflated text.
  PutPacked("s.rsd", "待機,-1\r\n");
  TRStringList l;
  EXPECT_THROW(l.LoadTextFile(Path("s.txt")), ETextCodePageError) << "a packed twin in UTF-8 too";
}
