// Waits, click skip, colour fades, sounds, volumes and volume fades.
#include "platform/MessageBox.h"
#include "runtime/RBitmap.h"
#include "runtime/Volume.h"
#include "script/ScriptFixture.h"

namespace {

class WaitTest : public ScriptTest {
 protected:
  void SetUp() override {
    WriteBmp("bg.bmp", 16, 8, [](int32_t, int32_t) { return 0xFFFFFFu; });
    WriteWav("se.wav", 4000);
    LoadList("画像,bg,bg.bmp\n音声,se,se.wav\n動画,mv,mv.rix\n");
  }
  int32_t ChannelVolume(int c) {
    TKesraChannel* ch = Channel(c);
    return ch && ch->Buffer() ? ch->Buffer()->GetVolume() : 1;
  }
};

TEST_F(WaitTest, TimedWaitEndsWhenItsTimeIsUpAndTheNextLinesRunThatFrame) {
  LoadScript(
      "画面サイズ 16 8\n"
      "待機 1000\n"
      "AFTER\n"
      "待機 -1\n");
  Frame();  // starts the wait
  std::vector<int32_t> elapsed;
  while (app.commands.empty() && elapsed.size() < 100) {
    Frame();
    elapsed.push_back(adv.Wait().Elapsed);
  }
  ASSERT_EQ(elapsed.size(), 31u);
  EXPECT_EQ(elapsed.front(), 33);
  EXPECT_EQ(elapsed[29], 990);
  EXPECT_EQ(app.commands, (std::vector<std::string>{"AFTER"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(WaitTest, WaitLineFields) {
  adv.Execute("待機 500 クリック無効 bg フェードイン 300 -1 x");
  const TRAdvWait& w = adv.Wait();
  EXPECT_TRUE(w.Active);
  EXPECT_EQ(w.Duration, 500);
  EXPECT_FALSE(w.Clickable);
  EXPECT_EQ(w.LayerName, "bg");
  EXPECT_EQ(w.LayerIndex, -1);  // no layer shows it
  EXPECT_TRUE(w.FadeIn);
  EXPECT_FALSE(w.FadeOut);
  EXPECT_EQ(w.FadeColor, (std::array<uint8_t, 3>{44, 255, 0}));  // low 8 bits; x is no number
  // Fewer than eight fields keep the colour; no number means no limit.
  adv.Execute("待機 abc 何か \"\" フェードアウト 1 2");
  EXPECT_EQ(w.Duration, -1);
  EXPECT_TRUE(w.Clickable);
  EXPECT_TRUE(w.FadeOut);
  EXPECT_FALSE(w.FadeIn);
  EXPECT_EQ(w.FadeColor, (std::array<uint8_t, 3>{44, 255, 0}));
}

TEST_F(WaitTest, ClickSkipsOnlyAClickableWaitThatHasTicked) {
  hub.SetScreenSize(16, 8);
  LoadScript("待機 -1\nAFTER\n待機 -1 クリック無効\n");
  Frame();
  adv.Click(1, 1);  // before the first tick
  EXPECT_TRUE(adv.Wait().Active);
  Frame();
  adv.Click(1, 1);
  EXPECT_FALSE(adv.Wait().Active);
  Frame();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"AFTER"}));
  Frames(3);
  adv.Click(1, 1);
  EXPECT_TRUE(adv.Wait().Active);
}

TEST_F(WaitTest, FadeOutOverlayAlphaFollowsTheTime) {
  LoadScript(
      "画面サイズ 16 8\n"
      "レイヤー追加 bg 0 0 1\n"
      "待機 1000 \"\" \"\" フェードアウト 0 0 0\n"
      "待機 -1\n");
  Frame();
  EXPECT_EQ(adv.Wait().FadeAlpha(false), 0);
  EXPECT_EQ(BackPixel(3, 3), 0xFFFFFFu);  // alpha 0 draws nothing
  Frame();
  EXPECT_EQ(adv.Wait().FadeAlpha(false), 8);
  // White under black at alpha 8: 255 * (256 - 8) div 256.
  EXPECT_EQ(BackPixel(3, 3), 0xF7F7F7u);
  // The scene is composed afresh under each overlay, not blended twice.
  Frame();
  EXPECT_EQ(BackPixel(3, 3), 0xEFEFEFu);  // 255 * (256 - 16) div 256
  Frames(28);
  EXPECT_EQ(adv.Wait().Elapsed, 990);
  EXPECT_EQ(adv.Wait().FadeAlpha(false), 253);
  // The wait ends at 1023: no overlay, no redraw, the last overlay stays.
  const uint32_t last = BackPixel(3, 3);
  Frame();
  EXPECT_FALSE(adv.Wait().FadeOut);
  EXPECT_EQ(BackPixel(3, 3), last);
  EXPECT_TRUE(errors.empty());
}

TEST_F(WaitTest, FadeInStartsCoveredAndEndsClear) {
  LoadScript(
      "画面サイズ 16 8\n"
      "レイヤー追加 bg 0 0 1\n"
      "待機 66 \"\" \"\" フェードイン 255 0 0\n"
      "待機 -1\n");
  Frame();
  EXPECT_EQ(BackPixel(0, 0), 0xFF0000u);
  Frame();  // 33 of 66: alpha 255 - 128
  EXPECT_EQ(adv.Wait().FadeAlpha(true), 127);
  Frame();  // ends: the scene is not redrawn any more, nothing laid over
  EXPECT_FALSE(adv.Wait().HasFade());
  adv.Execute("レイヤー追加 bg 0 0 1");
  Frame();
  EXPECT_EQ(BackPixel(0, 0), 0xFFFFFFu);
}

TEST_F(WaitTest, FadeAlphaEdges) {
  TRAdvWait& w = adv.Wait();
  w.Start("", -1, true, true, false);
  EXPECT_EQ(w.FadeAlpha(true), 255);
  EXPECT_EQ(w.FadeAlpha(false), 0);
  w.Start("", 0, true, true, false);
  EXPECT_EQ(w.FadeAlpha(true), 0);
  EXPECT_EQ(w.FadeAlpha(false), 255);
  w.Start("", 100, true, true, false);
  w.Elapsed = 5000;
  EXPECT_EQ(w.FadeAlpha(true), 0);
  EXPECT_EQ(w.FadeAlpha(false), 255);
}

TEST_F(WaitTest, VolumesAreRememberedAndSentOnlyWhenTheyChange) {
  adv.Execute("音声再生 2 se");
  ASSERT_NE(Channel(2)->Buffer(), nullptr);
  EXPECT_EQ(ChannelVolume(2), 0);
  adv.Execute("音量 2 50");
  EXPECT_EQ(adv.Wait().GetVolume(2), -602);
  EXPECT_EQ(ChannelVolume(2), -602);
  Channel(2)->SetVolume(-100);
  adv.Execute("音量 2 50");  // unchanged: nothing sent
  EXPECT_EQ(ChannelVolume(2), -100);
  // A new sound plays at the remembered volume.
  adv.Execute("音声再生 2 se ループ");
  EXPECT_EQ(ChannelVolume(2), -602);
  EXPECT_EQ(Channel(2)->GetStatus(), 5u);
  adv.Execute("音声停止 2");
  EXPECT_EQ(Channel(2)->GetStatus(), 0u);
  // Channels outside 0 to 7 are left alone.
  EXPECT_FALSE(adv.Execute("音量 9 50"));
  EXPECT_FALSE(adv.Execute("音声再生 9 se"));
  EXPECT_EQ(adv.Wait().GetVolume(9), 0);
}

TEST_F(WaitTest, VolumeFadeRunsOverTheWaitAndKeepsTheRememberedVolume) {
  hub.SetScreenSize(16, 8);
  LoadScript(
      "音声再生 2 se ループ\n"
      "音量 2 フェード 0\n"
      "待機 500\n"
      "音量 2 100\n"
      "待機 -1\n");
  Frame();
  EXPECT_EQ(adv.Wait().FadeFrom[2], 100);
  EXPECT_EQ(adv.Wait().FadeTo[2], 0);
  Frame();  // 33 ms: p = 100 * 467 div 500 = 93
  EXPECT_EQ(ChannelVolume(2), LinearToVolume(0.93));
  std::vector<int32_t> seen;
  while (adv.Wait().Duration == 500 && seen.size() < 40) {
    Frame();
    seen.push_back(ChannelVolume(2));
  }
  EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
  EXPECT_EQ(ChannelVolume(2), -10000);
  EXPECT_EQ(adv.Wait().GetVolume(2), 0);
  // 音量 100 equals the remembered volume: nothing is sent, still silent.
  EXPECT_EQ(adv.Wait().FadeFrom[2], adv.Wait().FadeTo[2]);
  adv.Execute("音声再生 2 se");
  EXPECT_EQ(ChannelVolume(2), 0);
}

TEST_F(WaitTest, ClearLeavesAPendingVolumeFadeForTheNextWait) {
  hub.SetScreenSize(16, 8);
  adv.Execute("音声再生 1 se ループ");
  adv.Execute("音量 1 フェード 50");
  adv.Execute("待機 100");
  adv.Wait().Clear();
  EXPECT_EQ(adv.Wait().FadeTo[1], 50);
  EXPECT_EQ(ChannelVolume(1), 0);
  adv.Execute("待機 66");
  adv.Wait().Tick();
  adv.Wait().Tick();
  EXPECT_FALSE(adv.Wait().Active);
  EXPECT_EQ(ChannelVolume(1), -602);
  EXPECT_EQ(adv.Wait().FadeTo[1], 100);
}

TEST_F(WaitTest, WaitOnALayerWithoutAMovieShowsMovieNilEveryFrame) {
  TMessageBoxRecorder boxes;
  LoadScript(
      "画面サイズ 16 8\n"
      "レイヤー追加 bg 0 0 1\n"
      "待機 100 \"\" bg\n"
      "AFTER\n"
      "待機 -1\n");
  Frames(4);
  EXPECT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_TRUE(app.commands.empty());
  Frame();  // the tick that ends it by time still looks at the layer
  ASSERT_EQ(boxes.Boxes().size(), 4u);
  EXPECT_EQ(boxes.Boxes()[0].text, "MovieNil");
  EXPECT_EQ(boxes.Boxes()[0].caption, "RASWait");
  EXPECT_EQ(app.commands, (std::vector<std::string>{"AFTER"}));  // ended by time
}

TEST_F(WaitTest, WaitFollowsAMovieLayerToItsLastFrame) {
  WriteMovie("mv.rix", 8, 8, 10);
  hub.FrameInterval = 100;
  LoadScript(
      "画面サイズ 16 8\n"
      "音声再生 3 se ループ\n"
      "音量 3 フェード 0\n"
      "レイヤー追加 mv 0 0 1\n"
      "待機 -1 \"\" mv\n"
      "AFTER\n"
      "待機 -1\n");
  Frame();
  ASSERT_EQ(adv.Wait().LayerIndex, 0);
  int frames = 1;
  std::vector<int32_t> volumes;
  while (app.commands.empty() && frames < 30) {
    Frame();
    ++frames;
    volumes.push_back(ChannelVolume(3));
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"AFTER"}));
  // A movie steps once more than a frame's time has gathered: composition
  // reaches frame k in frame k + 1, and the tick that finds frame 9, in
  // frame 11, ends the wait.
  EXPECT_EQ(frames, 11);
  // The fade weights the target by (k + 1) / 10 on the way.
  ASSERT_GE(volumes.size(), 2u);
  EXPECT_EQ(volumes[0], LinearToVolume(0.90));  // k = 0: (0 * 1 + 100 * 9) div 10
  EXPECT_EQ(volumes.back(), -10000);
}

}  // namespace
