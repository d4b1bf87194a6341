// The main window over a generated game folder, with a fake clock, a seeded
// generator, recorded message boxes and a fake display system; frames are
// stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "app/SlotMainForm.h"
#include "devices/display/PelnorFake.h"
#include "devices/input/Vindral.h"
#include "devices/sound/KesraDevice.h"
#include "devices/input/VindralFake.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "runtime/RMDataList.h"
#include "runtime/RGameSys.h"
#include "script/RAdvSys.h"

// The usual script: an 800 x 600 screen, a 1000-row background on layer 0,
// a fixed click map whose left half is one click point (its line sets Reg1
// to 7), then a wait without end.
inline std::vector<std::string> DefaultScript() {
  return {"画面サイズ,800,600",
          "レイヤー追加,背景,0,0,1",
          "クリックマップ,マップ,固定",
          "クリックポイント,10,10,\"Reg1,<-,7\",固定",
          "@待ち",
          "待機,-1",
          "Reg2,<-,Reg2,+,1",
          "ジャンプ,@待ち"};
}

// A mouse event at (X, Y), of the left button unless told.
inline TWindowEvent MouseEvent(TWindowEvent::TKind kind, int32_t x, int32_t y, TMouseButton button = TMouseButton::Left) {
  TWindowEvent e;
  e.Kind = kind;
  e.Button = button;
  e.X = x;
  e.Y = y;
  return e;
}

class AppTest : public ::testing::Test {
 protected:
  AppTest() : folder_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    display_.modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_A8R8G8B8}};
    folder_.WriteText("data/datalist.txt",
                      {"画像,背景,pic\\bg.bmp", "画像,短い背景,pic\\short.bmp", "画像,マップ,pic\\map.bmp"});
    folder_.WritePicture("data/pic/bg.bmp", 800, 1000, RGBToColor(0, 0, 200));
    folder_.WritePicture("data/pic/short.bmp", 800, 500, RGBToColor(0, 200, 0));
    // The click map: red (the click point's colour) left of x = 400, black right of it.
    TBitmap map;
    map.SetPixelFormat(TPixelFormat::Bit24);
    map.SetSize(800, 600);
    map.Canvas().BrushColor = RGBToColor(255, 0, 0);
    map.Canvas().FillRect(TRect{0, 0, 400, 600});
    map.Canvas().BrushColor = clBlack;
    map.Canvas().FillRect(TRect{400, 0, 800, 600});
    map.SaveToFile(folder_.Path("data/pic/map.bmp"));
  }

  void WriteScript(const std::vector<std::string>& lines) { folder_.WriteText("data/script.txt", lines); }
  void WriteConfig(const std::vector<std::string>& lines) { folder_.WriteText("Config.dat", lines); }

  // Creates the window and runs its start-up.
  bool Start(const std::vector<std::string>& script = DefaultScript()) {
    if (!folder_.Exists("data/script.txt")) WriteScript(script);
    form_ = std::make_unique<TvrkSlot_00>(app_, Options());
    form_->SetDebugForm(&debug_);
    return form_->FormCreate();
  }

  TvrkSlotOptions Options() {
    TvrkSlotOptions o;
    o.AppDir = folder_.Dir();
    o.Clock = &clock_;
    o.Random = &random_;
    o.PhysicalMemory = 1000000000;
    o.DisplaySystem = [this] { return std::make_unique<TPelnorFakeSystem>(display_); };
    o.InputSystem = [this] { return std::make_unique<TVindralFakeSystem>(input_); };
    o.SoundDevice = [this] {
      auto device = std::make_unique<TKesraFakeDevice>();
      sound_ = device.get();
      return device;
    };
    return o;
  }

  // Runs idle moments until one frame has run; the clock moves as needed,
  // and the sound output plays as long as the clock moved.
  void Frame() {
    uint64_t before = form_->FramesRun();
    uint32_t start = clock_.Now();
    for (int i = 0; i < 1000 && form_->FramesRun() == before; ++i) {
      bool done = false;
      int32_t wait = 0;
      app_.Guard([&] { form_->AppEventsIdle(done, wait); });
      if (form_->FramesRun() == before && done) clock_.Advance(1);
    }
    ASSERT_GT(form_->FramesRun(), before);
    if (sound_) sound_->Render(static_cast<size_t>(clock_.Now() - start) * sound_->OutputRate() / 1000);
  }

  // A line as the script engine would hand it to the shell.
  void Line(const std::string& line) {
    app_.Guard([&] { form_->AdvSys()->Execute(line); });
  }
  int32_t Value(const std::string& name) { return form_->AdvSys()->GetValue(name); }

  void Stop() {
    form_->FormDestroy();
    form_.reset();
  }

  TGameFolder folder_;
  TFakeClock clock_{5000};
  TRandom random_{1};
  TMessageBoxRecorder boxes_;
  TApplication app_{TvrkSlot_00::kTitle};
  TPelnorFakeState display_;
  TVindralFakeState input_;
  TKesraFakeDevice* sound_ = nullptr;  // owned by the sound component
  TDebugForm debug_;
  std::unique_ptr<TvrkSlot_00> form_;
};
