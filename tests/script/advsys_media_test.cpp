// Media commands, background loads and the loading bar.
#include <chrono>
#include <thread>

#include "runtime/RBitmap.h"
#include "runtime/RIXMovie.h"
#include "script/ScriptFixture.h"

namespace {

class MediaTest : public ScriptTest {
 protected:
  void SetUp() override {
    WriteBmp("bg.bmp", 16, 8, [](int32_t, int32_t) { return 0x404040u; });
    // The bar: a gradient from the left, so each revealed part is visible.
    WriteBmp("bar.bmp", 8, 2, [](int32_t x, int32_t) { return 0x100000u * static_cast<uint32_t>(x + 1); });
    for (int i = 0; i < 4; ++i)
      WriteBmp(std::string("p").append(std::to_string(i)).append(".bmp"), 4, 4,
               [](int32_t, int32_t) { return 0x00FF00u; });
    WriteMovie("mv.rix", 8, 8, 4);
    LoadList(
        "画像,bg,bg.bmp\n画像,bar,bar.bmp\n画像,p0,p0.bmp\n画像,p1,p1.bmp\n画像,p2,p2.bmp\n画像,p3,p3.bmp\n"
        "動画,mv,mv.rix\n画像,全部,bg.bmp\n画像,broken,broken.bmp\n");
    WriteText("broken.bmp", "BM this is no bitmap");
  }
  TRMDataListItem& Item(const std::string& name) { return *list.GetItem(list.IndexOf(name)); }
  // Frames until the background loads are handed back (the worker is real).
  void FramesUntilHandedBack() {
    for (int i = 0; i < 2000 && adv.PendingLoads() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frame();
    }
    ASSERT_EQ(adv.PendingLoads(), 0u);
  }
  // Frames until Done holds (the worker is real), at most a few seconds.
  void FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frame();
    }
    ASSERT_TRUE(done());
  }
  // Columns of the bar's first row that show the kept copy.
  int RevealedColumns() {
    TRBitmap& bar = *Item("bar").Picture;
    int n = 0;
    for (int32_t x = 0; x < bar.Width(); ++x)
      if (bar.PixelColor(x, 0) == RGBToColor(static_cast<uint8_t>(0x10 * (x + 1)), 0, 0)) ++n;
    return n;
  }
};

TEST_F(MediaTest, LoadMemoryWithAndWithoutExpansion) {
  adv.Execute("メモリ確保 bg 展開");
  EXPECT_TRUE(Item("bg").Loaded);
  adv.Execute("メモリ確保 mv");
  ASSERT_TRUE(Item("mv").Loaded);
  EXPECT_FALSE(Item("mv").Movie->Expanded);
  adv.Execute("メモリ確保 mv 展開");
  EXPECT_TRUE(Item("mv").Movie->Expanded);
  EXPECT_EQ(Item("mv").Size, 8 * 8 * 4 * 3);
  // A repeated request ages the item.
  adv.Execute("メモリ確保 bg");
  EXPECT_EQ(Item("bg").Age, 1);
  EXPECT_NO_THROW(adv.Execute("メモリ確保 unlisted"));
}

TEST_F(MediaTest, FreeMemoryOneItemOrAll) {
  adv.Execute("メモリ確保 bg");
  adv.Execute("メモリ確保 bar");
  adv.Execute("メモリ開放 全部");  // a listed item of that name: only it
  EXPECT_TRUE(Item("bg").Loaded);
  adv.Execute("メモリ開放 bg");
  EXPECT_FALSE(Item("bg").Loaded);
  EXPECT_TRUE(Item("bar").Loaded);
  adv.Execute("メモリ開放 nothing");
  EXPECT_TRUE(Item("bar").Loaded);
}

TEST_F(MediaTest, FreeMemoryAllUnloadsEveryItemAlsoThoseOnLayers) {
  list.Clear();  // a list without an item named 全部
  LoadList("画像,bg,bg.bmp\n画像,bar,bar.bmp\n");
  adv.Execute("画面サイズ 16 8");
  adv.Execute("レイヤー追加 bg 0 0 1");
  adv.Execute("メモリ確保 bar");
  adv.Execute("メモリ開放 全部");
  EXPECT_FALSE(Item("bg").Loaded);
  EXPECT_FALSE(Item("bar").Loaded);
  EXPECT_NO_THROW(hub.Render());  // the layer over an unloaded item is harmless
}

TEST_F(MediaTest, BackgroundLoadWaitsAndHandsBackOnTheMainThread) {
  hub.SetScreenSize(16, 8);
  LoadScript(
      "BGメモリ確保 mv 展開\n"
      "AFTER\n"
      "待機 -1\n");
  Frame();
  EXPECT_TRUE(adv.Wait().Active);
  EXPECT_EQ(adv.Wait().Duration, -1);
  EXPECT_FALSE(adv.Wait().Clickable);
  EXPECT_TRUE(app.commands.empty());
  FramesUntilHandedBack();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"AFTER"}));
  ASSERT_TRUE(Item("mv").Loaded);
  EXPECT_TRUE(Item("mv").Movie->Expanded);
  EXPECT_EQ(Item("mv").Age, 0);
}

