/*
 * Pins down how a script line is split into fields, how text becomes a number, and what reading a
 * field that isn't there does.
 */
#include <gtest/gtest.h>

#include "runtime/Fields.h"

using V = std::vector<std::string>;

// Blanks and commas separate fields, and a quote opens a quoted field only at its start, so a"b
// stays as it is. A doubled quote inside stands for one. An unclosed quote loses its last
// character: "abc gives ab.
TEST(Fields, SplittingRule) {
  struct Case {
    std::string line;
    V fields;
  } cases[] = {
      {"a,b c", {"a", "b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a", ""}},
      {"a, ", {"a"}},
      {"\"x,y\"", {"x,y"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\t  \t", {}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"a , b", {"a", "b"}},
      {"a\"b", {"a\"b"}},
      {"\"abc", {"ab"}},
      {"\"a", {""}},
      {"\"", {""}},
      {"x \"a\"\"\"\"bcd", {"x", "a\"\"bc"}},
      {"分岐,Reg0,=,1,\"ジャンプ,@先\"", {"分岐", "Reg0", "=", "1", "ジャンプ,@先"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitFields(c.line), c.fields) << c.line;
}

// Hexadecimal values may use all 32 bits and wrap to negative, so $FFFFFFFF is -1, while decimals
// must fit the signed range. Leading spaces are skipped, but a tab or a trailing space makes the
// text no number.
TEST(Fields, NumberRule) {
  struct Case {
    std::string text;
    std::optional<int32_t> value;
  } cases[] = {
      {"12", 12},          {"+12", 12},         {"-12", -12},       {"$1F", 31},      {"0x1F", 31},
      {"x1F", 31},         {"X1f", 31},         {"  7", 7},         {"$FFFFFFFF", -1}, {"-$1", -1},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
      {"12a", std::nullopt}, {"1.5", std::nullopt}, {"", std::nullopt}, {"2147483648", std::nullopt},
      {"$100000000", std::nullopt}, {"-", std::nullopt}, {"$", std::nullopt}, {"0x", std::nullopt},
      {"\t1", std::nullopt}, {"1 ", std::nullopt}, {"+-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(Fields, MissingFieldRaisesIndexError) {
  TFields f("音声再生,se");
  // Field 1 exists but is no number, so the default 7 comes back. IntOr also covers a missing
  // field, whereas plain indexing raises.
  EXPECT_EQ(f.Int(1, 7), 7);
  EXPECT_EQ(f.IntOr(5, 3), 3);
  try {
    (void)f[4];
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "リストのインデックスが範囲を超えています (4)");
  }
}
