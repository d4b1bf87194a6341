// The application's script commands, the named values, and the start and
// stop of the on-demand objects.
#include <set>
#include <stdexcept>

#include "app/AppConfig.h"
#include "net/SlotNet.h"
#include "app/SlotMainForm.h"
#include "slot/SlotHubStage.h"
#include "devices/input/Vindral.h"
#include "platform/MessageBox.h"
#include "quiz/QuizSys.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "script/RAdvSys.h"
#include "slot/SlotSystem.h"
#include "viewer/MVSys.h"

namespace {

constexpr int32_t kRegisterCount = 12;

// "Reg" and a decimal index without leading zeros, 0..11; -1 for any other name.
int32_t RegisterIndex(const std::string& name) {
  // Four or five characters leave one or two digits after "Reg", so n stays at 99 or below and
  // cannot overflow. "Reg7" gives 7, while "Reg07" fails the leading-zero test and "Reg12" the
  // range test at the end.
  if (name.size() < 4 || name.size() > 5 || name.compare(0, 3, "Reg") != 0) return -1;
  std::string digits = name.substr(3);
  if (digits.size() == 2 && digits[0] == '0') return -1;
  int32_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n < kRegisterCount ? n : -1;
}

}  // namespace

const std::vector<TvrkSlot_00::TCommand>& TvrkSlot_00::Commands() {
  // Built on the first call and kept for the life of the process. If the check below throws, the
  // static stays uninitialised and the next call builds and checks it again.
  static const std::vector<TCommand> table = [] {
    std::vector<TCommand> t = {
        {"ゲーム終了", &TvrkSlot_00::ConfirmQuit},
        {"入力開始", &TvrkSlot_00::CmdStartInput},
        {"入力終了", &TvrkSlot_00::CmdEndInput},
        {"カウントダウン", &TvrkSlot_00::CmdCountDown},
        {"接続確認", &TvrkSlot_00::CmdConnectionCheck},
        {"日時取得", &TvrkSlot_00::CmdServerDate},
        {"設定取得", &TvrkSlot_00::CmdFetchSetting},
        {"結果送信", &TvrkSlot_00::CmdSendResult},
        {"スクロールリセット", &TvrkSlot_00::CmdScrollReset},
        {"メモリ部分開放", &TvrkSlot_00::CmdReleaseMemory},
        {"スクリーン切替", &TvrkSlot_00::ToggleFullScreen},
        {"コンフィグモード開始", &TvrkSlot_00::CmdAdjustModeOn},
        {"コンフィグモード終了", &TvrkSlot_00::CmdAdjustModeOff},
        {"パッド初期化", &TvrkSlot_00::CmdPadInit},
        {"パッド振動", &TvrkSlot_00::CmdPadPulse},
        {"振動コンフィグモード開始", &TvrkSlot_00::CmdVibConfigOn},
        {"振動コンフィグモード終了", &TvrkSlot_00::CmdVibConfigOff},
        {"VibSync", &TvrkSlot_00::CmdVibSync},
        {"VibMass", &TvrkSlot_00::CmdVibMass},
        {"VibIT", &TvrkSlot_00::CmdVibIT},
        {"VibIT2", &TvrkSlot_00::CmdVibIT2},
        {"VibET", &TvrkSlot_00::CmdVibET},
        {"VibRD", &TvrkSlot_00::CmdVibRD},
        {"スロットシステム起動", &TvrkSlot_00::StartSlotSystem},
        {"スロットシステム停止", &TvrkSlot_00::StopSlotSystem},
        {"スロットシステム設定完了", &TvrkSlot_00::CmdSlotSetupDone},
        {"スロットゲーム終了", &TvrkSlot_00::CmdSlotGameEnd},
        {"ビュー起動", &TvrkSlot_00::StartViewer},
        {"ビュー停止", &TvrkSlot_00::CmdViewerStop},
        {"クイズシステム起動", &TvrkSlot_00::StartQuiz},
        {"クイズシステム停止", &TvrkSlot_00::StopQuiz},
        {"クイズ結果保存", &TvrkSlot_00::SaveQuizResult},
        {"ビュー設定終了", &TvrkSlot_00::CmdViewerSetupDone},
        {"ゲーム初期化", &TvrkSlot_00::CmdGameInit},
    };
    // AppCommand stops at the first match, so the handler of a repeated word would never run. The
    // set turns such a mistake into an exception on first use.
    std::set<std::string> seen;
    for (const auto& c : t)
      if (!seen.insert(c.Word).second) throw std::logic_error(std::string("duplicate command word ") + c.Word);
    return t;
  }();
  return table;
}

