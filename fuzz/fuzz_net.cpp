// Ranking server replies of any bytes: the reply lines, the date reader and
// the weight reader with its draw, and the query escaping of the same bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "net/SlotNet.h"

namespace {

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

void CheckLines(std::string_view reply) {
  TStringList lines;
  SplitLines(lines, reply);
  for (const std::string& line : lines) {
    if (line.empty()) __builtin_trap();
    for (unsigned char c : line)
      if (c < 0x20) __builtin_trap();
  }
}

void CheckEscape(std::string_view text) {
  const std::string out = EscapeParam(text);
  // Every '%' starts an escape, and nothing that separates query keys or
  // values is left raw.
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == '%') {
      if (i + 2 >= out.size() || !IsUpperHex(out[i + 1]) || !IsUpperHex(out[i + 2])) __builtin_trap();
      i += 2;
    } else if ((c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x3F)) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static THttpClient http;  // never asked: only replies already fetched are read
  std::string_view reply(reinterpret_cast<const char*>(data), size);
  CheckLines(reply);
  CheckEscape(reply);

  TRandom random(size);
  TSlotNet net(http, random);
  bool dated = net.ReadDate(reply);
  if (dated && (net.Month < 1 || net.Month > 12 || net.Day < 1 || net.Day > 31)) __builtin_trap();
  if (!dated) {
    net.Month = 3;
    net.Day = 15;
    net.DayLabel = "sat";
  }
  bool drawn = net.ReadWeights(reply);
  if (drawn != (net.Level >= 0) || net.Level < -1 || net.Level > 5) __builtin_trap();
  if (drawn) {
    if (net.Weights[6] < 1 || net.Weights[5] != net.Weights[6]) __builtin_trap();
    if (net.Weights[static_cast<size_t>(net.Level)] < 1) __builtin_trap();  // it beat a draw of at least 0
  }
  net.SetResult(static_cast<int32_t>(size), net.Month, net.Day, net.Level);
  net.Name = EscapeParam(reply);
  const std::string url = net.RegistrationUrl("http://127.0.0.1/cgi-bin/slot/ranking.cgi");
  if (url.find("?mode=regist&name=") == std::string::npos) __builtin_trap();
  return 0;
}
