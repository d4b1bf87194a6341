// Whole frames of the program on the generated sample game: the idle
// handler's frame (hover, slot machine step, script step with the display
// hub's composition, presentation of the changed rectangle) on the title
// with its looping movie, and on the slot game with the reels turning,
// beside memcpy of the 800 x 600 frame (BM_BaselineMemcpyFrame). The window is SDL's dummy one
// (/0: the copy to the window surface only) or a real X window (/1: the
// shared-memory image and the round trip to the server too; needs DISPLAY,
// scripts/run-bench runs under Xvfb).
// Frames run on a clock that is stepped to each due moment; the paced cases
// then let the clock run in real time and the program's own loop wait for
// each frame, and report the frames' lateness and the CPU time a frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VideoDriver.h"
#include "app/SlotMainForm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "runtime/RGameSys.h"
#include "script/RAdvSys.h"
#include "slot/SlotReel.h"
#include "slot/SlotSystem.h"

namespace {

// Stepped by hand until Run, then the system's time from where it stood.
class TSteppedThenRealClock : public TClock {
 public:
  uint32_t Now() override { return real_ ? base_ + static_cast<uint32_t>(system_.Now() - realStart_) : now_; }
  void Sleep(uint32_t ms) override {
    if (real_)
      system_.Sleep(ms);
    else
      now_ += ms;
  }
  void SleepToNextTick() override {
    if (real_)
      system_.SleepToNextTick();
    else
      ++now_;
  }
  void Advance(uint32_t ms) { now_ += ms; }
  void Run() {
    base_ = now_;
    realStart_ = system_.Now();
    real_ = true;
  }

 private:
  TSystemClock system_;
  uint32_t now_ = 100000, base_ = 0, realStart_ = 0;
  bool real_ = false;
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The sample game, copied to a folder of its own, in a main window.
class TBenchGame {
 public:
  TBenchGame() {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    dir_ = std::filesystem::temp_directory_path() / ("pivana_frame_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(PIVANA_SAMPLE_GAME_DIR, dir_, std::filesystem::copy_options::recursive);
    {
      // The connection check before a slot game asks a port that refuses:
      // nothing past this computer is reached.
      TIniFile ini((dir_ / "Config.dat").string());
      ini.WriteString("Network", "Check1", "http://127.0.0.1:1/");
      ini.WriteString("Network", "Check2", "http://127.0.0.1:1/");
      ini.UpdateFile();
    }
    TvrkSlotOptions o;
    o.AppDir = dir_.string() + "/";
    o.Clock = &clock_;
    o.Random = &random_;
    form_ = std::make_unique<TvrkSlot_00>(app_, std::move(o));
    app_.OnEvent = [this](const TWindowEvent& e) { form_->HandleEvent(e); };
    app_.OnIdle = [this](bool& done, int32_t& waitMs) { form_->AppEventsIdle(done, waitMs); };
    started_ = form_->FormCreate();
  }
  ~TBenchGame() {
    if (form_) form_->FormDestroy();
    form_.reset();
    std::filesystem::remove_all(dir_);
  }

  bool Started() const { return started_; }
  TvrkSlot_00& Form() { return *form_; }

  // One frame at its due moment of the stepped clock.
  void Frame() {
    const uint64_t before = form_->FramesRun();
    while (form_->FramesRun() == before) {
      const uint32_t late = clock_.Now() - form_->Pacer.DueTime;
      if (late < form_->Pacer.FrameStep) clock_.Advance(form_->Pacer.FrameStep - late);
      bool done = false;
      int32_t wait = 0;
      app_.Guard([&] { form_->AppEventsIdle(done, wait); });
    }
  }
  bool FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) {
      // A background load takes real time.
      if (form_->AdvSys()->PendingLoads() > 0) usleep(200);
      Frame();
    }
    return done();
  }
  void Send(TWindowEvent::TKind kind, int32_t x, int32_t y, uint16_t key = 0) {
    TWindowEvent e;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    e.Key = key;
    e.Button = TMouseButton::Left;
    app_.Guard([&] { form_->HandleEvent(e); });
  }

  // From now on the clock is the system's and the program's loop paces the
  // frames; runs the loop until the next frame has run.
  void RunInRealTime() { clock_.Run(); }
  void PacedFrame() {
    const uint64_t before = form_->FramesRun();
    while (form_->FramesRun() == before) app_.HandleMessage(form_->Window());
  }

