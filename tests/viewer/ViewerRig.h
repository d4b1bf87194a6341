// A scene viewer over a real display hub and media data list on a fake
// sound device, in a scratch folder of generated media: RICX movies made
// by the writer, BMP pictures, WAV sounds. The standard set binds every
// slot the viewer has to a layer or sound of its own, so each indicator,
// channel and movie can be watched apart. No test framework is needed, so
// the fuzz target uses it too.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/sound/Kesra.h"
#include "devices/sound/KesraBuffer.h"
#include "devices/sound/KesraDevice.h"
#include "devices/sound/KesraWave.h"
#include "platform/Encoding.h"
#include "platform/Stream.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RIXMovie.h"
#include "runtime/RMDataList.h"
#include "../runtime/media_bytes.h"
#include "../runtime/rix_builder.h"
#include "viewer/MVSys.h"

namespace viewrig {

using rixtest::Rgb;
using TMovieColour = std::function<Rgb(int frame, int x, int y)>;

// Colour of pixel (x, y) of frame F of scene S's standard movie.
inline Rgb SceneColour(int scene, int f, int x, int y) {
  return Rgb{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(scene * 40 + f * 3)};
}

// A RICX movie of raw blocks: W and H multiples of 8.
inline std::vector<uint8_t> MovieBytes(int w, int h, int frames, int fps, const TMovieColour& colour) {
  std::vector<rixtest::Frame> all;
  for (int f = 0; f < frames; ++f) {
    rixtest::Frame frame;
    for (int by = 0; by < h / 8; ++by)
      for (int bx = 0; bx < w / 8; ++bx)
        frame.push_back(rixtest::Raw([&](int x, int y) { return colour(f, bx * 8 + x, by * 8 + y); }));
    all.push_back(std::move(frame));
  }
  return rixtest::Build(static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint16_t>(fps), all);
}

using media_test::BmpBytes;

// A short 8-bit tone at 8 kHz.
inline std::vector<uint8_t> WavBytes() {
  std::vector<uint8_t> samples;
  for (int i = 0; i < 64; ++i) samples.push_back(static_cast<uint8_t>(i % 8 < 4 ? 0xA0 : 0x60));
  return media_test::WavBytes(8000, samples);
}

struct TStandardOptions {
  int SceneFrames = 8;
  int SceneFps = 50;  // a step at every 33 ms frame
  int ScreenW = 64;
  int ScreenH = 48;
  int GaugeH = 10;
  bool Sounds = true;
  bool Bind = true;  // every slot bound to its own item
};

class TViewerRig {
 public:
  // The standard scene movies' size.
  static constexpr int kSceneW = 64;
  static constexpr int kSceneH = 48;

  explicit TViewerRig(uint32_t seed = 1)
      : sound_(MakeSound(device)), list(sound_.get()), hub(&list, sound_.get()), random(seed) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pivana-viewer-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    dir += '/';
    viewer = std::make_unique<TvrkMVSys>(hub, random);
  }
  ~TViewerRig() {
    viewer.reset();
    hub.ClearLayers();
    list.Clear();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TViewerRig(const TViewerRig&) = delete;
  TViewerRig& operator=(const TViewerRig&) = delete;

  void Put(const std::string& rel, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path p = std::filesystem::path(dir) / rel;
    std::filesystem::create_directories(p.parent_path());
    WriteWholeFileAtomic(p.string(), bytes.data(), bytes.size());
  }
  void LoadList(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    const std::string cp = Utf8ToCp932(text);
    Put("datalist.txt", std::vector<uint8_t>(cp.begin(), cp.end()));
    list.LoadFromFile(dir + "datalist.txt");
  }

  static std::string ImageItem(int32_t slot) { return "img" + std::to_string(slot); }
  static std::string SoundItem(int32_t slot) { return "snd" + std::to_string(slot); }

  // The standard set: a 200 x 200 background on layer 0, then one layer per
  // named image slot (the screen at (100, 50), the sub-windows at (110, 60)),
  // a sound per named sound slot, four camera paths and gauge widths of 20.
  void Standard(const TStandardOptions& o = {}) {
    using namespace vrkmv;
    Put("bg.bmp", BmpBytes(200, 200, [](int32_t, int32_t) { return RGBToColor(0, 0, 90); }));
    screenW_ = o.ScreenW;
    screenH_ = o.ScreenH;
    Put("screen.bmp", BmpBytes(o.ScreenW, o.ScreenH, [](int32_t, int32_t) { return RGBToColor(1, 2, 3); }));
    Put("gaugeoff.bmp", BmpBytes(100, o.GaugeH, [](int32_t, int32_t) { return RGBToColor(50, 50, 50); }));
    Put("gaugeon.bmp", BmpBytes(100, o.GaugeH, [](int32_t, int32_t) { return RGBToColor(0, 200, 0); }));
    Put("gaugefill.bmp", BmpBytes(100, o.GaugeH, [](int32_t, int32_t) { return RGBToColor(250, 0, 0); }));
    Put("lamp.bmp", BmpBytes(8, 24, [](int32_t, int32_t y) { return RGBToColor(static_cast<uint8_t>(y * 10), 0, 0); }));
    for (int s = 0; s < kScenes; ++s) {
      Put("scene" + std::to_string(s) + ".ricx",
          MovieBytes(kSceneW, kSceneH, o.SceneFrames, o.SceneFps,
                     [s](int f, int x, int y) { return SceneColour(s, f, x, y); }));
      Put("sub" + std::to_string(s) + ".ricx", MovieBytes(32, 24, 4, 50, [s](int f, int, int) {
            return Rgb{static_cast<uint8_t>(s * 50), static_cast<uint8_t>(f * 60), 7};
          }));
    }
    Put("tone.wav", WavBytes());
    std::vector<std::string> lines = {"画像,背景,bg.bmp"};
    for (int32_t slot = 0; slot < kImageSlots; ++slot) {
      if (!*ImageSlotNames()[static_cast<size_t>(slot)]) continue;
      lines.push_back((IsMovieSlot(slot) ? "動画," : "画像,") + ImageItem(slot) + "," + ImageFile(slot));
    }
    if (o.Sounds)
      for (int32_t slot = 0; slot < kSoundSlots; ++slot)
        if (*SoundSlotNames()[static_cast<size_t>(slot)]) lines.push_back("音声," + SoundItem(slot) + ",tone.wav");
    LoadList(lines);
    hub.AddLayer("背景", 0, 0, 1, false);
    for (int32_t slot = 0; slot < kImageSlots; ++slot) {
      if (!*ImageSlotNames()[static_cast<size_t>(slot)]) continue;
      int32_t x = 0, y = 0;
      if (slot == kScreen) x = 100, y = 50;
      if (slot >= kSubWindows) x = 110, y = 60;
      hub.AddLayer(ImageItem(slot), x, y, IsLampSlot(slot) ? 3 : 1, false);
    }
    if (o.Bind) Bind(*viewer, o.Sounds);
  }

  // Every named slot bound to its own item, gauge widths, and four camera
  // paths between two keys centred on the movie: the screen's size (a zoom
  // of 1) and half of it (a zoom of 2).
  void Bind(TvrkMVSys& v, bool sounds = true) const {
    using namespace vrkmv;
    for (int32_t slot = 0; slot < kImageSlots; ++slot)
      if (*ImageSlotNames()[static_cast<size_t>(slot)])
        v.Command(std::string("MV画像,") + ImageSlotNames()[static_cast<size_t>(slot)] + "," + ImageItem(slot));
    if (sounds)
      for (int32_t slot = 0; slot < kSoundSlots; ++slot)
        if (*SoundSlotNames()[static_cast<size_t>(slot)])
          v.Command(std::string("MV音声,") + SoundSlotNames()[static_cast<size_t>(slot)] + "," + SoundItem(slot));
    v.Command("MVゲージ幅,20,20,20,20,20");
    auto key = [](int w, int h) {
      return std::to_string((kSceneW - w) / 2) + "," + std::to_string((kSceneH - h) / 2) + "," +
             std::to_string((kSceneW + w) / 2) + "," + std::to_string((kSceneH + h) / 2) + ",3";
    };
    const std::string keys = key(screenW_, screenH_) + "," + key(screenW_ / 2, screenH_ / 2);
    for (int p = 1; p <= 4; ++p) v.Command("MVカメラ," + std::to_string(p) + "," + keys);
  }

  // Steps the viewer N frames, as the shell does.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) viewer->DoFrame();
  }

