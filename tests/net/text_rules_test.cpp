// The byte rules of the ranking client: query escaping, reply lines and the
// check value.
#include <gtest/gtest.h>

#include <string>

#include "net/SlotNet.h"

namespace {

using namespace std::string_literals;

TEST(EscapeParam, EscapesOnlyTheSingleByteSeparatorsAndSigns) {
  struct {
    std::string in, out;
  } cases[] = {
      {"A B&C", "A%20B%26C"},
      {"a.b_c", "a%2Eb_c"},
      {"100%", "100%25"},
      {"me@example.jp", "me@example%2Ejp"},
      {" !\"#$%&'()*+,-./", "%20%21%22%23%24%25%26%27%28%29%2A%2B%2C%2D%2E%2F"},
      {"0123456789:;<=>?@", "0123456789%3A%3B%3C%3D%3E%3F@"},
      {"AZaz[\\]^_`{|}~\x7f", "AZaz[\\]^_`{|}~\x7f"},
      {"\x01\t\r\n\x1f", "\x01\t\r\n\x1f"},                  // control bytes stay
      {"\xb1\xdd\xa1\xdf", "\xb1\xdd\xa1\xdf"},              // single-byte katakana
      {"\x8eR\x93" "c \x91\xbe\x98Y", "\x8eR\x93" "c%20\x91\xbe\x98Y"},  // 山田 太郎
      {"\x81\x40\x9f\xfc\xe0\x80\xfc\x7e", "\x81\x40\x9f\xfc\xe0\x80\xfc\x7e"},
      // A lead byte without a valid trail byte is a byte of its own, and so
      // is what follows it: no key or value can be smuggled behind one.
      {"\x82&lv=6", "\x82%26lv%3D6"},
      {"\x82 ", "\x82%20"},
      {"\x82\x7f=", "\x82\x7f%3D"},
      {"\x82", "\x82"},
      {"\x82\x82=", "\x82\x82%3D"},  // 0x82 0x82 is a character; '=' stands alone
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeParam(c.in), c.out) << c.in;
}

TEST(EscapeParam, EveryByteAfterALeadByteIsJudgedOnce) {
  // Walk all lead/follower pairs: the output never holds a raw '&', '=',
  // '#', '?' or blank, whatever came before.
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int next = 0; next <= 0xFF; ++next) {
      std::string in{static_cast<char>(lead), static_cast<char>(next), '&'};
      std::string out = EscapeParam(in);
      for (char c : {'&', '=', '#', '?', ' '})
        EXPECT_EQ(out.find(c), std::string::npos) << std::hex << lead << " " << next;
    }
  }
}

TEST(SplitLines, ControlRunsSeparateAndZeroEnds) {
  struct {
    std::string reply;
    std::vector<std::string> lines;
  } cases[] = {
      {"2008,3,15,sat,x", {"2008,3,15,sat,x"}},
      {"\r\n\r\n\t2008,3,15,sat,x\r\n\r\n", {"2008,3,15,sat,x"}},
      {"a\rb\nc\r\nd\te\x01\x1f f", {"a", "b", "c", "d", "e", " f"}},
      {"a\0b\nc"s, {"a"}},
      {"\0a"s, {}},
      {"", {}},
      {"\r\n\t", {}},
      {"\x93\xfa\x95t,\x8c\x8e\n\xb1", {"\x93\xfa\x95t,\x8c\x8e", "\xb1"}},  // double-byte kept whole
      {"  lead blanks stay  ", {"  lead blanks stay  "}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.Add("old");
    SplitLines(list, c.reply);
    ASSERT_EQ(list.Count(), static_cast<int32_t>(c.lines.size())) << c.reply;
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(list[static_cast<int32_t>(i)], c.lines[i]);
  }
}

TEST(CheckValue, FollowsTheRuleTheServerShares) {
  // (31 score + 7 lv + 101 bb + 211 rb) mod 65521, lv = level + 1.
  EXPECT_EQ(TSlotNet::CheckValue(0, 0, 0, 0), 7);
  EXPECT_EQ(TSlotNet::CheckValue(612, 3, 2, 1), 19413);
  EXPECT_EQ(TSlotNet::CheckValue(3000, 5, 10, 4), (93000 + 42 + 1010 + 844) % 65521);
  EXPECT_EQ(TSlotNet::CheckValue(0, -1, 0, 0), 0);
  EXPECT_EQ(TSlotNet::CheckValue(-1, -1, 0, 0), 65521 - 31) << "never negative";
  // Extremes neither overflow nor leave the range.
  for (int32_t v : {INT32_MIN, -1, 0, INT32_MAX}) {
    int32_t pt = TSlotNet::CheckValue(v, v, v, v);
    EXPECT_GE(pt, 0);
    EXPECT_LT(pt, 65521);
  }
}

}  // namespace
