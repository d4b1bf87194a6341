// The start count-down: its times, digits, stretch, sounds and the jump,
// frame by frame on the fake clock.
#include "AppFixture.h"
#include "devices/sound/Kesra.h"
#include "devices/sound/KesraBuffer.h"
#include "runtime/RBitmap.h"
#include "runtime/media_files.h"

namespace {

constexpr TColor kBlue = 0xC80000;  // the background, layer 0
// Digit d's colour; each digit picture has a black border of two pixels, its key.
TColor DigitColor(int d) { return RGBToColor(static_cast<uint8_t>(60 * d), 200, 0); }

class CountDownTest : public AppTest {
 protected:
  CountDownTest() {
    folder_.WriteText("data/datalist.txt",
                      {"画像,背景,pic\\bg.bmp", "画像,数字1,pic\\d1.bmp", "画像,数字2,pic\\d2.bmp",
                       "画像,数字3,pic\\d3.bmp", "画像,数字4,pic\\d4.bmp", "音声,sカウントダウン,snd\\tick.wav",
                       "音声,s開始終了,snd\\start.wav"});
    for (int d = 1; d <= 4; ++d) {
      // Digit 1 is wider than the screen.
      int32_t w = d == 1 ? 803 : 100, h = 60;
      Put("data/pic/d" + std::to_string(d) + ".bmp", media_test::BmpBytes(w, h, [=](int32_t x, int32_t y) {
            return x < 2 || y < 2 || x >= w - 2 || y >= h - 2 ? clBlack : DigitColor(d);
          }));
    }
    // Raw waves of different lengths tell the two sounds apart.
    Put("data/snd/tick.rwd", media_test::RwdBytes(1, 22050, 16, std::vector<uint8_t>(2000, 0)));
    Put("data/snd/start.rwd", media_test::RwdBytes(1, 22050, 16, std::vector<uint8_t>(4000, 0)));
  }

  void Put(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(folder_.Path(rel)).parent_path());
    WriteWholeFileAtomic(folder_.Path(rel), bytes.data(), bytes.size());
  }

  // The count-down starts from the script after a short wait; a short wait
  // follows it, so the script goes on at the label soon after the jump.
  void StartCountDown() {
    ASSERT_TRUE(Start({"画面サイズ,800,600", "レイヤー追加,背景,0,0,1", "レイヤー追加,数字1,0,0,1",
                       "レイヤー追加,数字2,0,0,1", "レイヤー追加,数字3,0,0,1", "レイヤー追加,数字4,0,0,1",
                       "待機,100", "カウントダウン", "待機,100", "Reg4,<-,1", "@止まる", "待機,-1",
                       "ジャンプ,@止まる", "@スロットゲーム開始", "Reg5,<-,1", "ジャンプ,@止まる"}));
    for (int i = 0; i < 20 && form_->CountDown != 4000; ++i) Frame();
    ASSERT_EQ(form_->CountDown, 4000);
    for (int d = 1; d <= 4; ++d) EXPECT_EQ(form_->GameSys()->GetLayer(d)->Frame, -1);
  }

  TColor Pixel(int32_t x, int32_t y) { return form_->GameSys()->BackBuffer().PixelColor(x, y); }

  // One frame; answers the size of the sound started on channel 2 in it, 0 for none.
  uint32_t FrameSound() {
    TKesraChannel* channel = form_->Kesra()->GetChannel(2);
    // Held, so that a new play's buffer cannot take the old one's address.
    const std::shared_ptr<TKesraBuffer> before = channel->Buffer();
    Frame();
    const TKesraBuffer* after = channel->Buffer().get();
    return after && after != before.get() ? after->Size() : 0;
  }
};

