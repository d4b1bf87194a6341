// The ranking client: the connection check, the server's date, the day's
// machine setting drawn from the server's weights, and the registration of
// the last finished slot game under the player's name and mail.
//
// Every exchange is one blocking GET on the calling (main) thread through
// the HTTP client it is handed (not owned), bounded by that client's
// time-outs. Nothing runs in the background and nothing is retried. No
// operation shows a message or lets an error out: each answers true or
// false, and a failure of the request, of the reply or of its reading is
// false.
//
// Replies, names and mails are Shift-JIS (CP932) bytes, never converted.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/HttpClient.h"
#include "platform/Random.h"
#include "platform/StringList.h"

class TSlotNet {
 public:
  // Keeps both references; every number starts at 0, every string empty.
  TSlotNet(THttpClient& http, TRandom& random);

  // Keeps the result of a finished game (its setting 0..5 into Level);
  // sends nothing.
  void SetResult(int32_t score, int32_t bbCount, int32_t rbCount, int32_t setting);
  // Registers the kept result at Url (the ranking script) with the name and
  // mail (CP932 bytes): true when the request succeeded; the reply is not
  // read.
  bool SendResult(const std::string& url, const std::string& name, const std::string& mail);
  // Reads the server date from Url: true when a line was accepted and the
  // stored month and day are valid.
  bool FetchDate(const std::string& url);
  // Draws Level from the weight file at Url; needs a valid date. True when a
  // setting was drawn. Level is -1 from the start of the call, also when
  // Url is empty, which fails without a request.
  bool FetchSetting(const std::string& url);
  // True when the first check address answers, else when the second does;
  // a 2xx reply answers however long its body. An empty address fails
  // without a request.
  bool CheckConnection();

  // The reading steps of FetchDate and FetchSetting, for a reply already
  // fetched (ReadWeights does not look at the date's validity).
  bool ReadDate(std::string_view reply);
  bool ReadWeights(std::string_view reply);
  // The URL SendResult sends, behind Url; Name and Mail as escaped.
  std::string RegistrationUrl(const std::string& url) const;
  // The check value "pt" of a registration: (31 score + 7 lv + 101 bb +
  // 211 rb) mod 65521, never negative, with lv = Level + 1 as sent. The
  // ranking server computes the same to see that the four belong together.
  static int32_t CheckValue(int32_t score, int32_t level, int32_t bbCount, int32_t rbCount);

  THttpClient* HTTP;
  std::string Name;  // escaped, of the last registration
  std::string Mail;
  int32_t Score = 0;
  int32_t BBCount = 0;
  int32_t RBCount = 0;
  // After a setting fetch: 0..5 the running sums of the weights of settings
  // 1 to 6, 6 their total.
  std::array<int32_t, 7> Weights{};
  int32_t Level = 0;  // setting index 0..5; -1 after a fetch that drew none
  int32_t Month = 0;
  int32_t Day = 0;
  std::string DayLabel;
  // The connection check's two public web sites (settings).
  std::string CheckUrl1;
  std::string CheckUrl2;

 private:
  bool TryGet(const std::string& url, std::string* reply,
              THttpClient::TOverCap overCap = THttpClient::TOverCap::Fail);
  bool ValidDate() const;

  TRandom& random_;
};

// The query escaping of a registration: single-byte characters 0x20..0x2F
// and 0x3A..0x3F become "%" and two upper-case hex digits; everything else
// stays, both bytes of a double-byte character included. A lead byte
// followed by no valid trail byte counts as a single byte, and so does the
// byte after it, so no value can add or change a query key.
std::string EscapeParam(std::string_view text);

// Fills List with the reply's lines: every run of bytes 0x01..0x1F
// separates lines, a zero byte ends the reply, no line is empty. The lines
// are the reply's bytes (CP932), not UTF-8.
void SplitLines(TStringList& list, std::string_view reply);
