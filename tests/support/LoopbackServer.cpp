/*
 * Answers HTTP requests on the loopback from a table of prepared replies and logs what arrived;
 * two further helpers give addresses that hang or refuse. A test stores replies with Set and takes
 * an address from Url, then an httplib thread runs Handle, which logs the request, copies the
 * reply and sends it. Table and log are shared by the test's thread and the server's under one
 * mutex. The constructor returns once the server runs, and the destructor stops it before joining
 * its thread.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// The sizes are compared first because std::equal with three iterators would otherwise read past
// the end of a shorter b. The casts keep bytes above 127 from reaching tolower as negative values.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A socket bound to 127.0.0.1 on a port the system picks; its port in Port.
int BoundSocket(int& port) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) throw std::runtime_error("no socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname then reads the choice back into addr, in network
  // byte order.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(s);
    throw std::runtime_error("cannot bind a loopback port");
  }
  port = ntohs(addr.sin_port);
  return s;
}

std::string LoopbackUrl(int port, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace

std::string TLoopbackRequest::Header(const std::string& name) const {
  for (const auto& h : Headers)
    if (SameName(h.first, name)) return h.second;
  return {};
}

int TLoopbackRequest::HeaderCount(const std::string& name) const {
  return static_cast<int>(std::count_if(Headers.begin(), Headers.end(),
                                        [&](const auto& h) { return SameName(h.first, name); }));
}

struct TLoopbackServer::TImpl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::map<std::string, TLoopbackReply> replies;
  std::vector<TLoopbackRequest> requests;

  void Handle(const httplib::Request& req, httplib::Response& res) {
    TLoopbackRequest seen{req.target, req.path, {}};
    for (const auto& h : req.headers) seen.Headers.emplace_back(h.first, h.second);
    TLoopbackReply reply;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Logged before the lookup, so that a request answered with 404 counts too.
      requests.push_back(std::move(seen));
      auto it = replies.find(req.path);
      if (it == replies.end()) {
        res.status = 404;
        res.set_content("not found", "text/html");
        return;
      }
      // Copied under the lock, so the sending below needs no lock and Set may replace the entry
      // meanwhile.
      reply = it->second;
    }
    res.status = reply.Status;
    for (const auto& h : reply.Headers) res.set_header(h.first, h.second);
    if (reply.Trickle) {
      res.set_chunked_content_provider("text/html", [](size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return sink.is_writable() && sink.write("x", 1);
      });
    } else if (reply.Chunked) {
      // The provider runs after Handle has returned, so the body lives in a shared pointer that
      // the lambda holds. A body of 10000 bytes goes out as 4096, 4096 and 1808; the next call has
      // offset 10000 and ends the reply.
      auto body = std::make_shared<std::string>(std::move(reply.Body));
      res.set_chunked_content_provider("text/html", [body](size_t offset, httplib::DataSink& sink) {
        if (offset >= body->size()) {
          sink.done();
          return true;
        }
        size_t n = std::min<size_t>(4096, body->size() - offset);
        return sink.write(body->data() + offset, n);
      });
    } else {
      res.set_content(reply.Body, "text/html");
    }
  }
};

TLoopbackServer::TLoopbackServer() : impl_(std::make_unique<TImpl>()) {
  // One request a connection: an idle kept-alive connection would hold up the stop.
  impl_->server.set_keep_alive_max_count(1);
  impl_->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { impl_->Handle(req, res); });
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("cannot bind a loopback port");
  // The wait below matters for the destructor: a stop that came before the server was running
  // could be lost, and the join would then wait forever.
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TLoopbackServer::~TLoopbackServer() {
  impl_->server.stop();
  impl_->thread.join();
}

std::string TLoopbackServer::Url(const std::string& path) const { return LoopbackUrl(impl_->port, path); }

// The key is compared with the request's path without its query, and a second Set for a path
// replaces the first.
void TLoopbackServer::Set(const std::string& path, TLoopbackReply reply) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->replies[path] = std::move(reply);
}

std::vector<TLoopbackRequest> TLoopbackServer::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->requests;
}

int TLoopbackServer::CountFor(const std::string& path) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return static_cast<int>(std::count_if(impl_->requests.begin(), impl_->requests.end(),
                                        [&](const TLoopbackRequest& r) { return r.Path == path; }));
}

TSilentServer::TSilentServer() {
  socket_ = BoundSocket(port_);
  // Connections complete in the backlog; nothing ever accepts or answers them.
  if (::listen(socket_, 16) != 0) {
    ::close(socket_);
    throw std::runtime_error("cannot listen on a loopback port");
  }
}

TSilentServer::~TSilentServer() { ::close(socket_); }

std::string TSilentServer::Url(const std::string& path) const { return LoopbackUrl(port_, path); }

std::string RefusingUrl(const std::string& path) {
  // Bound for the whole run but never listening: connections are refused,
  // and no other test can take the port meanwhile.
  static int port = [] {
    int p = 0;
    // The descriptor is not kept: the socket stays open until the process ends, and that is what
    // holds the port.
    BoundSocket(p);
    return p;
  }();
  return LoopbackUrl(port, path);
}
