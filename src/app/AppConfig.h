// "Config.dat": the keys the shell reads at start and writes at shutdown,
// with their defaults and limits. Every group of reads or writes opens the
// file afresh; nothing keeps it open.
#pragma once

#include <cstdint>
#include <string>

#include "platform/IniFile.h"

inline constexpr const char* kConfigFileName = "Config.dat";

// What the start-up reads, limits applied.
struct TAppStartSettings {
  int32_t WindowX = -1;
  int32_t WindowY = -1;
  std::string DataList = "data\\datalist.txt";
  std::string Script = "data\\script.txt";
  bool QuizPerfect = false;
  int32_t MovieQuality = 1;  // clamped to 0..2
  int32_t SEVolume = 3;      // volumes are not limited here
  int32_t BGVolume = 3;
  int32_t VoiceVolume = 3;
  bool VibEnable = true;
  int32_t VibType = 0;  // outside 0..4 becomes 0
};

// Each group of keys as the start-up reads it, in its order.
void ReadWindowPosition(const TIniFile& ini, TAppStartSettings& s);
void ReadListPaths(const TIniFile& ini, TAppStartSettings& s);
void ReadPlayerSettings(const TIniFile& ini, TAppStartSettings& s);  // Quiz Perfect, Movie, Vibration

// What the shutdown writes, in its order.
struct TAppShutdownSettings {
  int32_t WindowX = 0;
  int32_t WindowY = 0;
  int32_t MovieQuality = 1;
  int32_t SEVolume = 3;
  int32_t BGVolume = 3;
  int32_t VoiceVolume = 3;
  bool VibEnable = true;
  int32_t VibType = 0;
};
void WriteShutdownSettings(TIniFile& ini, const TAppShutdownSettings& s);
