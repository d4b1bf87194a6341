// A small scene run frame by frame as the application runs it (hover, then
// the script's step, every 33 ms of a fake clock): a fade-in, a title that
// waits for a click, a click point that jumps, a fade-out that clicks cannot
// skip, and the jump back.
#include "platform/Clock.h"
#include "script/ScriptFixture.h"

namespace {

class SceneTest : public ScriptTest {
 protected:
  void SetUp() override {
    WriteBmp("bg.bmp", 40, 20, [](int32_t, int32_t) { return 0x808080u; });
    WriteBmp("map.bmp", 40, 20, [](int32_t x, int32_t) { return x < 20 ? 0xFF0000u : 0x00FF00u; });
    WriteBmp("button.bmp", 10, 30, [](int32_t, int32_t y) { return y < 10 ? 0x111111u : y < 20 ? 0x222222u : 0x333333u; });
    LoadList("画像,bg,bg.bmp\n画像,map,map.bmp\n画像,button,button.bmp\n");
    LoadScript(
        "画面サイズ 40 20\n"
        "レイヤー追加 bg 0 0 1\n"
        "レイヤー追加 button 30 10 3 固定\n"
        "クリックマップ map\n"
        "待機 500 \"\" \"\" フェードイン 0 0 0\n"
        "@title\n"
        "クリックポイント 25 5 \"ジャンプ @start\" x button 2 1\n"
        "TITLE\n"
        "待機 -1\n"
        "@start\n"
        "クリックポイント消去\n"
        "START\n"
        "待機 99 クリック無効 \"\" フェードアウト 255 255 255\n"
        "ジャンプ @title\n");
  }
  // One frame of the application at the clock's time.
  void AppFrame() {
    clock.Advance(33);
    cursor = adv.MouseMove(mouseX, mouseY);
    Frame();
  }
  // Frames until the application has seen Line, at most Limit.
  void FramesUntilCommand(const std::string& line, int limit) {
    for (int i = 0; i < limit && (app.commands.empty() || app.commands.back() != line); ++i) AppFrame();
    ASSERT_FALSE(app.commands.empty());
    ASSERT_EQ(app.commands.back(), line);
  }

  TFakeClock clock{0};
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  int32_t cursor = 0;
};

TEST_F(SceneTest, FadeTitleClickFadeAndBackToTheTitle) {
  AppFrame();
  EXPECT_EQ(BackPixel(5, 5), 0x000000u);  // covered by the fade-in
  AppFrame();
  const uint32_t early = BackPixel(5, 5);
  EXPECT_GT(early, 0u);
  EXPECT_LT(early, 0x808080u);
  FramesUntilCommand("TITLE", 40);
  // The 500 ms wait ends in the frame whose tick reaches 528.
  EXPECT_EQ(clock.Now(), 17u * 33u);
  // The last overlay (alpha 255 - 495 * 256 div 500 = 2) stays where no
  // layer is redrawn; the button was redrawn by its click point's setup.
  EXPECT_EQ(BackPixel(5, 5), 0x7F7F7Fu);
  EXPECT_EQ(BackPixel(32, 12), 0x222222u);

  // Hover over the green area: hand cursor and the button's hover frame.
  mouseX = 25;
  mouseY = 5;
  AppFrame();
  EXPECT_EQ(cursor, TRAdvSys::kHandPointCursor);
  EXPECT_EQ(BackPixel(32, 12), 0x333333u);
  AppFrame();
  EXPECT_TRUE(adv.Wait().Active);  // the title waits for ever

  adv.Click(mouseX, mouseY);  // runs the jump at once
  EXPECT_FALSE(adv.Wait().Active);
  AppFrame();
  EXPECT_EQ(app.commands.back(), "START");
  const uint32_t startedAt = clock.Now();
  adv.Click(5, 5);  // not clickable: nothing
  AppFrame();
  EXPECT_TRUE(adv.Wait().Active);
  EXPECT_GT(BackPixel(5, 5), 0x808080u);  // fading to white
  FramesUntilCommand("TITLE", 10);
  EXPECT_EQ(clock.Now() - startedAt, 3u * 33u);
  // The points were cleared and set up again; the hover frame follows.
  EXPECT_TRUE(adv.ClickPoint(0).Active);
  EXPECT_FALSE(adv.ClickPoint(1).Active);
  AppFrame();
  EXPECT_EQ(cursor, TRAdvSys::kHandPointCursor);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