std::vector<std::string> TvrkSlot_00::CommandWords() {
  std::vector<std::string> words;
  for (const auto& c : Commands()) words.push_back(c.Word);
  return words;
}

// Table words come first: a line that matches one runs its handler and goes no further. Only the
// rest reaches the slot machine, viewer, adjust mode and quiz through RouteLine.
void TvrkSlot_00::AppCommand() {
  // The whole line, compared exactly: a blank or a field more matches nothing.
  const std::string line = advSys_->CommandText();
  for (const auto& c : Commands()) {
    if (line == c.Word) {
      (this->*c.Run)();
      return;
    }
  }
  RouteLine(line);
}

void TvrkSlot_00::RouteLine(const std::string& line) {
  // Every one that exists sees the line, in this order.
  if (slotSystem_) slotSystem_->Command(line);
  if (mvSys_) mvSys_->Command(line);
  if (AdjustMode) AdjustCommand(line);
  if (quiz_) quiz_->Command(line);
}

// Only "Reg0" to "Reg11" can be stored. The computed names that GetScriptValue answers, such as
// "RegWindow", are no register index, so setting them has no effect.
void TvrkSlot_00::SetScriptValue(const std::string& name, int32_t value) {
  if (name == "ウィンドウモード") return;
  int32_t r = RegisterIndex(name);
  if (r >= 0) Reg[static_cast<size_t>(r)] = value;
}

// An unknown name leaves value as the caller passed it. The computed names can be tested before
// the registers because none of them is "Reg" followed by digits only.
void TvrkSlot_00::GetScriptValue(const std::string& name, int32_t& value) {
  if (name == "RegWindow") {
    value = Windowed() ? 1 : 0;
  } else if (name == "RegFullScreen") {
    value = Windowed() ? 0 : 1;
  } else if (name == "RegQuizA") {
    value = quiz_ && quiz_->CurrentAnswer() ? 1 : 0;  // without a quiz: 0
  } else if (name == "RegQuizAC") {
    value = quiz_ ? quiz_->CorrectCount : 0;
  } else if (name == "RegPerfect") {
    value = QuizPerfect ? 1 : 0;
  } else if (name == "RegHasFFJP") {
    // The force feedback query is made only when at least one joystick is present.
    value = vindral_->JoyCount() > 0 && vindral_->HasForceFeedback(2) ? 1 : 0;
  } else if (int32_t r = RegisterIndex(name); r >= 0) {
    value = Reg[static_cast<size_t>(r)];
  }
}

void TvrkSlot_00::ConfirmQuit() {
  if (ShowMessageBox("終了しますか?", app_.Title(), TMsgButtons::YesNo) == TMsgResult::Yes) {
    closeRequested_ = true;
    app_.Terminate();
  }
}

