// Start-up, shutdown, frames and presentation of the main window.
#include "AppFixture.h"
#include "runtime/RBitmap.h"

namespace {

// Above 800000000 the budget is half of the memory, above 400000000 a third, otherwise a quarter,
// each rounded down. A value equal to a threshold belongs to the lower step: 800000000 gives
// 266666666, while one more gives 400000000.
TEST(MemoryBudget, SplitsAtTheTwoThresholds) {
  struct {
    uint32_t physical, budget;
  } cases[] = {{800000001u, 400000000u}, {800000000u, 266666666u}, {400000001u, 133333333u},
               {400000000u, 100000000u}, {0xFFFFFFFFu, 2147483647u}, {0u, 0u}};
  for (auto c : cases) EXPECT_EQ(TvrkSlot_00::MemoryBudgetFor(c.physical), c.budget) << c.physical;
}

TEST_F(AppTest, StartUpSetsTheWindowSchedulerAndSettings) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(boxes_.Boxes().empty());
  TvrkSlot_00& f = *form_;
  EXPECT_EQ(f.Window().Caption(), "ピヴァナパーラー");
  EXPECT_EQ(f.Window().ClientWidth(), 800) << "sized by the script's screen size";
  EXPECT_EQ(f.Window().ClientHeight(), 600);
  // Only the halving step can give this much, as a third is taken of 800000000 at most.
  EXPECT_EQ(f.MemoryBudget, 500000000u);
  EXPECT_EQ(f.AppDir, folder_.Dir());
  EXPECT_EQ(f.CountDown, -1);
  EXPECT_EQ(f.Pacer.FrameStep, 33u);
  EXPECT_EQ(f.Pacer.ResyncLimit, 70u);
  EXPECT_EQ(f.Pacer.TimerPeriod, 1u);
  EXPECT_EQ(f.Pacer.DueTime, 5000u);
  EXPECT_EQ(f.Pacer.SecondStart, 5000u);
  EXPECT_EQ(f.Pacer.FrameCount, 0);
  EXPECT_EQ(random_.GetSeed(), 5000u) << "seeded from the clock";
  EXPECT_EQ(f.FullScreenFormat, D3DFMT_A8R8G8B8) << "X8R8G8B8 has no 800 x 600 mode here";
  EXPECT_TRUE(f.Windowed());
  EXPECT_EQ(f.AdvSys()->Index(), 5) << "the script ran up to its wait";
  EXPECT_FALSE(f.EditName.Visible());
  EXPECT_FALSE(f.EditMail.Visible());
  ASSERT_NE(f.AdjustBitmap, nullptr);
}

// Without a saved position the window is centred at the size it keeps.
TEST_F(AppTest, TheFirstStartCentresTheWindowAtItsSize) {
  ASSERT_TRUE(Start());
  TWindow& w = form_->Window();
  EXPECT_EQ(w.Left(), (w.ScreenWidth() - 800) / 2);
  EXPECT_EQ(w.Top(), (w.ScreenHeight() - 600) / 2);
}

TEST_F(AppTest, NoDisplayModeLeavesFormatZero) {
  // The only mode left is 640 x 480, which does not fit the script's 800 x 600. The start still
  // succeeds, because the window does not need a full-screen format.
  display_.modes = {{640, 480, 60, D3DFMT_X8R8G8B8}};
  ASSERT_TRUE(Start());
  EXPECT_EQ(form_->FullScreenFormat, 0);
}

TEST_F(AppTest, FailingStartUpShowsTheErrorAndKeepsTheSettingsFile) {
  // Quality is 2 because a shutdown after a good start writes 1 when the key is absent; a file
  // overwritten with defaults would thus be noticed.
  WriteConfig({"[Movie]", "Quality=2", "[System]", "DataList=data\\missing.txt"});
  EXPECT_FALSE(Start());
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, "ピヴァナパーラー");
  EXPECT_NE(boxes_.Boxes()[0].text.find("missing"), std::string::npos) << boxes_.Boxes()[0].text;
  Stop();
  // The settings were never read, so nothing was written over them.
  EXPECT_EQ(folder_.ReadText("Config.dat"), "[Movie]\r\nQuality=2\r\n[System]\r\nDataList=data\\missing.txt\r\n");
}

TEST_F(AppTest, MissingScriptEndsTheStartUpAtThatStep) {
  WriteConfig({"[System]", "Script=data\\none.txt"});
  EXPECT_FALSE(Start());
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  // A complete start leaves -1 here, so 0 shows that the start broke off before that step.
  EXPECT_EQ(form_->CountDown, 0) << "the later steps did not run";
}

