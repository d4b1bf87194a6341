// HTTP servers on 127.0.0.1 for the ranking client's tests, each on a port
// of its own that the system picks. Nothing here reaches past the loopback.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TLoopbackReply {
  int Status = 200;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;  // e.g. Set-Cookie, Location
  bool Chunked = false;  // sent in chunks, without a length
  bool Trickle = false;  // one byte every 20 ms, never ending
};

struct TLoopbackRequest {
  std::string Target;  // path and query, the bytes as they arrived
  std::string Path;
  std::vector<std::pair<std::string, std::string>> Headers;
  // The value of a header (name without regard to case), "" when absent.
  std::string Header(const std::string& name) const;
  int HeaderCount(const std::string& name) const;
};

// Serves the replies set per path (any other path answers 404) and records
// every request. Safe to use from the test's thread while it serves.
class TLoopbackServer {
 public:
  TLoopbackServer();
  ~TLoopbackServer();
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  // "http://127.0.0.1:PORT" followed by Path.
  std::string Url(const std::string& path = "") const;
  void Set(const std::string& path, TLoopbackReply reply);
  void Set(const std::string& path, const std::string& body) { Set(path, TLoopbackReply{200, body, {}, false, false}); }
  std::vector<TLoopbackRequest> Requests() const;
  // Requests whose path was Path.
  int CountFor(const std::string& path) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// A port that takes connections and never answers them.
class TSilentServer {
 public:
  TSilentServer();
  ~TSilentServer();
  TSilentServer(const TSilentServer&) = delete;
  TSilentServer& operator=(const TSilentServer&) = delete;
  std::string Url(const std::string& path = "") const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

// A loopback port that is bound but never listens: connections are refused.
std::string RefusingUrl(const std::string& path = "");
