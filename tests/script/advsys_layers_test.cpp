// Screen size, layers, click maps, click points, hover and clicks.
#include "platform/MessageBox.h"
#include "runtime/RBitmap.h"
#include "script/ScriptFixture.h"

namespace {

// Click map 40 x 20: left half red, right half green, one blue pixel at
// (5, 15). The fixed map: top-left 10 x 10 green, the rest black.
class LayersTest : public ScriptTest {
 protected:
  void SetUp() override {
    WriteBmp("bg.bmp", 40, 20, [](int32_t, int32_t) { return 0x808080u; });
    WriteBmp("map.bmp", 40, 20, [](int32_t x, int32_t y) {
      if (x == 5 && y == 15) return 0x0000FFu;
      return x < 20 ? 0xFF0000u : 0x00FF00u;
    });
    WriteBmp("fixmap.bmp", 40, 20, [](int32_t x, int32_t y) { return x < 10 && y < 10 ? 0x00FF00u : 0u; });
    WriteBmp("button.bmp", 10, 30, [](int32_t, int32_t y) { return y < 10 ? 0x111111u : y < 20 ? 0x222222u : 0x333333u; });
    LoadList(
        "画像,bg,bg.bmp\n画像,map,map.bmp\n画像,fixmap,fixmap.bmp\n画像,button,button.bmp\n"
        "画像,全部,bg.bmp\n");
  }
  const TRGameImage& Layer(int i) { return *hub.GetLayer(i); }
};

TEST_F(LayersTest, ScreenSizeAndItsDefaults) {
  adv.Execute("画面サイズ 40 20");
  EXPECT_EQ(hub.BackBuffer().Width(), 40);
  EXPECT_EQ(hub.BackBuffer().Height(), 20);
  adv.Execute("画面サイズ x y");
  EXPECT_EQ(hub.BackBuffer().Width(), 640);
  EXPECT_EQ(hub.BackBuffer().Height(), 480);
}

TEST_F(LayersTest, AddLayerOptions) {
  adv.Execute("画面サイズ 40 20");
  adv.Execute("レイヤー追加 bg 0 0 1");
  adv.Execute("レイヤー追加 button 5 6 3 固定 透過");
  adv.Execute("レイヤー追加 button 1 2 3 x 透過");
  adv.Execute("レイヤー追加 bg a b c 固定");
  ASSERT_EQ(hub.LayerCount(), 4);
  EXPECT_FALSE(Layer(0).Transparent);
  EXPECT_EQ(Layer(1).X, 5);
  EXPECT_EQ(Layer(1).Y, 6);
  EXPECT_EQ(Layer(1).FrameCount, 3);
  EXPECT_EQ(Layer(1).FrameHeight, 10);
  EXPECT_TRUE(Layer(1).Fixed);
  EXPECT_TRUE(Layer(1).Transparent);
  // "透過" marks the lowest layer that shows the item.
  EXPECT_FALSE(Layer(2).Fixed);
  EXPECT_FALSE(Layer(2).Transparent);
  EXPECT_EQ(Layer(3).X, 0);
  EXPECT_EQ(Layer(3).FrameCount, 1);
  EXPECT_TRUE(Layer(3).Fixed);
  adv.Execute("レイヤー消去");
  EXPECT_EQ(hub.LayerCount(), 0);
}

TEST_F(LayersTest, ClickPointsHitTheirColourLowestIndexFirst) {
  adv.Execute("クリックマップ map");
  adv.Execute("クリックポイント 1 1 RED_A");
  adv.Execute("クリックポイント 2 2 RED_B");
  adv.Execute("クリックポイント 30 1 GREEN");
  adv.Execute("クリックポイント 5 15 BLUE");
  EXPECT_EQ(adv.HitTest(10, 10), 0);
  EXPECT_EQ(adv.HitTest(25, 3), 2);
  EXPECT_EQ(adv.HitTest(5, 15), 3);
  EXPECT_EQ(adv.HitTest(100, 100), -1);  // outside the map
  EXPECT_EQ(adv.ClickPoint(0).Color, 0x0000FFu);  // red in the low byte
  EXPECT_EQ(adv.ClickPoint(3).Color, 0xFF0000u);
  adv.Click(12, 12);
  adv.Click(22, 12);
  EXPECT_EQ(app.commands, (std::vector<std::string>{"RED_A", "GREEN"}));
  adv.Execute("クリックポイント消去");
  EXPECT_EQ(adv.HitTest(10, 10), -1);
  // Re-adding fills the lowest slot again.
  adv.Execute("クリックポイント 30 1 AGAIN");
  EXPECT_EQ(adv.HitTest(30, 1), 0);
}

TEST_F(LayersTest, ClickPointsThatAddNothing) {
  adv.Execute("クリックマップ map");
  adv.Execute("クリックポイント -1 3 NEG");
  adv.Execute("クリックポイント x 3 NAN");
  adv.Execute("クリックポイント 3 -5");  // stops before field 3 is needed
  // A missing X or Y is -1 like a non-numeric one: nothing added, no error.
  EXPECT_NO_THROW(adv.Execute("クリックポイント"));
  EXPECT_NO_THROW(adv.Execute("クリックポイント 3"));
  EXPECT_FALSE(adv.ClickPoint(0).Active);
  for (int i = 0; i < TRAdvSys::kClickPointCount; ++i) adv.Execute("クリックポイント 1 1 P" + std::to_string(i));
  EXPECT_TRUE(adv.ClickPoint(127).Active);
  // All 128 active: the line does nothing, not even read its fields.
  EXPECT_NO_THROW(adv.Execute("クリックポイント 1 1"));
  adv.Execute("クリックポイント消去");
  // The line is read in every case once a point is free and X, Y are set.
  try {
    adv.Execute("クリックポイント 1 1");
    ADD_FAILURE() << "a point without its line raised nothing";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Index(), 3);
  }
  EXPECT_FALSE(adv.ClickPoint(0).Active);
}