TEST_F(MediaTest, BackgroundLoadOfAnUnlistedOrLoadedItemHandsBackAtOnce) {
  hub.SetScreenSize(16, 8);
  adv.Execute("メモリ確保 mv");
  LoadScript(
      "BGメモリ確保 nothing\n"
      "ONE\n"
      "BGメモリ確保 mv 展開\n"
      "TWO\n"
      "待機 -1\n");
  Frame();
  EXPECT_TRUE(app.commands.empty());
  Frame();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"ONE"}));
  Frame();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"ONE", "TWO"}));
  // Already loaded: not expanded.
  EXPECT_FALSE(Item("mv").Movie->Expanded);
}

TEST_F(MediaTest, LoadingBarRevealsItsPartsStepByStep) {
  hub.SetScreenSize(16, 8);
  LoadScript(
      "レイヤー追加 bg 0 0 1\n"
      "レイヤー追加 bar 0 0 1 x 透過\n"
      "ローディング開始 4\n"
      "BGメモリ確保 p0\n"
      "BGメモリ確保 p1\n"
      "BGメモリ確保 p2\n"
      "BGメモリ確保 p3\n"
      "ローディング終了\n"
      "待機 -1\n");
  Frame();
  ASSERT_TRUE(adv.LoadingRuns());
  TRBitmap& bar = *Item("bar").Picture;
  EXPECT_TRUE(bar.Transparent());
  EXPECT_EQ(RevealedColumns(), 1);  // filled with the colour of (0, 0)
  EXPECT_EQ(bar.PixelColor(7, 1), bar.PixelColor(0, 0));
  std::vector<int> revealed;
  for (int k = 1; k <= 4; ++k) {
    FramesUntil([&] { return adv.LoadingDone() == k; });
    revealed.push_back(RevealedColumns());
  }
  // w = 8 * k div 4; column 0 matches from the start.
  EXPECT_EQ(revealed, (std::vector<int>{2, 4, 6, 8}));
  FramesUntil([&] { return !adv.LoadingRuns(); });
  EXPECT_TRUE(adv.Wait().Active);
  EXPECT_TRUE(bar.Transparent());
  EXPECT_TRUE(errors.empty());
}

TEST_F(MediaTest, LoadingBarStepCountsAndMissingBar) {
  adv.Execute("画面サイズ 16 8");
  adv.Execute("レイヤー追加 bar 0 0 1");
  for (const char* line : {"ローディング開始 0", "ローディング開始 x"}) {
    adv.Execute(line);
    EXPECT_EQ(adv.LoadingTotal(), 1) << line;
    adv.StepLoading();
    EXPECT_EQ(RevealedColumns(), 8) << line;
    adv.StepLoading();  // more hand-backs than steps: still the whole bar
    EXPECT_EQ(RevealedColumns(), 8) << line;
    adv.EndLoading();
  }
  // The bar's item unloaded while the bar runs: the steps touch nothing.
  adv.BeginLoading(2);
  adv.Execute("メモリ開放 bar");
  EXPECT_NO_THROW(adv.StepLoading());
  EXPECT_NO_THROW(adv.EndLoading());
  // No layer: no bar, hand-backs only end the wait.
  adv.Execute("レイヤー消去");
  adv.BeginLoading(3);
  EXPECT_FALSE(adv.LoadingRuns());
  adv.Execute("待機 -1");
  adv.StepLoading();
  EXPECT_FALSE(adv.Wait().Active);
  EXPECT_NO_THROW(adv.EndLoading());
}

TEST_F(MediaTest, ABackgroundReaderErrorIsShownAndTheScriptGoesOn) {
  hub.SetScreenSize(16, 8);
  LoadScript(
      "BGメモリ確保 broken\n"
      "AFTER\n"
      "待機 -1\n");
  Frame();
  FramesUntilHandedBack();
  ASSERT_EQ(errors.size(), 1u);
  Frame();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"AFTER"}));
}

TEST_F(MediaTest, ShutdownFinishesARunningBackgroundLoad) {
  adv.Execute("BGメモリ確保 mv 展開");
  EXPECT_EQ(adv.PendingLoads(), 1u);
  adv.StopBackgroundLoads();
  EXPECT_EQ(adv.PendingLoads(), 0u);
  // Never handed back: the item stays unloaded and the wait runs.
  EXPECT_FALSE(Item("mv").Loaded);
  EXPECT_TRUE(adv.Wait().Active);
}

}  // namespace
