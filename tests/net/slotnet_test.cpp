// The ranking client against a loopback server: the date, the day's
// setting, the registration and the connection check.
#include <array>
#include <map>

#include "NetFixture.h"
#include "platform/Encoding.h"

namespace {

using namespace std::string_literals;

TEST_F(NetTest, StartsWithZerosAndKeepsAResult) {
  EXPECT_EQ(net_.HTTP, &http_);
  EXPECT_EQ(net_.Level, 0);
  EXPECT_EQ(net_.Month, 0);
  EXPECT_EQ(net_.Weights, (std::array<int32_t, 7>{}));
  net_.SetResult(612, 2, 1, 3);
  EXPECT_EQ(net_.Score, 612);
  EXPECT_EQ(net_.BBCount, 2);
  EXPECT_EQ(net_.RBCount, 1);
  EXPECT_EQ(net_.Level, 3);
  EXPECT_TRUE(server_.Requests().empty()) << "nothing is sent";
}

TEST_F(NetTest, DateReplies) {
  struct {
    const char* name;
    std::string reply;
    bool ok;
    int32_t month, day;
    std::string label;
  } cases[] = {
      {"plain", "2008,3,15,sat,x", true, 3, 15, "sat"},
      {"line ends around", "\r\n\r\n\t2008,3,15,sat,x\t\r\n\r\n", true, 3, 15, "sat"},
      {"blanks and quotes", "2008 12 31 \"\x93y \x97j\" x y z", true, 12, 31, "\x93y \x97j"},
      {"later line wins", "2008,3,15,sat,x\n2009,4,1,wed,y\n", true, 4, 1, "wed"},
      {"skipped lines", "2008,3,15,sat\n2000,5,5,mon,x\nyear,6,6,tue,x\n2008,7,7,thu,x", true, 7, 7, "thu"},
      {"zero ends it", "2008,3,15,sat,x\0 2009,4,1,wed,y"s, true, 3, 15, "sat"},
      {"month 13", "2008,13,15,sat,x", false, 13, 15, "sat"},
      {"day 0", "2008,3,0,sat,x", false, 3, 0, "sat"},
      {"month no number", "2008,march,15,sat,x", false, -1, 15, "sat"},
      {"four fields", "2008,3,15,sat", false, 0, 0, ""},
      {"year 2000", "2000,3,15,sat,x", false, 0, 0, ""},
      {"html page", "<html><head><title>Ranking</title></head>\n<body>2008, 3, 15</body></html>", false, 0, 0, ""},
      {"empty", "", false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSlotNet net(http_, random_);
    server_.Set(kRankingPath, c.reply);
    EXPECT_EQ(net.FetchDate(Ranking()), c.ok);
    EXPECT_EQ(net.Month, c.month);
    EXPECT_EQ(net.Day, c.day);
    EXPECT_EQ(net.DayLabel, c.label);
  }
}

TEST_F(NetTest, DateReplyWithoutAnAcceptedLineFailsAndKeepsTheEarlierDate) {
  FetchDate();
  server_.Set(kRankingPath, "<html>maintenance</html>");
  EXPECT_FALSE(net_.FetchDate(Ranking())) << "an earlier date says nothing about this reply";
  EXPECT_EQ(net_.Month, 3);
  EXPECT_EQ(net_.Day, 15);
  EXPECT_EQ(net_.DayLabel, "sat");
}

TEST_F(NetTest, SettingNeedsADateAndMakesNoRequestWithoutOne) {
  server_.Set(kRatePath, "init,x,1,1,1,1,1,1");
  EXPECT_FALSE(net_.FetchSetting(Rate()));
  EXPECT_EQ(net_.Level, -1);
  EXPECT_EQ(server_.CountFor(kRatePath), 0);
}

TEST_F(NetTest, RateFiles) {
  struct {
    const char* name;
    std::string reply;
    bool ok;
    int32_t level;
    std::array<int32_t, 7> weights;
  } cases[] = {
      {"month and day", "3,15,0,0,0,0,0,10", true, 5, {0, 0, 0, 0, 0, 10, 10}},
      {"running sums", "3,15,0,2,0,0,0,0", true, 1, {0, 2, 2, 2, 2, 2, 2}},
      {"other day of the month", "3,16,10,0,0,0,0,0\ninit,x,0,0,0,0,10,0", true, 4, {0, 0, 0, 0, 10, 10, 10}},
      {"other month, same day", "4,15,10,0,0,0,0,0\ninit,x,0,0,10,0,0,0", true, 2, {0, 0, 10, 10, 10, 10, 10}},
      {"word key on the day", "foo,15,0,0,0,10,0,0", true, 3, {0, 0, 0, 10, 10, 10, 10}},
      {"negative key on the day", "-7,15,0,10,0,0,0,0", true, 1, {0, 10, 10, 10, 10, 10, 10}},
      {"day label, any case", "SAT,1,0,10,0,0,0,0", true, 1, {0, 10, 10, 10, 10, 10, 10}},
      {"init, any case", "INIT,x,10,0,0,0,0,0", true, 0, {10, 10, 10, 10, 10, 10, 10}},
      {"first match wins", "init,x,10,0,0,0,0,0\n3,15,0,0,0,0,0,10", true, 0, {10, 10, 10, 10, 10, 10, 10}},
      {"blank lines between", "\r\n1,1,1,1,1,1,1,1\r\n\r\n3,15,0,0,0,0,7,0\r\n", true, 4, {0, 0, 0, 0, 7, 7, 7}},
      {"weight no number is 0", "3,15,a,b,c,d,e,3", true, 5, {0, 0, 0, 0, 0, 3, 3}},
      {"all zero ends the scan", "3,15,0,0,0,0,0,0\ninit,x,1,1,1,1,1,1", false, -1, {0, 0, 0, 0, 0, 0, 0}},
      {"negative weight enters", "3,15,-5,10,0,0,0,0", true, 1, {-5, 5, 5, 5, 5, 5, 5}},
      {"negative total", "3,15,-5,1,0,0,0,0", false, -1, {-5, -4, -4, -4, -4, -4, -4}},
      {"no match", "1,1,1,1,1,1,1,1\nfoo,2,1,1,1,1,1,1", false, -1, {0, 0, 0, 0, 0, 0, 0}},
      {"short matching line", "3,15,1,2,3", false, -1, {1, 2, 3, 0, 0, 0, 0}},
      {"one-field line", "garbage\n3,15,0,0,0,0,0,10", false, -1, {0, 0, 0, 0, 0, 0, 0}},
      {"sums past 32 bits", "3,15,2147483647,2147483647,0,0,0,0", false, -1,
       {2147483647, 2147483647, 0, 0, 0, 0, 0}},
      {"largest total", "3,15,0,0,0,0,0,2147483647", true, 5, {0, 0, 0, 0, 0, 2147483647, 2147483647}},
  };
  FetchDate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Set(kRatePath, c.reply);
    net_.Level = 0;
    EXPECT_EQ(net_.FetchSetting(Rate()), c.ok);
    EXPECT_EQ(net_.Level, c.level);
    EXPECT_EQ(net_.Weights, c.weights);
  }
}

TEST_F(NetTest, EqualWeightsGiveEverySettingAlike) {
  FetchDate();
  std::map<int32_t, int> seen;
  const std::string reply = "init,x,1,1,1,1,1,1";
  for (int i = 0; i < 6000; ++i) {
    ASSERT_TRUE(net_.ReadWeights(reply));
    ++seen[net_.Level];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (auto [level, count] : seen) {
    EXPECT_GE(level, 0);
    EXPECT_LE(level, 5);
    EXPECT_NEAR(count, 1000, 150) << level;
  }
}

// The query as the server received it, behind the script's path.
std::string Query(const TLoopbackServer& server) {
  auto requests = server.Requests();
  if (requests.empty()) return "(no request)";
  const std::string& target = requests.back().Target;
  const std::string prefix = std::string(kRankingPath) + "?";
  return target.compare(0, prefix.size(), prefix) == 0 ? target.substr(prefix.size()) : "(path) " + target;
}

TEST_F(NetTest, RegistrationArrivesByteForByte) {
  FetchDate();
  net_.SetResult(612, 2, 1, 3);
  server_.Set(kRankingPath, "refused: the server's answer is not read");
  const std::string name = Utf8ToCp932("山田 太郎&lv=6#");
  const std::string mail = Utf8ToCp932("taro.yamada+1@example.jp");
  ASSERT_TRUE(net_.SendResult(Ranking(), name, mail));
  const std::string escapedName = Utf8ToCp932("山田") + "%20" + Utf8ToCp932("太郎") + "%26lv%3D6%23";
  EXPECT_EQ(net_.Name, escapedName);
  EXPECT_EQ(net_.Mail, "taro%2Eyamada%2B1@example%2Ejp");
  EXPECT_EQ(Query(server_), "mode=regist&name=" + escapedName +
                                "&mail=taro%2Eyamada%2B1@example%2Ejp&score=612&bb=2&rb=1&lv=4&pt=19413&date=315");
}

TEST_F(NetTest, RegistrationCarriesEveryByteClass) {
  // Escaped, digits and letters, the signs from 0x40 up, katakana, a
  // double-byte character, a lead byte before a sign.
  const std::string name = " !\"#$%&'()*+,-./09:;<=>?@AZaz[\\]^_`{|}~\xb1\xdf\x82\xa0\x82&";
  server_.Set(kRankingPath, "ok");
  ASSERT_TRUE(net_.SendResult(Ranking(), name, ""));
  EXPECT_EQ(Query(server_),
            "mode=regist&name=%20%21%22%23%24%25%26%27%28%29%2A%2B%2C%2D%2E%2F09%3A%3B%3C%3D%3E%3F@AZaz[\\]^_`{|}~"
            "\xb1\xdf\x82\xa0\x82%26&mail=&score=0&bb=0&rb=0&lv=1&pt=7&date=0")
      << "before any game or date: zeros and lv 1";
}

TEST_F(NetTest, RegistrationAfterAFailedSettingSendsLevelZero) {
  FetchDate();
  server_.Set(kRatePath, "1,1,1,1,1,1,1,1");
  ASSERT_FALSE(net_.FetchSetting(Rate()));
  ASSERT_TRUE(net_.SendResult(Ranking(), "a", "b"));
  EXPECT_NE(Query(server_).find("&lv=0&pt=0&date=315"), std::string::npos) << Query(server_);
}

TEST_F(NetTest, RegistrationWithOutlandishStoredValuesDoesNotOverflow) {
  server_.Set(kRankingPath, "2008,2147483647,2147483647,x,x");
  ASSERT_FALSE(net_.FetchDate(Ranking()));
  net_.SetResult(INT32_MAX, INT32_MIN, 0, INT32_MAX);
  ASSERT_TRUE(net_.SendResult(Ranking(), "a", "b"));
  EXPECT_NE(Query(server_).find("&lv=2147483648&pt="), std::string::npos) << Query(server_);
  EXPECT_NE(Query(server_).find("&date=216895848347"), std::string::npos) << Query(server_);
}

TEST_F(NetTest, RequestsCarryTheHeadersAndTheCookies) {
  TLoopbackReply date{200, "2008,3,15,sat,x", {{"Set-Cookie", "sid=abc123; Path=/"}}, false, false};
  server_.Set(kRankingPath, date);
  server_.Set(kRatePath, "init,x,1,0,0,0,0,0");
  ASSERT_TRUE(net_.FetchDate(Ranking()));
  ASSERT_TRUE(net_.FetchSetting(Rate()));
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.Header("Accept"), "text/html, */*");
    EXPECT_EQ(r.HeaderCount("Accept"), 1);
    EXPECT_EQ(r.Header("Content-Type"), "text/html");
    EXPECT_EQ(r.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(r.HeaderCount("Authorization"), 0);
    EXPECT_EQ(r.HeaderCount("Proxy-Authorization"), 0);
  }
  EXPECT_EQ(requests[0].HeaderCount("Cookie"), 0);
  EXPECT_EQ(requests[1].Header("Cookie"), "sid=abc123") << "kept for the run";
}

TEST_F(NetTest, ErrorRepliesAndRedirectsAreFailures) {
  const std::string good = "2008,3,15,sat,x";
  server_.Set("/elsewhere", good);
  struct {
    const char* name;
    TLoopbackReply reply;
  } cases[] = {
      {"301", {301, good, {{"Location", "/elsewhere"}}, false, false}},
      {"302", {302, good, {{"Location", server_.Url("/elsewhere")}}, false, false}},
      {"404", {404, good, {}, false, false}},
      {"500", {500, good, {}, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Set(kRankingPath, c.reply);
    TSlotNet net(http_, random_);
    EXPECT_FALSE(net.FetchDate(Ranking()));
    EXPECT_EQ(net.Month, 0) << "the body of an error is not read";
    EXPECT_FALSE(net.SendResult(Ranking(), "a", "b"));
  }
  EXPECT_EQ(server_.CountFor("/elsewhere"), 0) << "no redirect is followed";
  EXPECT_FALSE(net_.FetchDate(server_.Url("/nothing-here")));
}

TEST_F(NetTest, TheBodyIsCappedWithOrWithoutALength) {
  const std::string line = "2008,3,15,sat,x\r\n";  // 17 bytes
  std::string exact;
  while (exact.size() + line.size() <= 4096) exact += line;
  exact.append(4096 - exact.size(), '\n');
  for (bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "with a length");
    server_.Set(kRankingPath, TLoopbackReply{200, exact, {}, chunked, false});
    EXPECT_TRUE(net_.FetchDate(Ranking())) << "the cap itself is allowed";
    server_.Set(kRankingPath, TLoopbackReply{200, exact + "\n", {}, chunked, false});
    EXPECT_FALSE(net_.FetchDate(Ranking()));
    server_.Set(kRankingPath, TLoopbackReply{200, std::string(1 << 20, 'x'), {}, chunked, false});
    EXPECT_FALSE(net_.FetchDate(Ranking()));
  }
}

TEST_F(NetTest, AServerThatNeverAnswersFailsWithinTheTimeOut) {
  TSilentServer silent;
  long long ms = TimeMs([&] { EXPECT_FALSE(net_.FetchDate(silent.Url(kRankingPath))); });
  EXPECT_GE(ms, 700) << "it waited for the answer";
  EXPECT_LT(ms, 2500);
  // One that answers a byte at a time, without end, is cut off the same way.
  server_.Set(kRankingPath, TLoopbackReply{200, "", {}, false, true});
  ms = TimeMs([&] { EXPECT_FALSE(net_.FetchDate(Ranking())); });
  EXPECT_GE(ms, 700);
  EXPECT_LT(ms, 2500);
  ms = TimeMs([&] { EXPECT_FALSE(net_.FetchDate(RefusingUrl(kRankingPath))); });
  EXPECT_LT(ms, 700) << "a refused connection fails at once";
}

TEST_F(NetTest, ConnectionCheckTriesTheSecondSiteOnlyWhenTheFirstFails) {
  TLoopbackServer second;
  second.Set("/", "<html>hello</html>");
  server_.Set("/", "<html>hello</html>");
  struct {
    const char* name;
    std::string first, second;
    bool ok;
    int secondAsked;
  } cases[] = {
      {"first answers", server_.Url("/"), second.Url("/"), true, 0},
      {"first refused", RefusingUrl("/"), second.Url("/"), true, 1},
      {"first 404", server_.Url("/missing"), second.Url("/"), true, 1},
      {"no first address", "", second.Url("/"), true, 1},
      {"both fail", RefusingUrl("/"), second.Url("/missing"), false, 1},
      {"no addresses", "", "", false, 0},
  };
  int asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    net_.CheckUrl1 = c.first;
    net_.CheckUrl2 = c.second;
    EXPECT_EQ(net_.CheckConnection(), c.ok);
    int now = static_cast<int>(second.Requests().size());
    EXPECT_EQ(now - asked, c.secondAsked);
    asked = now;
  }
}

TEST_F(NetTest, AnAnswerToTheConnectionCheckCountsHoweverLong) {
  // Far above the fixture's 4096-byte cap, with a length and without.
  const std::string page = "<html>" + std::string(1 << 20, 'x') + "</html>";
  for (bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "with a length");
    TLoopbackServer second;
    net_.CheckUrl1 = server_.Url("/");
    net_.CheckUrl2 = second.Url("/");
    server_.Set("/", TLoopbackReply{200, page, {}, chunked, false});
    second.Set("/", "ok");
    long long ms = TimeMs([&] { EXPECT_TRUE(net_.CheckConnection()); });
    EXPECT_EQ(second.CountFor("/"), 0) << "the first site answered";
    EXPECT_LT(ms, 700) << "reading stopped at the cap";
    // A long error page is still no answer.
    server_.Set("/", TLoopbackReply{404, page, {}, chunked, false});
    second.Set("/", TLoopbackReply{500, page, {}, chunked, false});
    EXPECT_FALSE(net_.CheckConnection());
    second.Set("/", "ok");
    EXPECT_TRUE(net_.CheckConnection());
    EXPECT_EQ(second.CountFor("/"), 2);
  }
  // The replies that are read keep the cap.
  server_.Set(kRankingPath, TLoopbackReply{200, "2008,3,15,sat,x\r\n" + page, {}, false, false});
  EXPECT_FALSE(net_.FetchDate(Ranking()));
}

}  // namespace
