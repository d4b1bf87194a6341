// The machine on the real display hub and media data list.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "devices/sound/Kesra.h"
#include "devices/sound/KesraDevice.h"
#include "platform/Encoding.h"
#include "platform/MessageBox.h"
#include "platform/Stream.h"
#include "platform/Random.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "slot/SlotHubStage.h"
#include "slot/SlotSystem.h"

namespace {

namespace fs = std::filesystem;

// Writes a 24-bit BMP whose pixel (x, y) has blue F(x, y), green 7, red 9.
template <typename F>
void WriteBmp(const fs::path& path, int32_t w, int32_t h, F blue) {
  TRBitmap b;
  b.SetImageFormat(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) WritePixel24(b.Info, x, y, 9, 7, static_cast<uint8_t>(blue(x, y)));
  b.SaveToFile(path.string());
}

// A sound component on the fake output, quiet about its checks.
struct TSound {
  TSound() : kesra(nullptr, std::make_unique<TKesraFakeDevice>()) {
    kesra.SetDebugOption({});
    kesra.Loaded();
  }
  TKesra kesra;
};

struct THubRig {
  fs::path dir;
  TSound sound;
  TRMDataList list{&sound.kesra};
  TRGameSys hub{&list, &sound.kesra};
  TvrkSlotHubStage stage{hub, list};
  TRandom random{3};
  std::vector<std::string> errors;

  THubRig() {
    // One folder per process: other builds may run these tests at the same time.
    dir = fs::temp_directory_path() / ("slot_hub_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    WriteBmp(dir / "strip.bmp", 32, 12, [](int x, int y) { return (y / 6) * 16 + x / 8; });
    WriteBmp(dir / "reel.bmp", 8, 100, [](int, int) { return 200; });
    WriteBmp(dir / "font.bmp", 4, 72, [](int, int y) { return y / 6; });
    WriteBmp(dir / "panel.bmp", 40, 12, [](int, int) { return 99; });
    const std::string text = Utf8ToCp932(
        "画像,strip,strip.bmp\n画像,reelL,reel.bmp\n画像,reelC,reel.bmp\n画像,reelR,reel.bmp\n"
        "画像,font1,font.bmp\n画像,panel,panel.bmp\n");
    WriteWholeFileAtomic((dir / "list.txt").string(), text.data(), text.size());
    list.LoadFromFile((dir / "list.txt").string());
    hub.SetScreenSize(100, 100);
    for (const char* n : {"reelL", "reelC", "reelR", "panel"}) hub.AddLayer(n, 0, 0, 1, true);
  }
  ~THubRig() { fs::remove_all(dir); }
  TRBitmap& Picture(const char* name) { return *list.GetItem(list.IndexOf(name))->Picture; }
};

TEST(SlotHubStage, ReelsAndDigitsDrawIntoTheLayersPictures) {
  THubRig rig;
  TvrkSlotSystem m(rig.stage, rig.random);
  m.OnError = [&](const std::string& e) { rig.errors.push_back(e); };
  for (const char* line :
       {"リール画像,strip,A,B", "リール配列,左,A,B,A,B,A,B,A,B,A,B,A,B,A,B,A,B,A,B,A,B,A", "リール速度,1000",
        "リール位置,reelL,reelC,reelR", "数字,1,font1,4,6", "数字位置,クレジット,0,0,1,panel,2"})
    m.Command(line);
  EXPECT_TRUE(rig.errors.empty());
  EXPECT_EQ(m.Reel.CellW, 8);
  EXPECT_EQ(m.Reel.CellH, 6);
  EXPECT_EQ(m.Reel.Layers[2], rig.hub.IndexOfLayer("reelR"));
  m.History.Medals = 500;
  m.SetupComplete();
  ASSERT_NE(m.WorkBitmap, nullptr);
  EXPECT_EQ(m.WorkBitmap->Width(), 8);
  m.Update();
  // Cell 1 of the left reel shows strip index 1 (B), column 0, at 50 - 15 - 2 + 6.
  TRBitmap& reel = rig.Picture("reelL");
  EXPECT_EQ(ColorBlue(reel.PixelColor(3, 33 + 6 + 2)), 16);
  EXPECT_EQ(ColorBlue(reel.PixelColor(3, 33 + 2)), 0);
  EXPECT_TRUE(rig.hub.GetLayer(0)->Dirty);
  // The credit 0: a blank cell and the glyph "0" (row 1).
  TRBitmap& panel = rig.Picture("panel");
  EXPECT_EQ(ColorBlue(panel.PixelColor(1, 2)), 0);
  EXPECT_EQ(ColorBlue(panel.PixelColor(5, 2)), 1);
  EXPECT_EQ(ColorBlue(panel.PixelColor(9, 2)), 99);
  EXPECT_EQ(rig.stage.ChannelStatus(2), 0);
  EXPECT_EQ(rig.stage.FrameInterval(), 33);
}

TEST(SlotHubStage, MissingNamesStayInsideTheLists) {
  THubRig rig;
  TMessageBoxRecorder boxes;
  TvrkSlotSystem m(rig.stage, rig.random);
  for (const char* line : {"数字,1,nofont,4,6", "スロット画像,ＷＩＮ,nolayer", "スロット音声,ＢＥＴ音,nosound",
                           "リール速度,1000", "リール位置,x,y,z"})
    m.Command(line);
  // The two media names the list lacks are reported once each by the list's own check.
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "DOZ");
  EXPECT_EQ(boxes.Boxes()[0].text, "-1=Index<0");
  m.History.Medals = 500;
  m.SetupComplete();
  for (int i = 0; i < 50; ++i) {
    m.Update();
    if (i % 5 == 0) m.OneClick();
  }
  EXPECT_EQ(boxes.Boxes().size(), 2u);
}

}  // namespace
