// The generated sample game played through the main window: title, loading,
// the slot machine that its script defines, games played with the keys, and
// the play clock's end handing the machine back and writing its history.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "AppFixture.h"
#include "support/LoopbackServer.h"
#include "slot/SlotSystem.h"

namespace {

// The clock's reading once the loading bar is gone.
constexpr uint32_t kAfterLoading = 1000000;

class SampleGameTest : public AppTest {
 protected:
  // Copies the sample game of the build tree over the fixture's folder (the
  // tests run in the build tree's tests folder).
  bool CopySample() {
    const char* bin = std::getenv("PIVANA_BINARY_DIR");
    std::filesystem::path root = bin ? std::filesystem::path(bin) : std::filesystem::current_path().parent_path();
    std::filesystem::path sample = root / "sample-game" / "data";
    if (!std::filesystem::exists(sample / "script.txt")) return false;
    std::filesystem::remove_all(folder_.Path("data"));
    std::filesystem::copy(sample, folder_.Path("data"), std::filesystem::copy_options::recursive);
    return true;
  }
  // Frames until Pred holds; false after Limit frames. While a background
  // load runs, real time passes too, so that the worker can finish.
  template <class Pred>
  bool FramesUntil(Pred pred, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      if (form_->AdvSys()->PendingLoads() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      Frame();
    }
    return pred();
  }
  void Key(uint16_t key) {
    TWindowEvent e;
    e.Kind = TWindowEvent::TKind::KeyDown;
    e.Key = key;
    form_->HandleEvent(e);
    e.Kind = TWindowEvent::TKind::KeyUp;
    form_->HandleEvent(e);
  }
  void Click(int32_t x, int32_t y) {
    TWindowEvent e;
    e.Kind = TWindowEvent::TKind::MouseDown;
    e.X = x;
    e.Y = y;
    form_->HandleEvent(e);
    e.Kind = TWindowEvent::TKind::MouseUp;
    form_->HandleEvent(e);
  }
};

TEST_F(SampleGameTest, PlaysTheMachineFromTheTitleToTheEndOfTheClock) {
  if (!CopySample()) GTEST_SKIP() << "no sample game in the build tree";
  // The connection check before the game asks a port that refuses.
  WriteConfig({"[Network]", "Check1=" + RefusingUrl("/"), "Check2=" + RefusingUrl("/")});
  ASSERT_TRUE(Start());
  EXPECT_EQ(form_->Window().ClientWidth(), 800);
  // The title waits for the start button.
  ASSERT_TRUE(FramesUntil([&] { return !form_->AdvSys()->Wait().Active || form_->AdvSys()->Wait().Duration < 0; }, 100));
  for (int i = 0; i < 10; ++i) Frame();
  Click(400, 430);
  ASSERT_TRUE(FramesUntil([&] { return form_->AdvSys()->LoadingRuns(); }, 200)) << "the loading bar starts";
  // The loads take real time, so the frames they last vary from run to run;
  // the clock then restarts at one fixed moment, which makes the machine's
  // seed, and so the whole play, the same in every run.
  ASSERT_TRUE(FramesUntil([&] { return !form_->AdvSys()->LoadingRuns(); }, 20000)) << "the loading bar ends";
  clock_.Set(kAfterLoading);
  ASSERT_TRUE(FramesUntil([&] { return form_->vrkSlotSystem() != nullptr; }, 2000)) << "the slot scene starts its machine";
  TvrkSlotSystem* slot = form_->vrkSlotSystem();
  EXPECT_EQ(form_->Pacer.FrameStep, slot->Reel.FrameMs) << "set up with the reels' frame period";
  uint32_t medals = slot->History.Medals + static_cast<uint32_t>(slot->Credit());
  // Play: Enter bets and pulls, V B N stop the reels.
  for (int game = 0; game < 8 && form_->vrkSlotSystem(); ++game) {
    for (int step = 0; step < 4; ++step) {
      Key(vk::Return);
      for (int i = 0; i < 40; ++i) Frame();
    }
    for (uint16_t k : {uint16_t('V'), uint16_t('B'), uint16_t('N')}) {
      Key(k);
      for (int i = 0; i < 30; ++i) Frame();
    }
  }
  ASSERT_NE(form_->vrkSlotSystem(), nullptr);
  EXPECT_GT(slot->History.Games, 0) << "games were played";
  // The total may come out even after a few games; what must have happened is
  // that medals left the box for the credit.
  EXPECT_TRUE(slot->History.Medals != medals || slot->Credit() != 0) << "medals moved from the box into play";
  int32_t games = slot->History.Games;
  EXPECT_TRUE(boxes_.Boxes().empty()) << (boxes_.Boxes().empty() ? "" : boxes_.Boxes()[0].text);
  // The play clock's end: the machine is handed back at the next quiet moment.
  Click(740, 40);
  ASSERT_TRUE(FramesUntil([&] { return form_->vrkSlotSystem() == nullptr; }, 3000));
  EXPECT_EQ(form_->Pacer.FrameStep, 33u);
  TIniFile ini(folder_.Path("Config.dat"));
  EXPECT_EQ(ini.ReadInteger("History", "GameCount", -1), games);
}

}  // namespace
