// A ranking client over the real HTTP client, talking to a loopback server
// with short time-outs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "net/SlotNet.h"
#include "support/LoopbackServer.h"

inline constexpr const char* kRankingPath = "/cgi-bin/slot/ranking.cgi";
inline constexpr const char* kRatePath = "/cgi-bin/slot/rate.dat";

inline THttpOptions FastHttp(size_t maxBody = 4096) {
  THttpOptions o;
  o.ConnectTimeoutMs = 500;
  o.TimeoutMs = 800;
  o.MaxBodyBytes = maxBody;
  return o;
}

class NetTest : public ::testing::Test {
 protected:
  std::string Ranking() const { return server_.Url(kRankingPath); }
  std::string Rate() const { return server_.Url(kRatePath); }

  // A date stored as a fetch from the server would store it.
  void FetchDate(const std::string& reply = "2008,3,15,sat,x\r\n") {
    server_.Set(kRankingPath, reply);
    ASSERT_TRUE(net_.FetchDate(Ranking()));
  }

  // Milliseconds the call takes.
  template <typename F>
  static long long TimeMs(F f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  }

  TLoopbackServer server_;
  THttpClient http_{FastHttp()};
  TRandom random_{1};
  TSlotNet net_{http_, random_};
};