TEST_F(AppTest, FramesRunTheScriptAndPublishRate) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(Value("Reg2"), 0);
  // The time is now 5012 and the first frame is due at 5033. Stopping one millisecond early gives
  // a wait of 5032 - 5012 = 20.
  clock_.Advance(12);
  bool done = false;
  int32_t wait = 0;
  form_->AppEventsIdle(done, wait);
  EXPECT_TRUE(done);
  EXPECT_EQ(wait, 20) << "the loop waits for input until a millisecond before the frame is due";
  // The last millisecond is slept, and the loop comes back to run the frame.
  clock_.Set(5032);
  // This call only sleeps from 5032 to 5033 and clears done, which asks for another call; the
  // frame itself runs in that next call.
  form_->AppEventsIdle(done, wait);
  EXPECT_FALSE(done);
  EXPECT_EQ(clock_.Now(), 5033u);
  EXPECT_EQ(form_->FramesRun(), 0u);
  form_->AppEventsIdle(done, wait);
  EXPECT_EQ(form_->FramesRun(), 1u) << "the first frame is due one step after the start";
  EXPECT_EQ(Value("Reg11"), 0);
  for (int i = 0; i < 30; ++i) Frame();
  // Thirty frames make 30 * 33 = 990 ms, short of a second. The 31st brings 1023 ms, so the rate
  // is published with 31 frames counted.
  EXPECT_EQ(Value("Reg10"), 31) << "published when a second had passed";
  EXPECT_EQ(Value("Reg2"), 0) << "the wait without end holds the script";
}

TEST_F(AppTest, PresentationCopiesTheChangedRectangleAndPaintTheWhole) {
  ASSERT_TRUE(Start());
  Frame();  // the first composition draws the blue background
  EXPECT_EQ(form_->Window().ClientPixel(400, 300), 0x0000C8u);
  // Draw straight into the back buffer: only a paint shows it.
  TRBitmap& back = form_->GameSys()->BackBuffer();
  // Writing the pixel directly does not report a changed rectangle, so the next frame has no
  // reason to copy it to the window.
  WritePixel24(back.Info, 5, 5, 9, 8, 7);
  Frame();
  EXPECT_EQ(form_->Window().ClientPixel(5, 5), 0x0000C8u) << "nothing changed: nothing copied";
  TWindowEvent paint;
  paint.Kind = TWindowEvent::TKind::Paint;
  form_->HandleEvent(paint);
  EXPECT_EQ(form_->Window().ClientPixel(5, 5), 0x090807u);
}

TEST_F(AppTest, AnErrorInAFrameIsShownAndTheNextFrameGoesOn) {
  // The short wait lets the start finish before the faulty jump is reached, so the error falls
  // into a frame and not into the start-up. The endless wait at the end holds Reg3 at 1.
  WriteScript({"画面サイズ,800,600", "@a", "待機,33", "ジャンプ", "Reg3,<-,Reg3,+,1", "待機,-1"});
  ASSERT_TRUE(Start());
  Frame();  // the wait of 33 ms ends; the jump without a label fails
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, "リストのインデックスが範囲を超えています (1)");
  Frame();
  EXPECT_EQ(Value("Reg3"), 1) << "the script went on after the failing line";
  EXPECT_EQ(boxes_.Boxes().size(), 1u);
}

TEST_F(AppTest, ShutdownWritesPositionMovieAndVibrationKeepingOtherKeys) {
  WriteConfig({"; mine", "[Quiz]", "Try=12", "[Movie]", "SE=9", "[Window]", "X=-1"});
  ASSERT_TRUE(Start());
  form_->Window().SetLeft(33);
  form_->Window().SetTop(44);
  Stop();
  std::string text = folder_.ReadText("Config.dat");
  // The whole text is compared because the layout matters too. X is replaced in place, missing
  // keys go to the end of their section, a missing section goes to the end of the file, and the
  // comment and the quiz's key stay untouched.
  EXPECT_EQ(text,
            "; mine\r\n[Quiz]\r\nTry=12\r\n[Movie]\r\nSE=9\r\nQuality=1\r\nBG=3\r\nVoice=3\r\n[Window]\r\nX=33\r\n"
            "Y=44\r\n[Vibration]\r\nEnable=1\r\nType=0\r\n");
}

TEST_F(AppTest, DebugLogGoesToTheMemo) {
  ASSERT_TRUE(Start());
  form_->DebugLog("リール停止");
  // The message arrives as one line, and logging does not open the debug window.
  ASSERT_EQ(debug_.Memo.Lines().size(), 1u);
  EXPECT_EQ(debug_.Memo.Lines()[0], "リール停止");
  EXPECT_FALSE(debug_.Visible);
}

}  // namespace
