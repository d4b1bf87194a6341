// The whole program on a copy of the generated sample game, in process:
// the main window with the dummy drivers, a fake clock that makes frames
// free, a seeded generator and recorded message boxes. Frames are stepped by
// hand and input arrives as window events, as the player's would. The
// connection check's web sites are a loopback port that refuses, so that no
// run reaches past this computer; a test that wants a ranking server names
// one on the loopback.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/SlotMainForm.h"
#include "devices/sound/Kesra.h"
#include "devices/sound/KesraWave.h"
#include "devices/input/VindralFake.h"
#include "platform/IniFile.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/Random.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "script/RAdvSys.h"
#include "support/LoopbackServer.h"

// A copy of the back buffer.
struct TScreenShot {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Bytes;  // blue, green, red, rows from the top

  uint32_t Pixel(int32_t x, int32_t y) const {
    const uint8_t* p = &Bytes[(static_cast<size_t>(y) * Width + x) * 3];
    return p[2] << 16 | p[1] << 8 | p[0];
  }
};

class TSampleGameRun {
 public:
  explicit TSampleGameRun(const std::string& name) {
    const char* bin = std::getenv("PIVANA_BINARY_DIR");
    source_ = std::filesystem::path(bin ? bin : ".") / "sample-game";
    dir_ = std::filesystem::temp_directory_path() / ("pivana_e2e_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    if (std::filesystem::exists(source_ / "data" / "datalist.txt")) {
      std::filesystem::copy(source_, dir_, std::filesystem::copy_options::recursive);
      // The settings and records a player's runs left there (scripts/run-game
      // plays the same tree): every test starts as a new player.
      // Found the way the game finds it, whatever its case.
      for (const char* file : {"Config.dat", "Config.dat.tmp"})
        std::filesystem::remove(NativePath(dir_.string(), file));
    }
    SetNetwork("", RefusingUrl("/"), RefusingUrl("/"));
  }
  ~TSampleGameRun() {
    form_.reset();
    std::filesystem::remove_all(dir_);
  }

  bool HasGame() const { return std::filesystem::exists(dir_ / "data" / "datalist.txt"); }
  std::string Path(const std::string& rel) const { return (dir_ / rel).string(); }

  // [Network] of Config.dat: the ranking server and the connection check's sites.
  void SetNetwork(const std::string& server, const std::string& check1, const std::string& check2) {
    if (!HasGame()) return;
    TIniFile ini(Path("Config.dat"));
    ini.WriteString("Network", "Server", server);
    ini.WriteString("Network", "Check1", check1);
    ini.WriteString("Network", "Check2", check2);
    ini.UpdateFile();
  }
  // Game pads of the fake input system instead of SDL's (before Start).
  void UsePads(std::vector<TVindralFakeState::TPad> pads) {
    pads_ = std::make_unique<TVindralFakeState>();
    pads_->pads = std::move(pads);
  }
  TVindralFakeState& Pads() { return *pads_; }

  // Creates the main window and runs its start-up.
  bool Start() {
    TvrkSlotOptions o;
    o.AppDir = dir_.string() + "/";
    o.Clock = &clock_;
    o.Random = &random_;
    o.PhysicalMemory = 1000000000;
    if (pads_) o.InputSystem = [this] { return std::make_unique<TVindralFakeSystem>(*pads_); };
    form_ = std::make_unique<TvrkSlot_00>(app_, std::move(o));
    form_->SetDebugForm(&debug_);
    return form_->FormCreate();
  }

