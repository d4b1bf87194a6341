#include "net/SlotNet.h"

#include <cstdio>
#include <limits>

#include "runtime/Fields.h"

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Length of the character at I: 2 for a lead byte with a valid trail byte.
size_t CharLength(std::string_view s, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
                 IsTrailByte(static_cast<unsigned char>(s[i + 1]))
             ? 2
             : 1;
}

unsigned char FoldAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// Equal without regard to the case of ASCII letters; the trail byte of a
// double-byte character is never folded.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    size_t len = CharLength(a, i);
    if (len == 2) {
      if (a.substr(i, 2) != b.substr(i, 2)) return false;
    } else if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i]))) {
      return false;
    }
    i += len;
  }
  return true;
}

bool FitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

std::string EscapeParam(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t len = CharLength(text, i);
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (len == 1 && ((c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x3F))) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  return out;
}

void SplitLines(TStringList& list, std::string_view reply) {
  list.Clear();
  // A zero byte ends the reply.
  reply = reply.substr(0, reply.find('\0'));
  // Stepping byte by byte is stepping by characters here: no trail byte of
  // a double-byte character is below 0x40.
  size_t i = 0;
  while (true) {
    while (i < reply.size() && static_cast<unsigned char>(reply[i]) < 0x20) ++i;
    if (i == reply.size()) break;
    size_t start = i;
    while (i < reply.size() && static_cast<unsigned char>(reply[i]) >= 0x20) ++i;
    list.Add(std::string(reply.substr(start, i - start)));
  }
}

TSlotNet::TSlotNet(THttpClient& http, TRandom& random) : HTTP(&http), random_(random) {}

void TSlotNet::SetResult(int32_t score, int32_t bbCount, int32_t rbCount, int32_t setting) {
  Score = score;
  BBCount = bbCount;
  RBCount = rbCount;
  Level = setting;
}

bool TSlotNet::TryGet(const std::string& url, std::string* reply, THttpClient::TOverCap overCap) {
  if (url.empty()) return false;
  try {
    std::string body = HTTP->Get(url, overCap);
    if (reply) *reply = std::move(body);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TSlotNet::ValidDate() const { return Month >= 1 && Month <= 12 && Day >= 1 && Day <= 31; }

bool TSlotNet::CheckConnection() {
  // A site that has begun a 2xx reply answers, however long its page: only
  // the date and the weights must fit the cap, as they are read.
  constexpr auto kCut = THttpClient::TOverCap::Cut;
  return TryGet(CheckUrl1, nullptr, kCut) || TryGet(CheckUrl2, nullptr, kCut);
}

bool TSlotNet::FetchDate(const std::string& url) {
  std::string reply;
  if (!TryGet(url, &reply)) return false;
  try {
    return ReadDate(reply);
  } catch (const std::exception&) {
    return false;
  }
}

bool TSlotNet::ReadDate(std::string_view reply) {
  TStringList lines;
  SplitLines(lines, reply);
  bool accepted = false;
  for (const std::string& line : lines) {
    TFields f(line);
    if (f.Count() < 5 || f.Int(0, -1) <= 2000) continue;
    Month = f.Int(1, -1);
    Day = f.Int(2, -1);
    DayLabel = f[3];
    accepted = true;  // the last accepted line wins
  }
  // Without an accepted line an earlier date proves nothing about this reply.
  return accepted && ValidDate();
}

bool TSlotNet::FetchSetting(const std::string& url) {
  Level = -1;
  Weights.fill(0);
  if (!ValidDate()) return false;
  std::string reply;
  if (!TryGet(url, &reply)) return false;
  try {
    return ReadWeights(reply);
  } catch (const std::exception&) {
    Level = -1;
    return false;
  }
}

bool TSlotNet::ReadWeights(std::string_view reply) {
  Level = -1;
  Weights.fill(0);
  TStringList lines;
  SplitLines(lines, reply);
  bool found = false;
  for (const std::string& line : lines) {
    TFields f(line);
    // A line too short to be read spoils the file: no setting is drawn.
    if (f.Count() < 2) return false;
    int32_t key = f.Int(0, -1);
    int32_t day = f.Int(1, -1);
    bool match = (key == Month && day == Day) ||
                 (key < 0 && (day == Day || SameText(f[0], DayLabel) || SameText(f[0], "init")));
    if (!match) continue;
    for (size_t i = 0; i < 6; ++i) {
      if (!f.Has(2 + i)) return false;  // the weights read so far stay
      Weights[i] = f.Int(2 + i, 0);
    }
    found = true;
    break;
  }
  if (!found) return false;
  // The sums are made wide and must fit 32 bits: six large weights from
  // the server would otherwise overflow.
  std::array<int32_t, 7> sums = Weights;
  int64_t running = 0;
  for (size_t i = 0; i < 6; ++i) {
    running += Weights[i];
    if (!FitsInt32(running)) return false;
    sums[i] = static_cast<int32_t>(running);
  }
  sums[6] = sums[5];
  Weights = sums;
  const int32_t total = Weights[6];
  if (total < 1) return false;
  int32_t r = random_.Next(total);
  for (int32_t i = 0; i < 6; ++i) {
    if (Weights[static_cast<size_t>(i)] > r) {
      Level = i;
      return true;
    }
  }
  return false;  // not reached: entry 5 is the total
}

int32_t TSlotNet::CheckValue(int32_t score, int32_t level, int32_t bbCount, int32_t rbCount) {
  constexpr int64_t kModulus = 65521;
  int64_t lv = int64_t(level) + 1;
  int64_t sum = 31 * int64_t(score) + 7 * lv + 101 * int64_t(bbCount) + 211 * int64_t(rbCount);
  int64_t pt = sum % kModulus;
  return static_cast<int32_t>(pt < 0 ? pt + kModulus : pt);
}

std::string TSlotNet::RegistrationUrl(const std::string& url) const {
  // Wide arithmetic: a stored month or level from outside cannot overflow.
  const int64_t lv = int64_t(Level) + 1;
  const int64_t date = int64_t(Month) * 100 + Day;
  return url + "?mode=regist&name=" + Name + "&mail=" + Mail + "&score=" + std::to_string(Score) +
         "&bb=" + std::to_string(BBCount) + "&rb=" + std::to_string(RBCount) + "&lv=" + std::to_string(lv) +
         "&pt=" + std::to_string(CheckValue(Score, Level, BBCount, RBCount)) + "&date=" + std::to_string(date);
}

bool TSlotNet::SendResult(const std::string& url, const std::string& name, const std::string& mail) {
  Name = EscapeParam(name);
  Mail = EscapeParam(mail);
  // The server's answer is not read: a refused entry still counts as sent.
  return TryGet(RegistrationUrl(url), nullptr);
}