  TRGameImage* Layer(int32_t slot) const { return viewer->SlotLayer(slot); }
  int32_t Frame(int32_t slot) const {
    TRGameImage* l = Layer(slot);
    return l ? l->Frame : -99;
  }
  TRMDataListItem* SoundOf(int32_t slot) { return list.GetItem(list.IndexOf(SoundItem(slot))); }
  TKesraChannel* Channel(int c) const { return hub.GetChannel(c); }
  uint32_t Status(int c) const { return Channel(c) ? Channel(c)->GetStatus() : 0; }
  int32_t Volume(int c) const {
    TKesraChannel* ch = Channel(c);
    return ch && ch->Buffer() ? ch->Buffer()->GetVolume() : 1;
  }
  // The sound slot a channel plays, or -1.
  int32_t Playing(int c) {
    TKesraChannel* ch = Channel(c);
    if (!ch || ch->GetStatus() == 0) return -1;
    for (int32_t slot = 0; slot < vrkmv::kSoundSlots; ++slot) {
      int32_t index = list.IndexOf(SoundItem(slot));
      if (index >= 0 && static_cast<TKesraGenWave*>(list.GetItem(index)->Wave.get()) == ch->Wave()) return slot;
    }
    return -1;
  }

  TKesraFakeDevice* device = nullptr;

 private:
  static std::unique_ptr<TKesra> MakeSound(TKesraFakeDevice*& device) {
    auto fake = std::make_unique<TKesraFakeDevice>();
    device = fake.get();
    auto s = std::make_unique<TKesra>(nullptr, std::move(fake));
    s->Initialize();
    return s;
  }
  static bool IsMovieSlot(int32_t slot) { return slot >= vrkmv::kSceneMovies; }
  static bool IsLampSlot(int32_t slot) { return slot >= vrkmv::kVolumePips && slot < vrkmv::kSceneMovies; }
  static std::string ImageFile(int32_t slot) {
    using namespace vrkmv;
    switch (slot) {
      case kGauge: return "gaugeoff.bmp";
      case kGaugeOff: return "gaugeoff.bmp";
      case kGaugeOn: return "gaugeon.bmp";
      case kGaugeFill: return "gaugefill.bmp";
      case kScreen: return "screen.bmp";
      default: break;
    }
    if (slot >= kSubWindows) return "sub" + std::to_string(slot - kSubWindows) + ".ricx";
    if (slot >= kSceneMovies) return "scene" + std::to_string(slot - kSceneMovies) + ".ricx";
    return "lamp.bmp";
  }

  std::unique_ptr<TKesra> sound_;
  int screenW_ = 64;  // of the standard set, for the camera keys
  int screenH_ = 48;

 public:
  std::string dir;
  TRMDataList list;
  TRGameSys hub;
  TRandom random;
  std::unique_ptr<TvrkMVSys> viewer;
};

}  // namespace viewrig
