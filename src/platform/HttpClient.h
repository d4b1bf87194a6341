// A blocking HTTP GET over libcurl, the game's one way onto the network.
// The URL goes out exactly as given: nothing is added, encoded or
// normalised, and a URL holding a blank or a control byte is refused rather
// than sent. No proxy (not even one from the environment), no
// authentication, no redirects; only http and https. Cookies the servers set
// are kept for the object's life and sent back. Only a 2xx reply is an
// answer, and by default only one whose body fits the cap; the body comes
// back as the bytes that arrived, never converted. Everything else, a
// time-out included, raises EHttpError.
// One object serves one thread at a time; Get blocks that thread for at most
// the whole-request time-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Exception.h"

class EHttpError : public Exception {
 public:
  // Status: the reply's status code, 0 when no reply arrived.
  EHttpError(const std::string& message, int32_t status = 0) : Exception(message), status_(status) {}
  int32_t Status() const { return status_; }

 private:
  int32_t status_;
};

struct THttpOptions {
  std::string Accept = "text/html, */*";
  std::string ContentType = "text/html";
  std::string UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
  uint32_t ConnectTimeoutMs = 3000;   // at least 1
  uint32_t TimeoutMs = 5000;          // the whole request; at least 1
  size_t MaxBodyBytes = size_t(4) << 20;
};

class THttpClient {
 public:
  explicit THttpClient(THttpOptions options = {});
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // What a body larger than the cap makes of a 2xx reply: a failure, or
  // an answer whose body is its first MaxBodyBytes bytes.
  enum class TOverCap { Fail, Cut };

  // The reply body of a GET of Url.
  std::string Get(const std::string& url, TOverCap overCap = TOverCap::Fail);

  const THttpOptions& Options() const { return options_; }
  // Takes effect from the next request; the cookies stay.
  void SetOptions(THttpOptions options);

 private:
  struct TImpl;
  THttpOptions options_;
  std::unique_ptr<TImpl> impl_;
};
