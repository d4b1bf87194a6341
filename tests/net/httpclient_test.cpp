// The HTTP client itself: bytes, refusals and its time-outs.
#include "NetFixture.h"

namespace {

using namespace std::string_literals;

TEST(HttpClient, GameDefaultsWaitAFewSecondsAtMost) {
  THttpOptions o;
  EXPECT_GE(o.ConnectTimeoutMs, 1000u);
  EXPECT_LE(o.ConnectTimeoutMs, o.TimeoutMs);
  EXPECT_LE(o.TimeoutMs, 10000u) << "never an unlimited wait";
  EXPECT_GT(o.MaxBodyBytes, 0u);
}

TEST_F(NetTest, BodyBytesComeBackUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  all += "\r\n\x82\xa0"s + "\0end"s;
  server_.Set("/bytes", all);
  EXPECT_EQ(http_.Get(server_.Url("/bytes")), all);
  server_.Set("/empty", "");
  EXPECT_EQ(http_.Get(server_.Url("/empty")), "");
}

TEST_F(NetTest, UrlsThatCannotGoOutAsTheyStandAreRefused) {
  server_.Set("/a", "ok");
  for (std::string url : {server_.Url("/a?x=1 2"), server_.Url("/a?x=\t"), server_.Url("/a?x=\r\nX-Evil: 1"),
                          server_.Url("/a?x=\x7f"), server_.Url("/a?x=\0y"s), ""s}) {
    try {
      http_.Get(url);
      ADD_FAILURE() << "sent: " << url;
    } catch (const EHttpError& e) {
      EXPECT_EQ(e.Status(), 0);
    }
  }
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(NetTest, OnlyHttpAndHttpsWithoutCredentials) {
  server_.Set("/a", "ok");
  const std::string withUser = "http://user:secret@127.0.0.1:" + server_.Url("/a").substr(17);
  for (const std::string& url : {"file:///etc/hostname"s, "ftp://127.0.0.1/"s, withUser})
    EXPECT_THROW(http_.Get(url), EHttpError) << url;
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(NetTest, PathsAreSentAsComposed) {
  server_.Set("/a/../b/./c", "ok");
  EXPECT_EQ(http_.Get(server_.Url("/a/../b/./c?k=%41&x")), "ok");
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0].Target, "/a/../b/./c?k=%41&x");
}

TEST_F(NetTest, ErrorsNameTheStatus) {
  server_.Set("/gone", TLoopbackReply{410, "gone", {}, false, false});
  try {
    http_.Get(server_.Url("/gone"));
    ADD_FAILURE();
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.Status(), 410);
    EXPECT_NE(std::string(e.what()).find("410"), std::string::npos);
  }
}

TEST_F(NetTest, AReplyToBeCutStopsAtTheCap) {
  const std::string big = std::string(3000, 'a') + std::string(3000, 'b');  // cap 4096
  for (bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "with a length");
    server_.Set("/big", TLoopbackReply{200, big, {}, chunked, false});
    EXPECT_EQ(http_.Get(server_.Url("/big"), THttpClient::TOverCap::Cut), big.substr(0, 4096));
    EXPECT_THROW(http_.Get(server_.Url("/big")), EHttpError);
    server_.Set("/big", TLoopbackReply{403, big, {}, chunked, false});
    try {
      http_.Get(server_.Url("/big"), THttpClient::TOverCap::Cut);
      ADD_FAILURE() << "an error reply is no answer";
    } catch (const EHttpError& e) {
      EXPECT_EQ(e.Status(), 403);
    }
  }
}

TEST_F(NetTest, NewTimeOutsApplyToTheNextRequest) {
  TSilentServer silent;
  THttpOptions o = FastHttp();
  o.TimeoutMs = 200;
  http_.SetOptions(o);
  long long ms = TimeMs([&] { EXPECT_THROW(http_.Get(silent.Url("/")), EHttpError); });
  EXPECT_LT(ms, 600);
  EXPECT_GE(ms, 150);
}

}  // namespace
