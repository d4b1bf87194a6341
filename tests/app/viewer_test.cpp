// The scene viewer in the shell: its start and stop with the [Movie]
// settings, the lines it is offered, its frame step, the mouse drag and the
// pad driven by its vibration track, over a scene the script defines.
#include "AppFixture.h"
#include "viewer/MVSys.h"
#include "viewer/ViewerRig.h"

namespace {

using K = TWindowEvent::TKind;

class ViewerShellTest : public AppTest {
 protected:
  // A scene the script defines whole: screen at (100, 50), gauge, five
  // scene movies and a sub-window at (110, 60), then a wait.
  std::vector<std::string> SceneScript() {
    folder_.WriteText("data/datalist.txt",
                      {"画像,背景,pic\\bg.bmp", "画像,画面,pic\\screen.bmp", "画像,ゲージ絵,pic\\gauge.bmp",
                       "画像,ゲージ無,pic\\off.bmp", "画像,ゲージ有,pic\\on.bmp", "画像,ゲージ進,pic\\fill.bmp",
                       "動画,本編1,mov\\scene.ricx", "動画,本編2,mov\\scene.ricx", "動画,本編3,mov\\scene.ricx",
                       "動画,本編4,mov\\scene.ricx", "動画,本編5,mov\\scene.ricx", "動画,小窓1,mov\\sub.ricx"});
    folder_.WritePicture("data/pic/screen.bmp", 64, 48, RGBToColor(1, 2, 3));
    folder_.WritePicture("data/pic/gauge.bmp", 100, 10, clBlack);
    folder_.WritePicture("data/pic/off.bmp", 100, 10, RGBToColor(9, 9, 9));
    folder_.WritePicture("data/pic/on.bmp", 100, 10, RGBToColor(0, 200, 0));
    folder_.WritePicture("data/pic/fill.bmp", 100, 10, RGBToColor(200, 0, 0));
    PutFile("data/mov/scene.ricx",
            viewrig::MovieBytes(64, 48, 8, 50, [](int f, int x, int y) { return viewrig::SceneColour(0, f, x, y); }));
    PutFile("data/mov/sub.ricx", viewrig::MovieBytes(32, 24, 4, 50, [](int, int, int) { return rixtest::Rgb{7, 7, 7}; }));
    std::vector<std::string> s = {"画面サイズ,800,600",        "レイヤー追加,背景,0,0,1",
                                  "レイヤー追加,画面,100,50,1", "レイヤー追加,ゲージ絵,100,20,1",
                                  "レイヤー追加,ゲージ無,0,0,1", "レイヤー追加,ゲージ有,0,0,1",
                                  "レイヤー追加,ゲージ進,0,0,1"};
    for (int i = 1; i <= 5; ++i) s.push_back("レイヤー追加,本編" + std::to_string(i) + ",0,0,1");
    s.insert(s.end(), {"レイヤー追加,小窓1,110,60,1", "ビュー起動", "MV画像,スクリーン,画面", "MV画像,ゲージ,ゲージ絵",
                       "MV画像,ゲージ無効,ゲージ無", "MV画像,ゲージ有効,ゲージ有", "MV画像,ゲージ進行,ゲージ進",
                       "MV画像,本編小窓1,小窓1", "MVゲージ幅,20,20,20,20,20", "MV振動,1,1,1,1,0,0,0,0,0"});
    for (int i = 1; i <= 5; ++i) s.push_back("MV画像,本編" + std::to_string(i) + ",本編" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) s.push_back("MVカメラ," + std::to_string(i) + ",0,0,64,48,0");
    s.insert(s.end(), {"ビュー設定終了", "@待ち", "待機,-1", "ジャンプ,@待ち"});
    return s;
  }
  void PutFile(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(folder_.Path(rel)).parent_path());
    WriteWholeFileAtomic(folder_.Path(rel), bytes.data(), bytes.size());
  }
  TvrkMVSys& Viewer() { return *form_->vrkMVSys(); }
  TColor Back(int32_t x, int32_t y) { return form_->GameSys()->BackBuffer().PixelColor(x, y); }
};

