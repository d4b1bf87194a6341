#include "app/SlotMainForm.h"

#include <algorithm>

#include "app/AppConfig.h"
#include "slot/SlotHubStage.h"
#include "devices/display/Pelnor.h"
#include "devices/input/Vindral.h"
#include "devices/input/VindralFFX.h"
#include "devices/sound/Kesra.h"
#include "net/SlotNet.h"
#include "platform/AniCursor.h"
#include "platform/Path.h"
#include "platform/SystemInfo.h"
#include "quiz/QuizSys.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "script/RAdvSys.h"
#include "slot/SlotSystem.h"
#include "viewer/MVSys.h"

namespace {
// Edit boxes: colour 5449766 (red 38, green 40, blue 83), yellow text.
constexpr uint32_t kEditColor = 0x262853;
constexpr uint32_t kEditFontColor = 0xFFFF00;
constexpr int32_t kEditFontHeight = 14;

// A [System] path is appended to the program folder; a leading separator
// does not make it absolute.
std::string InProgramFolder(const std::string& appDir, const std::string& value) {
  size_t skip = value.find_first_not_of("\\/");
  return NativePath(appDir, skip == std::string::npos ? std::string() : value.substr(skip));
}
}  // namespace

uint32_t TvrkSlot_00::MemoryBudgetFor(uint32_t physical) {
  if (physical > 800000000u) return physical / 2;
  if (physical > 400000000u) return physical / 3;
  return physical / 4;
}

TvrkSlot_00::TvrkSlot_00(TApplication& app, TvrkSlotOptions options)
    : EditName(276, 289, 268, 20, kEditColor, kEditFontColor),
      EditMail(276, 322, 268, 20, kEditColor, kEditFontColor),
      app_(app),
      options_(std::move(options)),
      config_(options_.AppDir, [this](const std::string& message) { app_.ShowException(Exception(message)); }) {
  if (options_.Clock) {
    clock_ = options_.Clock;
  } else {
    ownClock_ = std::make_unique<TSystemClock>();
    clock_ = ownClock_.get();
  }
  if (options_.Random) {
    random_ = options_.Random;
  } else {
    ownRandom_ = std::make_unique<TRandom>();
    random_ = ownRandom_.get();
  }
  // Made at the size the script is expected to set, so that the window is
  // centred as it will stay; FormCreate gives it the back buffer's.
  window_ = std::make_unique<TWindow>(app_.Title(), 800, 600);
  EditName.SetVisible(false);
  EditMail.SetVisible(false);
  editFont_ = std::make_unique<TTextRenderer>(kEditFontHeight);
  // Components in the order the form creates them: sound, HTTP, display
  // mode, input. With empty debugging options they neither halt, log nor raise.
  kesra_ = std::make_unique<TKesra>(window_->NativeHandle(),
                                    options_.SoundDevice ? options_.SoundDevice() : nullptr);
  kesra_->SetDebugOption(TKesraDebugOption{});
  kesra_->SetLogFolder(options_.AppDir);
  kesra_->Loaded();
  http_ = std::make_unique<THttpClient>(options_.Http);
  pelnor_ = std::make_unique<TPelnor>(window_->NativeHandle(),
                                      options_.DisplaySystem ? options_.DisplaySystem() : nullptr);
  pelnor_->UseREFDevice = false;
  pelnor_->UseSoftwareVertexProcessing = false;
  pelnor_->SetDebugOption(TPNDebugOption{});
  pelnor_->SetLogFolder(options_.AppDir);
  pelnor_->Loaded();
  // The input component waits for the shell (the pad set-up) to initialise it.
  vindral_ = std::make_unique<TVindral>(window_->NativeHandle(),
                                        options_.InputSystem ? options_.InputSystem() : nullptr);
  vindral_->SetDebugOption(TVindralDebugOption{});
  vindral_->AutoInitialize = false;
  vindral_->BackGround = true;
  vindral_->SetLogFolder(options_.AppDir);
  vindral_->Loaded();
}

TvrkSlot_00::~TvrkSlot_00() {
  if (created_ && !destroyed_) FormDestroy();
  // Components, the last created first.
  vindral_.reset();
  pelnor_.reset();
  http_.reset();
  kesra_.reset();
  editFont_.reset();
  window_.reset();
}

