/*
 * Checks the line list's edits, exact-case lookup and joined text, in which each line, the last
 * included, ends with CR LF, and then its range errors.
 */
#include <gtest/gtest.h>

#include "platform/StringList.h"

TEST(StringList, EditsAndLooksUpLines) {
  TStringList l;
  EXPECT_EQ(l.Add("b"), 0);
  EXPECT_EQ(l.Add("d"), 1);
  l.Insert(0, "a");
  l.Insert(2, "c");
  l.Insert(4, "e");  // at Count: appends
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\ne\r\n");
  EXPECT_EQ(l.IndexOf("d"), 3);
  EXPECT_EQ(l.IndexOf("D"), -1);
  l.Delete(1);
  EXPECT_EQ(l[1], "c");
  l[1] = "x";
  EXPECT_EQ(l.IndexOf("x"), 1);

  TStringList m;
  m.Add("z");
  m.AddStrings(l);
  EXPECT_EQ(m.Count(), 5);
  EXPECT_EQ(m.Text(), "z\r\na\r\nx\r\nd\r\ne\r\n");
  std::string joined;
  for (const std::string& s : m) joined += s;
  EXPECT_EQ(joined, "zaxde");
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.Text(), "");
}

TEST(StringList, IndexesOutsideTheListRaise) {
  TStringList l;
  l.Add("only");
  // The const reference selects the const operator[]; l[7] below goes through the other one.
  const TStringList& c = l;
  EXPECT_THROW(c[1], EListError);
  EXPECT_THROW(c[-1], EListError);
  EXPECT_THROW(l.Delete(1), EListError);
  // Insert accepts Count itself, here 1, as an append; 2 would leave a gap.
  EXPECT_THROW(l.Insert(2, "x"), EListError);
  EXPECT_THROW(l.Insert(-1, "x"), EListError);
  try {
    l[7];
  } catch (const EListError& e) {
    EXPECT_EQ(e.Index(), 7);
  }
  // The failed calls left the list unchanged.
  EXPECT_EQ(l.Count(), 1);
}
