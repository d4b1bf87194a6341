// INI text of any bytes: reading, writing and the text round trip.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/IniFile.h"
#include "platform/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = "/tmp/pivana_fuzz_ini_" + std::to_string(getpid()) + ".dat";
  WriteWholeFileAtomic(path, data, size);
  {
    TIniFile ini(path);
    (void)ini.ReadInteger("Window", "X", -1);
    (void)ini.ReadString("System", "Script", "data\\script.txt");
    (void)ini.ReadBool("Vibration", "Enable", true);
    ini.WriteInteger("History", "ST31", -1);
    ini.WriteString("Window", "X", "12");
    if (ini.ReadInteger("Window", "X", 0) != 12 || ini.ReadInteger("History", "st31", 0) != -1) __builtin_trap();
    ini.UpdateFile();
  }
  TIniFile again(path);
  if (again.ReadInteger("window", "x", 0) != 12) __builtin_trap();
  std::remove(path.c_str());
  return 0;
}