TEST_F(CountDownTest, DigitsShrinkIntoPlaceOneASecondAndTheScriptJumps) {
  StartCountDown();
  struct {
    int frame;  // 33 ms each: t = 4000 - 33 x frame
    int digit;
    int32_t e;  // the enlargement on each side horizontally
  } shown[] = {{1, 4, 217}, {7, 4, 19}, {8, 4, -1}, {31, 3, 227}, {38, 3, -1}, {61, 2, 237}, {91, 1, 247}, {122, 1, -1}};
  int frame = 0;
  for (const auto& c : shown) {
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    while (frame < c.frame) {
      EXPECT_EQ(Value("Reg5"), 0) << "the script does not step";
      Frame();
      ++frame;
    }
    EXPECT_EQ(form_->CountDown, c.frame == 122 ? -1 : 4000 - 33 * c.frame);
    const int32_t w = c.digit == 1 ? 803 : 100;
    const int32_t x = (800 - w) / 2, y = 270;  // -1 for digit 1: truncated toward zero
    const int32_t e = c.e < 0 ? 0 : c.e, f = 2 * e / 3;
    const int32_t inside = e ? 16 : 2;
    // Just inside the key border: the digit; just outside the picture: layer 0.
    if (c.digit == 1 && e == 0) {
      EXPECT_EQ(Pixel(0, 300), kBlue) << "column 1 of the picture, the border's second";
      EXPECT_EQ(Pixel(1, 300), DigitColor(1));
    } else if (x - e > 0) {
      EXPECT_EQ(Pixel(x - e - 1, 300), kBlue);
      EXPECT_EQ(Pixel(x - e + inside, 300), DigitColor(c.digit));
      EXPECT_EQ(Pixel(x + w + e - 1 - inside, 300), DigitColor(c.digit));
      EXPECT_EQ(Pixel(x + w + e, 300), kBlue);
    } else {
      EXPECT_EQ(Pixel(0, 300), DigitColor(c.digit));
    }
    EXPECT_EQ(Pixel(400, y - f - 1), kBlue);
    EXPECT_EQ(Pixel(400, y - f + inside), DigitColor(c.digit));
    EXPECT_EQ(Pixel(400, y + 60 + f - 1 - inside), DigitColor(c.digit));
    EXPECT_EQ(Pixel(400, y + 60 + f), kBlue);
  }
  // The jump came in the frame in which t fell below 0; the wait after the
  // count-down still runs out before the line after the label.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(Value("Reg5"), 1);
  EXPECT_EQ(Value("Reg4"), 0) << "the line after the count-down's wait was jumped over";
  EXPECT_EQ(form_->CountDown, -1);
}

TEST_F(CountDownTest, SoundsPlayOnChannelTwoInTheirWindows) {
  for (uint32_t step : {33u, 16u}) {
    SCOPED_TRACE(step);
    StartCountDown();
    form_->Pacer.FrameStep = step;
    std::vector<std::pair<int32_t, uint32_t>> plays;  // t, bytes
    while (form_->CountDown >= 0) {
      uint32_t bytes = FrameSound();
      if (bytes) plays.push_back({form_->CountDown, bytes});
    }
    using P = std::vector<std::pair<int32_t, uint32_t>>;
    // 33 ms: each window holds one frame; 16 ms: two, and the sound starts
    // again in each.
    if (step == 33)
      EXPECT_EQ(plays, (P{{3703, 2000}, {2713, 2000}, {1723, 2000}, {700, 4000}}));
    else
      EXPECT_EQ(plays, (P{{3728, 2000}, {3712, 2000}, {2720, 2000}, {2704, 2000}, {1728, 2000}, {1712, 2000},
                          {720, 4000}, {704, 4000}}));
    Stop();
    std::filesystem::remove(folder_.Path("Config.dat"));
  }
}

TEST_F(CountDownTest, ANewCountDownStartsAgainAndMissingPicturesDrawNothing) {
  StartCountDown();
  for (int i = 0; i < 40; ++i) Frame();
  Line("カウントダウン");
  EXPECT_EQ(form_->CountDown, 4000);
  Frame();
  EXPECT_EQ(form_->CountDown, 3967);
  // Unloaded pictures are left out; the count still runs to its end.
  form_->DataList()->GetItem(form_->DataList()->IndexOf("数字4"))->Unload();
  form_->DataList()->GetItem(0)->Unload();
  TColor before = Pixel(400, 300);
  Frame();
  EXPECT_EQ(Pixel(400, 300), before);
  while (form_->CountDown >= 0) Frame();
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(Value("Reg5"), 1);
  EXPECT_TRUE(boxes_.Boxes().empty());
}

}  // namespace
