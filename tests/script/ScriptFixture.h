// Shared fixture of the script engine tests: a temporary game folder with a
// small generated data set, a real media data list and display hub on a
// fake sound device, the engine, and a fake application whose hooks record
// the lines and values the engine hands over.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/sound/Kesra.h"
#include "devices/sound/KesraDevice.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "script/RAdvSys.h"

// The application's side of the three hooks.
struct TFakeApp {
  std::vector<std::string> commands;                   // lines given to OnCommand
  std::map<std::string, int32_t> values;               // what OnGetValue answers
  std::vector<std::pair<std::string, int32_t>> sets;   // every OnSetValue
  std::function<void(TRAdvSys&)> onCommand;            // extra work for a command

  void Attach(TRAdvSys& adv);
};

// A folder that is removed with everything in it.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  const std::string& Path() const { return path_; }  // with a trailing slash

 private:
  std::string path_;
};

using TPixelFn = std::function<uint32_t(int32_t x, int32_t y)>;  // 0x00RRGGBB

class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest();
  ~ScriptTest() override;

  // Files of the game folder, UTF-8 text stored as CP932.
  std::string PathOf(const std::string& name) const { return dir_.Path() + name; }
  void WriteText(const std::string& name, const std::string& utf8);
  void WritePackedText(const std::string& name, const std::string& utf8);  // a ".rsd"
  void WriteBmp(const std::string& name, int32_t w, int32_t h, const TPixelFn& pixel);
  void WriteWav(const std::string& name, uint32_t samples);
  // A movie of Frames frames, each filled with one colour.
  void WriteMovie(const std::string& name, int32_t w, int32_t h, int32_t frames);

  // Loads the media list from text; the script from text.
  void LoadList(const std::string& text);
  void LoadScript(const std::string& text);
  // Update that lets errors through; Frame that records them like the
  // application's error box.
  void Frames(int n);
  std::vector<std::string> errors;
  void Frame();

  uint32_t BackPixel(int32_t x, int32_t y) const;  // 0x00RRGGBB
  TKesraChannel* Channel(int c) { return hub.GetChannel(c); }

  TTempDir dir_;
  TKesraFakeDevice* device = nullptr;
  std::unique_ptr<TKesra> sound;
  TRMDataList list;
  TRGameSys hub;
  TRAdvSys adv;
  TFakeApp app;
};