  // One frame: the clock moves to the moment it is due and the idle handler
  // runs it. While a background load runs, real time passes too, so that
  // the worker can finish.
  void Frame() {
    if (form_->AdvSys()->PendingLoads() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const uint64_t before = form_->FramesRun();
    for (int i = 0; i < 4 && form_->FramesRun() == before; ++i) {
      const uint32_t late = clock_.Now() - form_->Pacer.DueTime;
      if (late < form_->Pacer.FrameStep) clock_.Advance(form_->Pacer.FrameStep - late);
      bool done = true;
      int32_t wait = 0;
      app_.Guard([&] { form_->AppEventsIdle(done, wait); });
    }
    ASSERT_GT(form_->FramesRun(), before) << "no frame ran";
  }
  void Frames(int n) {
    for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); ++i) Frame();
  }
  // Steps frames until Done holds; false when Limit frames did not do it.
  bool FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
      if (::testing::Test::HasFatalFailure()) return false;
    }
    return done();
  }

  // Input, as window events.
  void Send(const TWindowEvent& e) {
    app_.Guard([&] { form_->HandleEvent(e); });
  }
  void MoveTo(int32_t x, int32_t y) {
    TWindowEvent e;
    e.Kind = TWindowEvent::TKind::MouseMove;
    e.X = x;
    e.Y = y;
    Send(e);
  }
  void Click(int32_t x, int32_t y) {
    MoveTo(x, y);
    TWindowEvent e;
    e.Kind = TWindowEvent::TKind::MouseDown;
    e.Button = TMouseButton::Left;
    e.X = x;
    e.Y = y;
    Send(e);
    e.Kind = TWindowEvent::TKind::MouseUp;
    Send(e);
  }
  void Button(TWindowEvent::TKind kind, int32_t x, int32_t y) {
    TWindowEvent e;
    e.Kind = kind;
    e.Button = TMouseButton::Left;
    e.X = x;
    e.Y = y;
    Send(e);
  }
  void Wheel(bool down) {
    TWindowEvent e;
    e.Kind = down ? TWindowEvent::TKind::WheelDown : TWindowEvent::TKind::WheelUp;
    Send(e);
  }
  // Text as the keyboard's text input delivers it (UTF-8).
  void Type(const std::string& text) {
    TWindowEvent e;
    e.Kind = TWindowEvent::TKind::TextInput;
    e.Text = text;
    Send(e);
  }
  void Key(uint16_t key) {
    TWindowEvent e;
    e.Kind = TWindowEvent::TKind::KeyDown;
    e.Key = key;
    Send(e);
    e.Kind = TWindowEvent::TKind::KeyUp;
    Send(e);
  }

  TScreenShot Shot() const {
    const TRBitmap& back = form_->GameSys()->BackBuffer();
    TScreenShot s;
    s.Width = static_cast<int32_t>(back.Info.Width);
    s.Height = static_cast<int32_t>(back.Info.Height);
    s.Bytes.resize(static_cast<size_t>(s.Width) * s.Height * 3);
    for (int32_t y = 0; y < s.Height; ++y)
      std::copy_n(back.Info.Row(y), static_cast<size_t>(s.Width) * 3, &s.Bytes[static_cast<size_t>(y) * s.Width * 3]);
    return s;
  }

  // The picture of the media item Name, loaded now if it is not; null when
  // the list has no such picture.
  TRBitmap* ItemPicture(const std::string& name) const {
    TRMDataList& list = *form_->DataList();
    const int32_t i = list.IndexOf(name);
    if (i < 0) return nullptr;
    TRMDataListItem* item = list.GetItem(i);
    if (!item->Loaded) item->Load();
    return item->IsPicture ? item->Picture.get() : nullptr;
  }

  // The script waits (for a click, a load or the machine).
  bool Waiting() const { return form_->AdvSys()->Wait().Active; }
  // A screen is up: layer 0 shows Background and the script waits without
  // a time limit, its fade-in over.
  bool Idle(const std::string& background) const {
    return LayerItem(0) == background && Waiting() && form_->AdvSys()->Wait().Duration < 0;
  }

  // The sound item last started on Channel, "" for none.
  std::string SoundOn(int32_t channel) const {
    TKesraChannel* c = form_->GameSys()->GetChannel(channel);
    TRMDataList& list = *form_->DataList();
    for (int32_t i = 0; c && c->Wave() && i < list.Count(); ++i)
      if (list.GetItem(i)->Wave.get() == c->Wave()) return list.GetItem(i)->Name;
    return "";
  }

  // The media item shown by layer Index, or "" when there is none.
  std::string LayerItem(int32_t index) const {
    TRGameImage* layer = form_->GameSys()->GetLayer(index);
    return layer ? layer->Name : "";
  }

  TvrkSlot_00& Form() { return *form_; }
  TFakeClock& Clock() { return clock_; }
  TMessageBoxRecorder& Boxes() { return boxes_; }
  TDebugForm& Debug() { return debug_; }
  // Ends the program as the message loop's end does.
  void Close() {
    form_->SetDebugForm(nullptr);
    form_->FormDestroy();
    form_.reset();
  }

 private:
  std::filesystem::path source_;
  std::filesystem::path dir_;
  TFakeClock clock_{100000};
  TRandom random_{20261219};
  std::unique_ptr<TVindralFakeState> pads_;
  TMessageBoxRecorder boxes_{TMsgResult::No};
  TApplication app_{TvrkSlot_00::kTitle};
  TDebugForm debug_;
  std::unique_ptr<TvrkSlot_00> form_;
};

// Pixel (X, Y) of a 24-bit picture, as TScreenShot::Pixel gives it.
inline uint32_t PicturePixel(const TRBitmap& picture, int32_t x, int32_t y) {
  const uint8_t* p = picture.Info.Row(y) + x * 3;
  return static_cast<uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
}

// Whether the shot shows rows Top .. Top + Height - 1 (all rows when Height
// is -1) of a 24-bit picture at (X, Y), every pixel.
inline bool Shows(const TScreenShot& shot, const TRBitmap& picture, int32_t x, int32_t y, int32_t top = 0,
                  int32_t height = -1) {
  if (height < 0) height = picture.Height();
  for (int32_t py = 0; py < height; ++py)
    for (int32_t px = 0; px < picture.Width(); ++px)
      if (shot.Pixel(x + px, y + py) != PicturePixel(picture, px, top + py)) return false;
  return true;
}

// Pixels that differ between two shots inside a rectangle (right and bottom exclusive).
inline int64_t DifferingPixels(const TScreenShot& a, const TScreenShot& b, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) {
  int64_t n = 0;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) ++n;
  return n;
}
inline int64_t DifferingPixels(const TScreenShot& a, const TScreenShot& b) {
  return DifferingPixels(a, b, 0, 0, a.Width, a.Height);
}
