// The main window: owns the long-lived objects (media data list, display
// hub, script engine), creates and frees the on-demand slot machine, runs
// the frames from the idle handler, routes the player's input, answers the
// script's application commands and named values, and reads and writes
// "Config.dat". Everything runs on the main thread.
//
// For tests every outside dependency is handed in: the clock, the random
// generator, the sound device, the physical memory size. The window is a
// real SDL window (the dummy driver serves in tests); HandleEvent and
// AppEventsIdle step it by hand.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppNet.h"
#include "app/ConfigFile.h"
#include "app/DebugForm.h"
#include "app/FramePacer.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/EditBox.h"
#include "platform/HttpClient.h"
#include "platform/Random.h"
#include "platform/TextRenderer.h"
#include "platform/Window.h"

class TKesra;
class TKesraDevice;
class TPelnor;
class TPelnorSystem;
class TVindral;
class TVindralSystem;
class TVindralFFX;
class TRBitmap;
class TRGameSys;
class TRMDataList;
class TRAdvSys;
class TSlotNet;
class TvrkSlotSystem;
class TvrkSlotHubStage;
class TvrkQuizSys;
class TvrkMVSys;

struct TvrkSlotOptions {
  std::string AppDir;  // program folder, native, with a trailing slash
  TClock* Clock = nullptr;    // not owned; the system clock when null
  TRandom* Random = nullptr;  // not owned; one of the window's own when null
  // The sound output, the display and the input systems; SDL's when null.
  std::function<std::unique_ptr<TKesraDevice>()> SoundDevice;
  std::function<std::unique_ptr<TPelnorSystem>()> DisplaySystem;
  std::function<std::unique_ptr<TVindralSystem>()> InputSystem;
  uint32_t PhysicalMemory = 0;  // bytes; 0 asks the system
  THttpOptions Http;            // the ranking client's HTTP component
};

class TvrkSlot_00 {
 public:
  static constexpr const char* kTitle = "ピヴァナパーラー";

  // Loads the components; FormCreate is the caller's next step.
  TvrkSlot_00(TApplication& app, TvrkSlotOptions options);
  // FormDestroy (when FormCreate ran and FormDestroy did not), then the
  // components, the last created first.
  ~TvrkSlot_00();
  TvrkSlot_00(const TvrkSlot_00&) = delete;
  TvrkSlot_00& operator=(const TvrkSlot_00&) = delete;

  // Start-up. An error ends it at its step: the error box shows it and the
  // answer is false (the program then closes).
  bool FormCreate();
  void FormDestroy();
  void FormPaint();
  void DebugLog(const std::string& line);
  void SetDebugForm(TDebugForm* form) { debugForm_ = form; }

  // Frames. Not due: Done, and WaitMs the time left before the frame is due
  // but one millisecond (the loop waits for input that long instead of
  // spinning), or in the last millisecond asleep to its end; due: the frame
  // runs. The loop comes back at once but after a wait.
  void AppEventsIdle(bool& done, int32_t& waitMs);
  void DoFrame();
  // Frame step 3's vibration, after the scene viewer's step: the pattern
  // while a viewer exists, else the single pulse's count. Step 5: the preview.
  void VibrationFrame(bool viewerExists);
  void VibrationPreviewFrame();
  // Step 4 while CountDown >= 0, in place of the script's step.
  void CountDownFrame();

  // Input and window events (Key: virtual-key code).
  void HandleEvent(const TWindowEvent& event);
  void FormMouseDown(TMouseButton button, int32_t x, int32_t y);
  void FormMouseUp(TMouseButton button, int32_t x, int32_t y);
  void FormMouseMove(int32_t x, int32_t y);
  void FormMouseWheelDown();
  void FormMouseWheelUp();
  void FormKeyDown(uint16_t key);
  void FormKeyUp(uint16_t key);
  void WMSysCommand(uint32_t command);
  void ScrollBy(int32_t delta);
  void ToggleFullScreen();

