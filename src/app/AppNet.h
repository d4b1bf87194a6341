// The ranking client's settings in "Config.dat" ([Network] Server, Check1,
// Check2, read at start) and the small rules the shell applies around it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/IniFile.h"

// Addresses as CP932 bytes, the form they go out in.
struct TAppNetSettings {
  // The ranking server's base address (scheme, host, maybe a folder); empty:
  // the ranking commands fail without a request.
  std::string Server;
  // The connection check's two well-known public web sites.
  std::string Check1 = "https://www.google.com/";
  std::string Check2 = "https://www.yahoo.co.jp/";
};
void ReadNetworkSettings(const TIniFile& ini, TAppNetSettings& s);

inline constexpr const char* kRankingPath = "cgi-bin/slot/ranking.cgi";
inline constexpr const char* kRatePath = "cgi-bin/slot/rate.dat";
// Base followed by Path with exactly one slash between; "" for no base.
std::string ServerAddress(const std::string& base, const std::string& path);

// The machine setting a new slot machine takes from the client's level.
inline int32_t MachineSettingFor(int32_t level) { return level < 0 ? 0 : (level > 5 ? 5 : level); }
// The score of a finished game: credit plus medal box, held to 32 bits.
int32_t SlotScore(int32_t credit, uint32_t medals);
