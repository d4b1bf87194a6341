/*
 * Moves settings between the ini file and two plain structs: three readers each fill their own
 * part of one TAppStartSettings, and one writer stores the shutdown values. Limits are applied on
 * reading only, so the writer stores what it is given.
 */
#include "app/AppConfig.h"

void ReadWindowPosition(const TIniFile& ini, TAppStartSettings& s) {
  s.WindowX = ini.ReadInteger("Window", "X", -1);
  s.WindowY = ini.ReadInteger("Window", "Y", -1);
}

void ReadListPaths(const TIniFile& ini, TAppStartSettings& s) {
  s.DataList = ini.ReadString("System", "DataList", "data\\datalist.txt");
  s.Script = ini.ReadString("System", "Script", "data\\script.txt");
}

void ReadPlayerSettings(const TIniFile& ini, TAppStartSettings& s) {
  // A missing key, 0 and negative numbers all read as false.
  s.QuizPerfect = ini.ReadInteger("Quiz", "Perfect", -1) > 0;
  int32_t q = ini.ReadInteger("Movie", "Quality", 1);
  s.MovieQuality = q < 0 ? 0 : (q > 2 ? 2 : q);
  s.SEVolume = ini.ReadInteger("Movie", "SE", 3);
  s.BGVolume = ini.ReadInteger("Movie", "BG", 3);
  s.VoiceVolume = ini.ReadInteger("Movie", "Voice", 3);
  s.VibEnable = ini.ReadBool("Vibration", "Enable", true);
  int32_t t = ini.ReadInteger("Vibration", "Type", 0);
  // An invalid type falls back to 0, not to the nearest limit: 7 gives 0 here, whereas a quality
  // of 7 gives 2.
  s.VibType = t < 0 || t > 4 ? 0 : t;
}

void WriteShutdownSettings(TIniFile& ini, const TAppShutdownSettings& s) {
  ini.WriteInteger("Window", "X", s.WindowX);
  ini.WriteInteger("Window", "Y", s.WindowY);
  ini.WriteInteger("Movie", "Quality", s.MovieQuality);
  ini.WriteInteger("Movie", "SE", s.SEVolume);
  ini.WriteInteger("Movie", "BG", s.BGVolume);
  ini.WriteInteger("Movie", "Voice", s.VoiceVolume);
  ini.WriteBool("Vibration", "Enable", s.VibEnable);
  ini.WriteInteger("Vibration", "Type", s.VibType);
}