TEST_F(LayersTest, FixedMapWinsAndTheNormalMapFollowsTheScroll) {
  adv.Execute("クリックマップ map");
  adv.Execute("クリックマップ fixmap 固定");
  adv.Execute("クリックポイント 25 5 NORMAL_GREEN");
  adv.Execute("クリックポイント 5 5 FIXED_GREEN 固定");
  EXPECT_EQ(adv.ClickPoint(1).Map, 1);
  EXPECT_EQ(adv.HitTest(5, 5), 1);     // both are green there: the fixed one
  EXPECT_EQ(adv.HitTest(25, 15), 0);   // fixed map black: no fixed point
  hub.OffsetX = -10;
  hub.OffsetY = -5;
  EXPECT_EQ(adv.HitTest(15, 0), 0);    // window (15, 0) is map (25, 5)
  hub.ScaleX = 200;
  hub.OffsetX = 0;
  EXPECT_EQ(adv.HitTest(35, 0), -1);   // map (17, 5): red
  EXPECT_EQ(adv.HitTest(45, 0), 0);    // map (22, 5): green
  hub.ScaleX = 0;
  EXPECT_EQ(adv.HitTest(45, 0), -1);
}

TEST_F(LayersTest, HoverSwitchesTheLayerFrameAndTheCursor) {
  LoadScript("待機 -1\n");
  adv.Execute("画面サイズ 40 20");
  adv.Execute("レイヤー追加 bg 0 0 1");
  adv.Execute("レイヤー追加 button 0 0 3");
  adv.Execute("クリックマップ map");
  adv.Execute("クリックポイント 25 5 PRESS x button 2 1");
  EXPECT_EQ(Layer(1).Frame, 1);
  EXPECT_TRUE(Layer(1).Dirty);
  adv.Update();
  EXPECT_EQ(BackPixel(0, 0), 0x222222u);
  EXPECT_EQ(adv.MouseMove(25, 5), TRAdvSys::kHandPointCursor);
  EXPECT_EQ(Layer(1).Frame, 2);
  adv.Update();
  EXPECT_EQ(BackPixel(0, 0), 0x333333u);
  EXPECT_EQ(adv.MouseMove(5, 5), 0);
  EXPECT_EQ(Layer(1).Frame, 1);
  // Seven fields: no hover layer; eight with a non-numeric hover frame: 0.
  adv.Execute("クリックポイント 1 1 A x button 9");
  EXPECT_EQ(adv.ClickPoint(1).LayerIndex, -1);
  EXPECT_EQ(adv.ClickPoint(1).HoverFrame, -1);
  adv.Execute("クリックポイント 1 1 B x button h 1");
  EXPECT_EQ(adv.ClickPoint(2).LayerIndex, 1);
  EXPECT_EQ(adv.ClickPoint(2).HoverFrame, 0);
  adv.Execute("クリックポイント 1 1 C x nolayer 1 1");
  EXPECT_EQ(adv.ClickPoint(3).LayerIndex, -1);
  // Layers cleared: the old indices name no layer, hover is harmless.
  adv.Execute("レイヤー消去");
  EXPECT_EQ(adv.MouseMove(25, 5), TRAdvSys::kHandPointCursor);
}