void TvrkSlot_00::StartSlotSystem() {
  // A second start keeps the running machine with its reels and history; only StopSlotSystem makes
  // room for a new one.
  if (slotSystem_) return;
  // Seeding comes before construction, so anything the machine draws from the shared generator
  // while starting already follows the new seed.
  random_->Seed(clock_->Now());
  slotSystem_ = std::make_unique<TvrkSlotSystem>(*stage_, *random_);
  slotSystem_->Reel.OnLog = [this](const std::string& line) { DebugLog(line); };
  slotSystem_->OnLog = [this](const std::string& line) { DebugLog(line); };
  slotSystem_->OnError = [this](const std::string& text) { ShowMessageBox(text, app_.Title(), TMsgButtons::Ok); };
  // The starting medals must be set before the history is loaded; in the other order 500 would
  // overwrite a loaded count.
  slotSystem_->History.Medals = 500;
  config_.Read([&](TIniFile& ini) {
    TvrkSlotIniStore store(ini);
    LoadSlotHistory(slotSystem_->History, store);
  });
  slotSystem_->AfterStart();
  // The ranking client's level, clamped to 0..5 (-1, none drawn, gives 0).
  slotSystem_->Reel.Setting = static_cast<uint8_t>(MachineSettingFor(slotNet_ ? slotNet_->Level : -1));
}

void TvrkSlot_00::StopSlotSystem() {
  if (slotSystem_) {
    // Freed even when the history cannot be written; the error still shows.
    std::unique_ptr<TvrkSlotSystem> machine = std::move(slotSystem_);
    // Reset before the write, since an exception from it would skip the same two lines at the end.
    Pacer.FrameStep = 33;
    if (gameSys_) gameSys_->FrameInterval = 33;
    config_.Write([&](TIniFile& ini) {
      TvrkSlotIniStore store(ini);
      SaveSlotHistory(machine->History, store);
    });
  }
  // Reached without a machine too, so the stop command restores the 33 ms pace in every case.
  Pacer.FrameStep = 33;
  if (gameSys_) gameSys_->FrameInterval = 33;
}

// The scene viewer's start and stop: AppViewer.cpp.

void TvrkSlot_00::CmdStartInput() { ShowEditBoxes(true); }
void TvrkSlot_00::CmdEndInput() { ShowEditBoxes(false); }

// Showing gives EditName the focus, then draws and flushes at once. Hiding ends text input as
// well.
void TvrkSlot_00::ShowEditBoxes(bool show) {
  if (show) {
    EditMail.SetVisible(true);
    EditName.SetVisible(true);
    FocusEdit(EditName);
    DrawEditBoxes();
    window_->Flush();
  } else {
    // Must be read before the boxes are hidden. Their areas are covered over only if one was
    // visible, so a repeated end command leaves the picture alone.
    bool wasShown = EditName.Visible() || EditMail.Visible();
    EditMail.SetVisible(false);
    EditName.SetVisible(false);
    window_->StopTextInput();
    if (wasShown) {
      HideCoveredArea(EditName);
      HideCoveredArea(EditMail);
    }
  }
}

// The four network commands: AppNet.cpp.

void TvrkSlot_00::CmdScrollReset() { gameSys_->OffsetY = 0; }
void TvrkSlot_00::CmdReleaseMemory() { dataList_->ReleaseMemory(MemoryBudget); }


// Copies the machine's frame time to both the game system and the pacer, so that they run at the
// same step, before completing the setup. StopSlotSystem puts both back to 33. Without a machine
// the pace is left unchanged.
void TvrkSlot_00::CmdSlotSetupDone() {
  if (!slotSystem_) return;
  gameSys_->FrameInterval = slotSystem_->Reel.FrameMs;
  Pacer.FrameStep = slotSystem_->Reel.FrameMs;
  slotSystem_->SetupComplete();
}

// The machine itself stays allocated here; StopSlotSystem is what saves its history and frees it.
void TvrkSlot_00::CmdSlotGameEnd() {
  if (slotSystem_) slotSystem_->ExpireClock();
}

void TvrkSlot_00::CmdViewerStop() {
  StopViewer();
  // Freeing the viewer raises no vibration-off.
  StopVibration();
}

void TvrkSlot_00::CmdGameInit() {
  // The answer changes nothing.
  ShowMessageBox("初期化しますか?", app_.Title(), TMsgButtons::YesNo);
}