bool TvrkSlot_00::FormCreate() {
  created_ = true;
  return app_.Guard([&] {
    window_->SetCaption(app_.Title());
    MemoryBudget = MemoryBudgetFor(options_.PhysicalMemory ? options_.PhysicalMemory : PhysicalMemoryBytes());
    AppDir = options_.AppDir;
    {
      // A missing or damaged cursor leaves the arrow, silently.
      TAniCursor hand;
      if (LoadAniCursorFile(NativePath(AppDir, "data\\hand.ani"), hand)) window_->SetCustomCursor(hand);
    }
    FullScreenFormat = 0;
    for (int32_t f : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5}) {
      if (HasDisplayMode(800, 600, f)) {
        FullScreenFormat = f;
        break;
      }
    }
    random_->Seed(clock_->Now());
    Brightness = Contrast = Saturation = 0;
    AdjustBitmap = std::make_unique<TRBitmap>();
    dataList_ = std::make_unique<TRMDataList>(kesra_.get());
    gameSys_ = std::make_unique<TRGameSys>(dataList_.get(), kesra_.get());
    advSys_ = std::make_unique<TRAdvSys>(*gameSys_, *dataList_);
    stage_ = std::make_unique<TvrkSlotHubStage>(*gameSys_, *dataList_);
    slotNet_ = std::make_unique<TSlotNet>(*http_, *random_);
    advSys_->OnCommand = [this](TRAdvSys&) { AppCommand(); };
    advSys_->OnSetValue = [this](const std::string& name, int32_t& value) { SetScriptValue(name, value); };
    advSys_->OnGetValue = [this](const std::string& name, int32_t& value) { GetScriptValue(name, value); };
    advSys_->OnLog = [this](const std::string& line) { DebugLog(line); };
    ReadConfigAndLoad();
    advSys_->Run();
    const TRBitmap& back = gameSys_->BackBuffer();
    window_->SetClientSize(back.Width(), back.Height());
    InitPad();
    SetVibration(VibEnable, VibType);
    CountDown = -1;
    Pacer.FrameStep = 33;
    Pacer.ResyncLimit = 2 * 33 + 4;
    uint32_t period = TFramePacer::FindTimerPeriod(*clock_);
    timerPeriodBegun_ = period != 0;
    Pacer.TimerPeriod = period != 0 ? period : 1;
    Pacer.Start(clock_->Now());
  });
}

void TvrkSlot_00::ReadConfigAndLoad() {
  TAppStartSettings s;
  config_.Read([&](TIniFile& ini) {
    ReadWindowPosition(ini, s);
    if (s.WindowX >= 0 && s.WindowX < window_->ScreenWidth() - 600) window_->SetLeft(s.WindowX);
    if (s.WindowY >= 0 && s.WindowY < window_->ScreenHeight() - 400) window_->SetTop(s.WindowY);
    ReadListPaths(ini, s);
    dataList_->LoadFromFile(InProgramFolder(AppDir, s.DataList));
    advSys_->LoadScript(InProgramFolder(AppDir, s.Script));
    ReadPlayerSettings(ini, s);
    ApplyNetworkSettings(ini);
  });
  QuizPerfect = s.QuizPerfect;
  MovieQuality = s.MovieQuality;
  SEVolume = s.SEVolume;
  BGVolume = s.BGVolume;
  VoiceVolume = s.VoiceVolume;
  VibEnable = s.VibEnable;
  VibType = s.VibType;
  settingsRead_ = true;
}

void TvrkSlot_00::FormDestroy() {
  destroyed_ = true;
  app_.Guard([&] { StopSlotSystem(); });
  app_.Guard([&] { StopViewer(); });
  app_.Guard([&] { StopQuiz(); });
  if (FFEffect) {
    FFEffect->Stop();
    FFEffect.reset();
  }
  if (settingsRead_) {  // never zeros over the player's settings after a failed start
    app_.Guard([&] {
      TAppShutdownSettings s;
      bool windowed = Windowed();
      s.WindowX = windowed ? window_->Left() : SavedLeft;
      s.WindowY = windowed ? window_->Top() : SavedTop;
      s.MovieQuality = MovieQuality;
      s.SEVolume = SEVolume;
      s.BGVolume = BGVolume;
      s.VoiceVolume = VoiceVolume;
      s.VibEnable = VibEnable;
      s.VibType = VibType;
      config_.Write([&](TIniFile& ini) { WriteShutdownSettings(ini, s); });
    });
  }
  if (timerPeriodBegun_) clock_->EndPeriod(Pacer.TimerPeriod);
  timerPeriodBegun_ = false;
  // A background load must end before the media data list goes; the script
  // engine and the display hub refer to the list, so they go before it.
  if (advSys_) advSys_->StopBackgroundLoads();
  slotNet_.reset();
  AdjustBitmap.reset();
  stage_.reset();
  advSys_.reset();
  gameSys_.reset();
  dataList_.reset();
}

void TvrkSlot_00::FormPaint() {
  if (!gameSys_) return;
  TRBitmap& back = gameSys_->BackBuffer();
  if (back.Empty()) return;
  TPixelView24 view{back.Info.Bits, back.Info.Pitch, static_cast<int32_t>(back.Info.Width),
                    static_cast<int32_t>(back.Info.Height)};
  window_->CopyToClient(view, 0, 0, view.Width, view.Height, 0, 0);
  DrawEditBoxes();
  window_->Flush();
}

void TvrkSlot_00::DebugLog(const std::string& line) {
  if (debugForm_) debugForm_->Memo.Append(line);
}

bool TvrkSlot_00::Windowed() const { return pelnor_->Windowed(); }