TEST_F(ViewerShellTest, StartHandsTheSettingsOverAndStopTakesThemBack) {
  WriteConfig({"[Movie]", "Quality=2", "SE=9", "BG=1", "Voice=-4"});
  ASSERT_TRUE(Start());
  EXPECT_EQ(form_->vrkMVSys(), nullptr);
  Line("ビュー設定終了");  // nothing without a viewer
  Line("Timer8");
  Line("ビュー起動");
  ASSERT_NE(form_->vrkMVSys(), nullptr);
  EXPECT_EQ(Viewer().Quality, 2);
  EXPECT_EQ(Viewer().Volumes, (std::array<int32_t, 3>{0, 5, 1}));
  // Lines the shell does not know reach the viewer.
  Line("QualityChange");
  Line("Timer8");
  EXPECT_EQ(Viewer().SceneTime, -1);
  Line("MVゲージ幅,1,2,3,4,5");
  // Started again: slots cleared, settings kept.
  TvrkMVSys* same = form_->vrkMVSys();
  Line("ビュー起動");
  EXPECT_EQ(form_->vrkMVSys(), same);
  EXPECT_EQ(Viewer().Quality, 0);
  EXPECT_EQ(Viewer().GaugeWidths[4], 5);
  // A definition line lacking a field reaches the error box; the script goes on.
  boxes_.Clear();
  Line("MVゲージ幅,1");
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  Frame();
  Line("ビュー停止");
  EXPECT_EQ(form_->vrkMVSys(), nullptr);
  EXPECT_EQ(form_->MovieQuality, 0);
  EXPECT_EQ(form_->SEVolume, 5);
  EXPECT_EQ(form_->VoiceVolume, 0);
  // The next viewer gets them, and the shutdown writes them.
  Line("ビュー起動");
  EXPECT_EQ(Viewer().Quality, 0);
  Stop();
  TIniFile ini(folder_.Path("Config.dat"));
  EXPECT_EQ(ini.ReadInteger("Movie", "Quality", -9), 0);
  EXPECT_EQ(ini.ReadInteger("Movie", "SE", -9), 5);
  EXPECT_EQ(ini.ReadInteger("Movie", "BG", -9), 1);
  EXPECT_EQ(ini.ReadInteger("Movie", "Voice", -9), 0);
}

// The usual script's click point covers the left half of the window.
TEST_F(ViewerShellTest, OverAClickPointThePlatformsHandShowsAndNoDragFollows) {
  ASSERT_TRUE(Start());
  Line("ビュー起動");
  form_->HandleEvent(MouseEvent(K::MouseMove, 100, 100));
  Frame();
  EXPECT_EQ(form_->Window().CursorKind(), TCursorKind::HandPoint);
  Viewer().Dragging = true;
  Viewer().DragPoint = {100, 100};
  form_->HandleEvent(MouseEvent(K::MouseMove, 120, 110));
  Frame();
  EXPECT_EQ(Viewer().DragPoint.X, 100);
  form_->HandleEvent(MouseEvent(K::MouseMove, 600, 110));
  Frame();
  EXPECT_EQ(form_->Window().CursorKind(), TCursorKind::Default);
  EXPECT_EQ(Viewer().DragPoint.X, 600);
}

TEST_F(ViewerShellTest, TheScriptPlaysASceneIntoTheBackBuffer) {
  ASSERT_TRUE(Start(SceneScript()));
  ASSERT_NE(form_->vrkMVSys(), nullptr);
  ASSERT_TRUE(Viewer().SetUp());
  for (int i = 0; i < 20; ++i) {
    Frame();
    const int f = Viewer().SceneMovie()->CurrentFrame;
    const rixtest::Rgb c = viewrig::SceneColour(0, f, 50, 40);
    ASSERT_EQ(Back(150, 90), RGBToColor(c[0], c[1], c[2])) << "frame " << i;
  }
  EXPECT_EQ(Viewer().Elapsed, 20 * 33);
  // The gauge: the first segment on, its progress 660 of 20000 ms (none of
  // its 20 columns yet), the other segments off.
  EXPECT_EQ(Back(100, 25), RGBToColor(0, 200, 0));
  EXPECT_EQ(Back(119, 25), RGBToColor(0, 200, 0));
  EXPECT_EQ(Back(120, 25), RGBToColor(9, 9, 9));
  // The sub-window shows over the screen.
  EXPECT_EQ(Back(120, 70), RGBToColor(7, 7, 7));
  // Over no click point, the drag follows the mouse.
  form_->HandleEvent(MouseEvent(K::MouseDown, 120, 70));
  EXPECT_TRUE(Viewer().Dragging);
  form_->HandleEvent(MouseEvent(K::MouseMove, 125, 73));
  Frame();
  EXPECT_EQ(Viewer().SlotLayer(vrkmv::kSubWindows)->X, 115);
  EXPECT_EQ(Viewer().SlotLayer(vrkmv::kSubWindows)->Y, 63);
  form_->HandleEvent(MouseEvent(K::MouseUp, 125, 73));
  EXPECT_FALSE(Viewer().Dragging);
  form_->HandleEvent(MouseEvent(K::MouseMove, 10, 10));
  Frame();
  EXPECT_EQ(Viewer().SlotLayer(vrkmv::kSubWindows)->X, 115);
}

TEST_F(ViewerShellTest, ItsVibrationTrackDrivesThePad) {
  input_.pads = {{"wheel", true}};
  ASSERT_TRUE(Start(SceneScript()));
  ASSERT_TRUE(form_->FFEffect);
  const auto& effect = input_.effects.back();
  const size_t starts = effect.starts.size();
  const int stops = effect.stops;
  Frame();  // frame 1 of a track "1" for frames 0..2
  EXPECT_EQ(effect.starts.size(), starts + 1);
  Frame();
  Frame();  // frame 3: off
  EXPECT_EQ(effect.stops, stops + 1);
  // "ビュー停止" frees the viewer; the pad stops and the frames go on without it.
  Line("ビュー停止");
  Frame();
  EXPECT_EQ(form_->vrkMVSys(), nullptr);
}

}  // namespace
