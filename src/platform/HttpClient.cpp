#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// libcurl's global set-up must come before the first handle; call_once makes clients built on
// several threads share one run of it.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A blank or a control byte would be refused or re-encoded by libcurl, or
// could end the request line: such a URL is not sent at all.
bool SendableUrl(const std::string& url) {
  // Read as unsigned char, so that bytes from 0x80 up pass instead of counting as negative.
  if (url.empty()) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

// The overflow flag tells Get why a transfer was aborted, as libcurl itself reports just a write
// error.
struct TBody {
  std::string bytes;
  size_t cap = 0;
  bool overflow = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<TBody*>(user);
  size_t n = size * count;
  size_t room = body->cap - body->bytes.size();
  if (n > room) {
    body->bytes.append(data, room);  // what fits, for a reply that may be cut
    body->overflow = true;
    return 0;  // aborts the transfer
  }
  body->bytes.append(data, n);
  return n;
}

bool Success(long status) { return status >= 200 && status <= 299; }

}  // namespace

struct THttpClient::TImpl {
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;
  char error[CURL_ERROR_SIZE] = {};

  // The handle goes first, since it still points to the header list.
  ~TImpl() {
    if (curl) curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
  }
};

THttpClient::THttpClient(THttpOptions options) : impl_(std::make_unique<TImpl>()) {
  GlobalInit();
  impl_->curl = curl_easy_init();
  if (!impl_->curl) throw EHttpError("HTTP client could not be made");
  CURL* c = impl_->curl;
  // Kept in memory for the run: an empty file name starts the cookie engine.
  curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_DISALLOW_USERNAME_IN_URL, 1L);
  curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
  // Time-outs without SIGALRM; the resolver runs on its own thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // A look-up that outlives the time-out is left to end on its thread
  // instead of being waited for: a name server that never answers would
  // otherwise hold the request for as long as the system resolver tries.
  curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, impl_->error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
  SetOptions(std::move(options));
}

THttpClient::~THttpClient() = default;

void THttpClient::SetOptions(THttpOptions options) {
  options_ = std::move(options);
  if (options_.ConnectTimeoutMs < 1) options_.ConnectTimeoutMs = 1;
  if (options_.TimeoutMs < 1) options_.TimeoutMs = 1;
  CURL* c = impl_->curl;
  curl_slist* headers = nullptr;
  for (const std::string& h : {"Accept: " + options_.Accept, "Content-Type: " + options_.ContentType}) {
    curl_slist* next = curl_slist_append(headers, h.c_str());
    if (!next) {
      curl_slist_free_all(headers);
      throw EHttpError("HTTP client: out of memory");
    }
    headers = next;
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_slist_free_all(impl_->headers);
  impl_->headers = headers;
  curl_easy_setopt(c, CURLOPT_USERAGENT, options_.UserAgent.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.ConnectTimeoutMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.TimeoutMs));
}

std::string THttpClient::Get(const std::string& url, TOverCap overCap) {
  if (!SendableUrl(url)) throw EHttpError("HTTP GET refused: the URL is empty or holds a blank or a control byte");
  CURL* c = impl_->curl;
  TBody body;
  body.cap = options_.MaxBodyBytes;
  impl_->error[0] = '\0';
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  // A length announced above the cap fails before the body comes; a reply
  // to be cut is read up to the cap instead.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                   overCap == TOverCap::Fail ? static_cast<curl_off_t>(options_.MaxBodyBytes) : curl_off_t{0});
  CURLcode rc = curl_easy_perform(c);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (body.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
    // The status line came before the body.
    if (overCap == TOverCap::Cut && Success(status)) return std::move(body.bytes);
    throw EHttpError("HTTP GET failed: the reply is larger than " + std::to_string(options_.MaxBodyBytes) + " bytes",
                     static_cast<int32_t>(status));
  }
  if (rc != CURLE_OK) {
    std::string why = impl_->error[0] ? impl_->error : curl_easy_strerror(rc);
    throw EHttpError("HTTP GET failed: " + why, static_cast<int32_t>(status));
  }
  if (!Success(status))
    throw EHttpError("HTTP GET failed: the server answered " + std::to_string(status), static_cast<int32_t>(status));
  return std::move(body.bytes);
}