bool TvrkSlot_00::HasDisplayMode(uint32_t width, uint32_t height, int32_t format) const {
  TPelnorDirect3D* d3d = pelnor_->Direct3D();
  if (!d3d) return false;
  uint32_t count = d3d->GetAdapterModeCount(0, format);
  for (uint32_t i = 0; i < count; ++i) {
    TD3DDisplayMode mode;
    if (d3d->EnumAdapterModes(0, format, i, mode) != D3D_OK) continue;
    if (mode.Width == width && mode.Height == height && mode.Format == format) return true;
  }
  return false;
}

void TvrkSlot_00::AppEventsIdle(bool& done, int32_t& waitMs) {
  done = !Pacer.Idle(*clock_, Reg[10], Reg[11]);
  if (!done) {
    DoFrame();
    return;
  }
  // The loop waits for input until a millisecond before the frame is due; the
  // last one is slept to its very end, which a wait counted in milliseconds
  // from this reading (part of one already gone) would overshoot.
  if (Pacer.WaitMs > 1) {
    waitMs = static_cast<int32_t>(Pacer.WaitMs - 1);
    return;
  }
  clock_->SleepToNextTick();
  done = false;
}

void TvrkSlot_00::DoFrame() {
  ++framesRun_;
  // 1. Hover.
  int32_t cursor = advSys_->MouseMove(MouseX, MouseY);
  if (cursor == TRAdvSys::kHandPointCursor) {
    // The platform's hand while a scene viewer exists, else the animated hand.
    window_->SetCursorKind(mvSys_ ? TCursorKind::HandPoint : TCursorKind::Custom1);
  } else {
    window_->SetCursorKind(TCursorKind::Default);
    if (mvSys_) mvSys_->DragTo(MouseX, MouseY);
  }
  window_->AnimateCursor(clock_->Now());
  // 2. Slot machine.
  if (slotSystem_) slotSystem_->Update();
  // 3. Scene viewer and patterned vibration, or the single pulse.
  if (mvSys_) mvSys_->DoFrame();
  VibrationFrame(mvSys_ != nullptr);
  // 4. Script, or the start count-down in its place (nothing is composed).
  if (CountDown < 0)
    advSys_->Update();
  else
    CountDownFrame();
  // 5. Vibration preview.
  VibrationPreviewFrame();
  // 6. Game-over hand-off.
  if (slotSystem_ && slotSystem_->GameOver) {
    KeepSlotResult();
    try {
      StopSlotSystem();
    } catch (...) {
      // The machine is gone even when its history could not be written: the
      // script must not wait for it forever. The error still reaches the box.
      advSys_->Wait().Clear();
      throw;
    }
    advSys_->Wait().Clear();
  }
  // 7. Quiz overlay, straight into the back buffer.
  if (quiz_) quiz_->DrawFrame();
  // 8. Presentation (the picture-adjust filter path is its subsystem's place).
  Present();
}

void TvrkSlot_00::Present() {
  TRBitmap& back = gameSys_->BackBuffer();
  const bool filtered = PictureAdjustShown() && back.Info.Bits;
  // Just after the filter path the window still shows a filtered frame: all
  // of it is replaced once.
  const TRect r = adjustPresented_ ? TRect{0, 0, back.Width(), back.Height()} : gameSys_->DirtyRect;
  if (filtered) {
    ApplyPictureAdjust();
    const TRImageInfo& a = AdjustBitmap->Info;
    TPixelView24 view{a.Bits, a.Pitch, static_cast<int32_t>(a.Width), static_cast<int32_t>(a.Height)};
    window_->CopyToClient(view, 0, 0, view.Width, view.Height, 0, 0);
  } else if (!back.Empty() && !(r == NoRect)) {
    TPixelView24 view{back.Info.Bits, back.Info.Pitch, static_cast<int32_t>(back.Info.Width),
                      static_cast<int32_t>(back.Info.Height)};
    window_->CopyToClient(view, r.Left, r.Top, r.Right, r.Bottom, r.Left, r.Top);
  }
  adjustPresented_ = filtered;
  DrawEditBoxes();
  window_->Flush();
}

void TvrkSlot_00::DrawEditBoxes() {
  for (TEditBox* box : {&EditName, &EditMail}) {
    if (!box->Visible()) continue;
    TPixelView24 view = box->Paint(*editFont_);
    window_->CopyToClient(view, 0, 0, view.Width, view.Height, box->Left(), box->Top());
  }
}

void TvrkSlot_00::HideCoveredArea(const TEditBox& box) {
  if (!gameSys_) return;
  TRBitmap& back = gameSys_->BackBuffer();
  if (back.Empty()) return;
  TPixelView24 view{back.Info.Bits, back.Info.Pitch, static_cast<int32_t>(back.Info.Width),
                    static_cast<int32_t>(back.Info.Height)};
  window_->CopyToClient(view, box.Left(), box.Top(), box.Left() + box.Width(), box.Top() + box.Height(), box.Left(),
                        box.Top());
  window_->Flush();
}
