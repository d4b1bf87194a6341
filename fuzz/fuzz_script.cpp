// Runs arbitrary script text (CP932 bytes) for a few frames
// over a small media data set, with clicks and mouse moves between frames and
// the sound mixed after each.
// Errors of lines are what the application's error box would show; any
// other failure (crash, hang, sanitizer report) is a finding.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "devices/sound/Kesra.h"
#include "devices/sound/KesraDevice.h"
#include "platform/MessageBox.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "script/RAdvSys.h"
#include "../tests/runtime/rix_builder.h"

namespace {

// Each input stays cheap: a few kilobytes of script, eight frames, and an
// engine whose limits are those of the game scaled down, so that a script
// that never waits, or appends itself, is stopped after a few thousand lines
// instead of a few million.
constexpr size_t kMaxInput = 4096;
constexpr int kFrames = 8;
constexpr TRAdvSys::TLimits kLimits{1024, 16 << 10, 4, 128};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

void Put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
}

// Eight-bit mono PCM in a RIFF file, or after the raw header of a ".rwd".
std::string Wave(bool riff) {
  const std::string samples(64, '\x80');
  std::string s;
  if (riff) {
    s = "RIFF";
    Put(s, 36 + static_cast<uint32_t>(samples.size()), 4);
    s += "WAVEfmt ";
    Put(s, 16, 4);
  }
  Put(s, 1, 2);
  Put(s, 1, 2);
  Put(s, 11025, 4);
  Put(s, 11025, 4);
  Put(s, 1, 2);
  Put(s, 8, 2);
  if (riff) s += "data";
  Put(s, static_cast<uint32_t>(samples.size()), 4);
  return s + samples;
}

// A 24 x 16 movie of three frames: fills, a gradient and copies.
std::vector<uint8_t> Movie() {
  using namespace rixtest;
  const Frame first = {Fill({200, 0, 0}), Fill({0, 200, 0}), Fill({0, 0, 200}),
                       Gradient({0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}), Fill({9, 9, 9}), Copy(0)};
  const Frame second = {Copy(0), Copy(0), Fill({1, 2, 3}), Copy(1), Copy(2), Copy(0)};
  const Frame third(6, Copy(0));
  return Build(24, 16, 10, {first, second, third});
}

void WritePicture(const std::string& path, int32_t w, int32_t h, uint32_t seed) {
  TRBitmap bmp;
  bmp.SetImageFormat(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = (static_cast<uint32_t>(x / 4 + y / 4) * 2654435761u) ^ seed;
      bmp.Canvas().SetPixelColor(x, y, c & 0xC0C0C0);
    }
  bmp.SaveToFile(path);
}

// The game folder: made once per process, removed at its end.
struct TGameFolder {
  std::string dir;
  ~TGameFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const std::string& GameFolder() {
  static const TGameFolder folder{[] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz-script-XXXXXX").string();
    std::string dir = std::string(mkdtemp(tmpl.data())) + "/";
    WritePicture(dir + "bg.bmp", 64, 48, 0);
    WritePicture(dir + "map.bmp", 64, 48, 0x123456);
    WritePicture(dir + "btn.bmp", 16, 32, 0x654321);
    // Names in ASCII so that mutations find them.
    WriteFile(dir + "se.wav", Wave(true));
    WriteFile(dir + "raw.rwd", Wave(false));
    WriteFile(dir + "mv.rix", Movie());
    WriteFile(dir + "list.txt",
              "Pic,bg,bg.bmp\nPic,map,map.bmp\nPic,btn,btn.bmp\nWav,se,se.wav\nWav,raw,raw.rwd\nMov,mv,mv.rix\n");
    WriteFile(dir + "sub.txt", "@sub\nReg0 <- 1\n");
    return dir;
  }()};
  return folder.dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static TMessageBoxRecorder boxes;
  boxes.Clear();
  const std::string& dir = GameFolder();
  WriteFile(dir + "script.txt", std::string(reinterpret_cast<const char*>(data), size));

  // Sounds play on a device that mixes only when asked, after every frame.
  auto device = std::make_unique<TKesraFakeDevice>();
  TKesraFakeDevice* mixer = device.get();
  TKesra sound(nullptr, std::move(device));
  sound.Initialize();
  TRMDataList list(&sound);
  list.LoadFromFile(dir + "list.txt");
  TRGameSys hub(&list, &sound);
  TRAdvSys adv(hub, list);
  adv.Limits = kLimits;
  std::map<std::string, int32_t> values;
  adv.OnGetValue = [&](const std::string& name, int32_t& v) {
    if (auto it = values.find(name); it != values.end()) v = it->second;
  };
  adv.OnSetValue = [&](const std::string& name, int32_t& v) {
    if (values.size() < 64) values[name] = v;
  };
  adv.OnCommand = [](TRAdvSys& sender) { (void)sender.CommandText(); };
  try {
    adv.LoadScript(dir + "script.txt");
  } catch (const Exception&) {
    return 0;
  }
  int stuck = 0;
  for (int frame = 0; frame < kFrames && stuck < 2; ++frame) {
    const uint8_t b = size ? data[static_cast<size_t>(frame) % size] : 0;
    try {
      adv.MouseMove(b % 64, (b / 4) % 48);
      if (b & 1) adv.Click(b % 64, (b >> 2) % 48);
      adv.Update();
      (void)mixer->Render(256);
    } catch (const EScriptError&) {
      ++stuck;  // a script that never blocks does so in every frame
    } catch (const Exception&) {
      // The error box; the next frame goes on.
    }
  }
  adv.StopBackgroundLoads();
  return 0;
}