  // Script hooks and application commands.
  void AppCommand();
  void SetScriptValue(const std::string& name, int32_t value);
  void GetScriptValue(const std::string& name, int32_t& value);
  void StartSlotSystem();
  void StopSlotSystem();
  void StartViewer();
  void StopViewer();
  void StartQuiz();
  void StopQuiz();
  void SaveQuizResult();
  void ConfirmQuit();
  // The game pad: (re)creates the effect; stores the player's choice and,
  // in the settings mode, shows it and plays its preview; the scene
  // viewer's vibration track turning on and off.
  void InitPad();
  void SetVibration(bool enable, int32_t type);
  void MovieVibrationOn();
  void MovieVibrationOff();
  // Picture adjust: its script lines while AdjustMode is on; the display's
  // indicator (toggling it first when asked); a slider's value from a mouse
  // X; a value clamped, stored and its knob placed; the filter of the frame
  // into AdjustBitmap, and whether the presentation shows it.
  void AdjustCommand(const std::string& line);
  void SetAdjustDisplay(bool toggle);
  void DragBrightness(int32_t x);
  void DragContrast(int32_t x);
  void DragSaturation(int32_t x);
  void SetBrightness(int32_t value);
  void SetContrast(int32_t value);
  void SetSaturation(int32_t value);
  void ApplyPictureAdjust();
  bool PictureAdjustShown() const;
  // The command words in the order they are compared (each exactly once).
  static std::vector<std::string> CommandWords();

  // The window closes: the loop ends, then the shutdown runs.
  bool CloseRequested() const { return closeRequested_; }
  // Frames run since the start.
  uint64_t FramesRun() const { return framesRun_; }

  // State (zero until FormCreate).
  int32_t CountDown = 0;
  bool QuizPerfect = false;
  int32_t MovieQuality = 0;
  int32_t SEVolume = 0;
  int32_t BGVolume = 0;
  int32_t VoiceVolume = 0;
  bool VibEnable = false;
  int32_t VibType = 0;
  bool VibConfigMode = false;
  int32_t VibOnCount = 0;   // frames until the effect stops, -1 idle
  int32_t VibOffCount = 0;  // frames until the pattern starts it again, -1 idle
  std::unique_ptr<TVindralFFX> FFEffect;  // empty without a force-feedback pad
  std::string AppDir;
  int32_t MouseX = 0;
  int32_t MouseY = 0;
  std::unique_ptr<TRBitmap> AdjustBitmap;
  uint32_t MemoryBudget = 0;
  bool AdjustMode = false;
  bool AdjustDisplay = false;
  bool DraggingBrightness = false;
  bool DraggingContrast = false;
  bool DraggingSaturation = false;
  int32_t Brightness = 0;
  int32_t Contrast = 0;
  int32_t Saturation = 0;
  int32_t SliderMin = 0;  // knob X of -100, 0 and 100
  int32_t SliderMid = 0;
  int32_t SliderMax = 0;
  TFramePacer Pacer;  // TimerPeriod, FrameStep, ResyncLimit, DueTime, SecondStart, FrameCount
  int32_t FullScreenFormat = 0;
  int32_t SavedLeft = 0;
  int32_t SavedTop = 0;
  std::array<int32_t, 12> Reg{};

  // Components and objects (empty while they do not exist).
  TEditBox EditName;
  TEditBox EditMail;
  TWindow& Window() { return *window_; }
  TKesra* Kesra() const { return kesra_.get(); }
  TPelnor* Pelnor() const { return pelnor_.get(); }
  TVindral* Vindral() const { return vindral_.get(); }
  TRMDataList* DataList() const { return dataList_.get(); }
  TRGameSys* GameSys() const { return gameSys_.get(); }
  TRAdvSys* AdvSys() const { return advSys_.get(); }
  TvrkSlotSystem* vrkSlotSystem() const { return slotSystem_.get(); }
  TvrkQuizSys* vrkQuizSys() const { return quiz_.get(); }
  TvrkMVSys* vrkMVSys() const { return mvSys_.get(); }
  THttpClient& IdHTTP() { return *http_; }
  TSlotNet* SlotNet() const { return slotNet_.get(); }
  const TAppNetSettings& NetSettings() const { return netSettings_; }
  // "Config.dat": every group of reads or writes goes through it.
  TConfigFile& Config() { return config_; }
  TClock& Clock() const { return *clock_; }
  TRandom& Random() const { return *random_; }
  bool Windowed() const;
  // Whether adapter 0 offers Width x Height in Format (a Direct3D format number).
  bool HasDisplayMode(uint32_t width, uint32_t height, int32_t format) const;