// A wait or a click point without a layer field looks up the empty name as
// it stands, so it finds a layer of an item named "".
TEST_F(LayersTest, AnEmptyLayerFieldFindsALayerOfAnItemNamedEmpty) {
  TMessageBoxRecorder boxes;
  LoadScript("待機 -1\n");
  adv.Execute("画面サイズ 40 20");
  adv.Execute("レイヤー追加 bg 0 0 1");
  adv.Execute("レイヤー追加 \"\" 0 0 3");
  adv.Execute("クリックマップ map");
  adv.Execute("クリックポイント 25 5 PRESS");
  EXPECT_EQ(adv.ClickPoint(0).LayerIndex, 1);
  adv.Execute("待機 100");
  EXPECT_EQ(adv.Wait().LayerIndex, 1);
  // That layer shows no movie: the wait says so.
  adv.Update();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "MovieNil");
}

TEST_F(LayersTest, AClickOnAPointDuringAWaitRunsItsLineAndKeepsTheWait) {
  hub.SetScreenSize(40, 20);
  LoadScript(
      "クリックマップ map\n"
      "クリックポイント 25 5 \"ジャンプ @target\"\n"
      "クリックポイント 5 5 LEVER\n"
      "待機 -1\n"
      "NEVER\n"
      "@target\n"
      "TARGET\n"
      "待機 -1\n");
  Frames(2);
  adv.Click(5, 5);
  EXPECT_EQ(app.commands, (std::vector<std::string>{"LEVER"}));
  EXPECT_EQ(adv.CommandText(), "LEVER");
  EXPECT_TRUE(adv.Wait().Active);
  adv.Click(25, 5);  // the jump ends the wait
  EXPECT_FALSE(adv.Wait().Active);
  Frame();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"LEVER", "TARGET"}));
  // A map that is not loaded any more is not in use.
  adv.Execute("メモリ開放 map");
  EXPECT_EQ(adv.HitTest(5, 5), -1);
}

TEST_F(LayersTest, ClickMapLoadsItsItem) {
  const int32_t i = list.IndexOf("map");
  EXPECT_FALSE(list.GetItem(i)->Loaded);
  adv.Execute("クリックマップ map");
  EXPECT_TRUE(list.GetItem(i)->Loaded);
  EXPECT_EQ(adv.ClickMap(0).Name, "map");
  adv.Execute("クリックマップ unlisted 固定");
  EXPECT_EQ(adv.ClickMap(1).Index, -1);
  EXPECT_EQ(adv.HitTest(5, 5), -1);
}

}  // namespace