 private:
  std::filesystem::path dir_;
  TSteppedThenRealClock clock_;
  TRandom random_{20261219};
  TMessageBoxRecorder boxes_{TMsgResult::No};
  TApplication app_{TvrkSlot_00::kTitle};
  std::unique_ptr<TvrkSlot_00> form_;
  bool started_ = false;
};

bool OnTitle(TBenchGame& g) {
  TRGameImage* bottom = g.Form().GameSys()->GetLayer(0);
  return bottom && bottom->Name == "タイトル" && g.Form().AdvSys()->Wait().Active &&
         g.Form().AdvSys()->Wait().Duration < 0;
}

bool ReelsTurning(TBenchGame& g) {
  TvrkSlotSystem* slot = g.Form().vrkSlotSystem();
  return slot && slot->Reel.State == vrkslot::kStateSpinning && slot->Reel.PrevState == vrkslot::kStateSpinning;
}

// The title after its fade-in, or the slot game with its reels turning.
std::unique_ptr<TBenchGame> GameAt(benchmark::State& state, bool slot) {
  auto g = std::make_unique<TBenchGame>();
  if (!g->Started() || !g->FramesUntil([&] { return OnTitle(*g); }, 400)) {
    state.SkipWithError("the sample game did not reach its title");
    return nullptr;
  }
  g->FramesUntil([] { return false; }, 30);
  if (!slot) return g;
  g->Send(TWindowEvent::TKind::MouseMove, 400, 430);
  g->Send(TWindowEvent::TKind::MouseDown, 400, 430);
  g->Send(TWindowEvent::TKind::MouseUp, 400, 430);
  g->Send(TWindowEvent::TKind::MouseMove, 400, 300);
  auto onSlot = [&] { return g->Form().vrkSlotSystem() && g->Form().AdvSys()->Wait().Active; };
  if (!g->FramesUntil(onSlot, 20000)) {
    state.SkipWithError("the slot game did not come");
    return nullptr;
  }
  // Enter puts medals in, bets and pulls the lever, a press every 2 s.
  for (int i = 0; i < 8 && !ReelsTurning(*g); ++i) {
    g->Send(TWindowEvent::TKind::KeyDown, 0, 0, vk::Return);
    g->Send(TWindowEvent::TKind::KeyUp, 0, 0, vk::Return);
    g->FramesUntil([&] { return ReelsTurning(*g); }, 2000 / g->Form().Pacer.FrameStep);
  }
  if (!ReelsTurning(*g)) {
    state.SkipWithError("the reels do not turn");
    return nullptr;
  }
  return g;
}

void WholeFrames(benchmark::State& state, bool slot) {
  if (!UseVideoDriver(state)) return;
  auto g = GameAt(state, slot);
  if (!g) return;
  for (auto _ : state) g->Frame();
  if (slot && !ReelsTurning(*g)) state.SkipWithError("the reels stopped");
}

void BM_FrameTitle(benchmark::State& state) { WholeFrames(state, false); }
void BM_FrameSlotReelsTurning(benchmark::State& state) { WholeFrames(state, true); }
BENCHMARK(BM_FrameTitle)->Arg(0)->Arg(1);
BENCHMARK(BM_FrameSlotReelsTurning)->Arg(0)->Arg(1);

// Frames paced in real time by the program's loop, which waits for input
// between them. The time shown is the process's CPU time a frame; lateness
// is the pacer's own figure (register 11), in milliseconds.
void PacedFrames(benchmark::State& state, bool slot) {
  if (!UseVideoDriver(state)) return;
  auto g = GameAt(state, slot);
  if (!g) return;
  g->RunInRealTime();
  g->PacedFrame();  // the first frame after the switch may be late
  std::vector<int32_t> lateness;
  for (auto _ : state) {
    const double cpu = ProcessCpuSeconds();
    g->PacedFrame();
    state.SetIterationTime(ProcessCpuSeconds() - cpu);
    lateness.push_back(g->Form().Reg[11]);
  }
  std::sort(lateness.begin(), lateness.end());
  auto at = [&](double q) { return static_cast<double>(lateness[static_cast<size_t>(q * (lateness.size() - 1))]); };
  state.counters["late_p50_ms"] = at(0.5);
  state.counters["late_p99_ms"] = at(0.99);
  state.counters["late_max_ms"] = lateness.back();
  state.counters["fps"] = g->Form().Reg[10];
  if (slot && !ReelsTurning(*g)) state.SkipWithError("the reels stopped");
}

void BM_PacedFramesTitle(benchmark::State& state) { PacedFrames(state, false); }
void BM_PacedFramesSlotReelsTurning(benchmark::State& state) { PacedFrames(state, true); }
// About three seconds of frames each.
BENCHMARK(BM_PacedFramesTitle)->Arg(0)->Arg(1)->Iterations(90)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PacedFramesSlotReelsTurning)->Arg(0)->Arg(1)->Iterations(160)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