  // Media memory budget for a physical memory size.
  static uint32_t MemoryBudgetFor(uint32_t physicalBytes);
  // Whether Space with a slot machine presses the lever (else it is OneClick).
  static bool SpacePressesLever(int32_t reelState, int32_t credit);

 private:
  struct TCommand {
    const char* Word;
    void (TvrkSlot_00::*Run)();
  };
  static const std::vector<TCommand>& Commands();
  void RouteLine(const std::string& line);
  TRBitmap* LayerPicture(int32_t index) const;
  void ReadConfigAndLoad();
  void Present();
  void DrawEditBoxes();
  void ShowEditBoxes(bool show);
  TEditBox* FocusedEdit();
  TEditBox* EditBoxAt(int32_t x, int32_t y);  // a shown box there, or null
  void FocusEdit(TEditBox& box);
  bool EditBoxKey(const TWindowEvent& event);
  bool EditBoxMouse(const TWindowEvent& event);
  void HideCoveredArea(const TEditBox& box);
  void ApplyNetworkSettings(const TIniFile& ini);
  void KeepSlotResult();

  // Commands with effects of their own.
  void CmdStartInput();
  void CmdEndInput();
  void CmdCountDown();
  void CmdConnectionCheck();
  void CmdServerDate();
  void CmdFetchSetting();
  void CmdSendResult();
  void CmdScrollReset();
  void CmdReleaseMemory();
  void CmdAdjustModeOn();
  void CmdAdjustModeOff();
  void CmdPadInit();
  void CmdPadPulse();
  void CmdVibConfigOn();
  void CmdVibConfigOff();
  void CmdVibSync();
  void CmdVibMass();
  void CmdVibIT();
  void CmdVibIT2();
  void CmdVibET();
  void CmdVibRD();
  void StartVibration();
  void StopVibration();
  int32_t PhaseLength(bool on, int32_t current);
  bool SliderValueAt(int32_t x, int32_t& value) const;
  void PlaceKnob(int32_t index, int32_t value);
  void CmdSlotSetupDone();
  void CmdSlotGameEnd();
  void CmdViewerStop();
  void CmdViewerSetupDone();
  void CmdGameInit();

  TApplication& app_;
  TvrkSlotOptions options_;
  TConfigFile config_;
  std::unique_ptr<TSystemClock> ownClock_;
  std::unique_ptr<TRandom> ownRandom_;
  TClock* clock_ = nullptr;
  TRandom* random_ = nullptr;

  std::unique_ptr<TWindow> window_;
  std::unique_ptr<TTextRenderer> editFont_;
  std::unique_ptr<TKesra> kesra_;
  std::unique_ptr<THttpClient> http_;
  std::unique_ptr<TPelnor> pelnor_;
  std::unique_ptr<TVindral> vindral_;
  std::unique_ptr<TRMDataList> dataList_;
  std::unique_ptr<TRGameSys> gameSys_;
  std::unique_ptr<TRAdvSys> advSys_;
  std::unique_ptr<TvrkSlotHubStage> stage_;
  std::unique_ptr<TvrkSlotSystem> slotSystem_;
  std::unique_ptr<TvrkQuizSys> quiz_;
  std::unique_ptr<TvrkMVSys> mvSys_;
  std::unique_ptr<TSlotNet> slotNet_;
  TAppNetSettings netSettings_;
  TDebugForm* debugForm_ = nullptr;

  bool created_ = false;    // FormCreate ran (to its end or not)
  bool destroyed_ = false;  // FormDestroy ran
  bool timerPeriodBegun_ = false;
  bool settingsRead_ = false;  // the shutdown writes back only settings it read
  bool closeRequested_ = false;
  bool adjustPresented_ = false;  // the last presented frame was filtered
  uint64_t framesRun_ = 0;
};
