// A name server that never answers must not hold a request past its
// time-out. Two resolvers that stay silent: a stand-in for the system's name
// look-up in this process (every host under ".silent.test" blocks), and,
// where the machine lets a process make its own network namespace, the
// system resolver itself asking a local name server that receives queries
// and never replies.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

#include "NetFixture.h"

namespace {

// The stand-in's state: look-ups of silent names wait here until released
// (or for 5 s at most, so that a client that waits them out still ends).
struct TSilentNames {
  std::mutex mutex;
  std::condition_variable changed;
  int waiting = 0;
  bool released = false;

  static TSilentNames& Get() {
    static TSilentNames* names = new TSilentNames;  // outlives the resolver threads
    return *names;
  }
  static bool Silent(const char* node) {
    constexpr std::string_view kSuffix = ".silent.test";
    std::string_view n = node ? node : "";
    return n.size() > kSuffix.size() && n.substr(n.size() - kSuffix.size()) == kSuffix;
  }
  void Block() {
    std::unique_lock<std::mutex> lock(mutex);
    ++waiting;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(5), [&] { return released; });
    --waiting;
    changed.notify_all();
  }
  // Lets every blocked look-up go and waits until none is left.
  void ReleaseAll() {
    std::unique_lock<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return waiting == 0; });
    released = false;
  }
};

using TGetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

}  // namespace

// Takes the place of the C library's look-up for the whole test program;
// every name but the silent ones goes on to the real one.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
  if (TSilentNames::Silent(node)) {
    TSilentNames::Get().Block();
    return EAI_AGAIN;
  }
  static const auto next = reinterpret_cast<TGetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return next ? next(node, service, hints, res) : EAI_SYSTEM;
}

namespace {

class SilentResolverTest : public NetTest {
 protected:
  void TearDown() override { TSilentNames::Get().ReleaseAll(); }
};

TEST_F(SilentResolverTest, ALookUpThatNeverEndsFailsWithinTheTimeOut) {
  // 300 ms to connect (the look-up included), 500 ms in all.
  THttpOptions o = FastHttp();
  o.ConnectTimeoutMs = 300;
  o.TimeoutMs = 500;
  http_.SetOptions(o);
  long long ms = TimeMs([&] { EXPECT_THROW(http_.Get("http://ranking.silent.test/"), EHttpError); });
  EXPECT_GE(ms, 250) << "it waited for the name";
  EXPECT_LT(ms, 1500) << "the look-up held the request past its time-out";
  // The handle is fit for the next request at once.
  server_.Set("/", "ok");
  ms = TimeMs([&] { EXPECT_EQ(http_.Get(server_.Url("/")), "ok"); });
  EXPECT_LT(ms, 500);
}

TEST_F(SilentResolverTest, TheConnectionCheckAsksBothSilentSitesWithinTheirTimeOuts) {
  net_.CheckUrl1 = "http://www.silent.test/";
  net_.CheckUrl2 = "https://second.silent.test/";
  long long ms = TimeMs([&] { EXPECT_FALSE(net_.CheckConnection()); });
  // Two requests of at most 800 ms each (the fixture's time-outs).
  EXPECT_LT(ms, 2500);
  // A silent first site still lets the second answer.
  server_.Set("/", "<html>hello</html>");
  net_.CheckUrl2 = server_.Url("/");
  ms = TimeMs([&] { EXPECT_TRUE(net_.CheckConnection()); });
  EXPECT_LT(ms, 1800);
}

// ---- the system resolver against a silent name server, in a namespace

// Outcomes of the child that runs the request.
constexpr int kChildPassed = 0;
constexpr int kChildTooSlow = 1;
constexpr int kChildCannot = 2;  // the machine does not allow the namespace

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path);
  f << text;
  return static_cast<bool>(f.flush());
}

// Root of a new user, network and mount namespace: a loopback of its own,
// and a resolv.conf and nsswitch.conf that send every look-up to
// 127.0.0.1:53, where a socket takes the queries and never answers.
bool EnterSilentNetwork(const std::string& dir) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWNS) != 0) {
    // Root without user namespaces may still make the other two.
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) return false;
  } else {
    WriteFile("/proc/self/setgroups", "deny");
    if (!WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
      return false;
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string resolv = dir + "/resolv.conf", nss = dir + "/nsswitch.conf";
  // One try of one second: the resolver gives up on its own after that, so
  // a client that waits for it is seen waiting, and the test stays short.
  if (!WriteFile(resolv, "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n") ||
      !WriteFile(nss, "hosts: dns\n"))
    return false;
  if (mount(resolv.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) return false;
  if (mount(nss.c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) != 0) return false;
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return false;
  ifreq lo{};
  std::strcpy(lo.ifr_name, "lo");
  if (ioctl(s, SIOCGIFFLAGS, &lo) != 0) return false;
  lo.ifr_flags = static_cast<short>(lo.ifr_flags | IFF_UP);
  if (ioctl(s, SIOCSIFFLAGS, &lo) != 0) return false;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(53);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Left open for the child's life: queries arrive and stay unanswered.
  return bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
}

TEST(SilentNameServer, CannotHoldARequestPastItsTimeOut) {
  char dir[] = "/tmp/pivana-dns-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!EnterSilentNetwork(dir)) _exit(kChildCannot);
    THttpOptions o = FastHttp();
    o.ConnectTimeoutMs = 200;
    o.TimeoutMs = 300;
    THttpClient http(o);
    const auto start = std::chrono::steady_clock::now();
    bool failed = false;
    try {
      http.Get("http://ranking.example.jp/cgi-bin/slot/ranking.cgi");
    } catch (const EHttpError&) {
      failed = true;
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The resolver alone gives up after a second; the request must not wait for it.
    _exit(failed && ms < 800 ? kChildPassed : kChildTooSlow);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::remove((std::string(dir) + "/resolv.conf").c_str());
  std::remove((std::string(dir) + "/nsswitch.conf").c_str());
  rmdir(dir);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
  if (WEXITSTATUS(status) == kChildCannot)
    GTEST_SKIP() << "this machine lets no process make its own network namespace";
  EXPECT_EQ(WEXITSTATUS(status), kChildPassed) << "the silent name server held the request past its time-out";
}

}  // namespace
