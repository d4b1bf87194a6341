// Application commands, routing, registers and named values.
#include <filesystem>
#include <set>

#include "AppFixture.h"
#include "slot/SlotSystem.h"

namespace {

// The size comparison finds a word listed twice. The first, the eighteenth and the last word pin
// the order, so a word added or removed has to be matched here.
TEST(CommandTable, WordsAreUniqueAndInTheirOrder) {
  std::vector<std::string> words = TvrkSlot_00::CommandWords();
  EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size());
  ASSERT_EQ(words.size(), 34u);
  EXPECT_EQ(words.front(), "ゲーム終了");
  EXPECT_EQ(words[17], "VibSync");
  EXPECT_EQ(words.back(), "ゲーム初期化");
}

TEST_F(AppTest, CommandsMatchTheWholeLineExactly) {
  ASSERT_TRUE(Start());
  // A trailing space, an extra field, other letter case and half-width kana each make a different
  // line; none may be folded into the command.
  for (const char* line : {"ゲーム終了 ", "ゲーム終了,1", "vibsync", "ｹﾞｰﾑ終了"}) Line(line);
  EXPECT_TRUE(boxes_.Boxes().empty()) << "no command matched";
  // The recorder answers in the player's place. No must leave the game running, and the second
  // pass with Yes must both ask the window to close and end the application.
  boxes_.SetAnswer(TMsgResult::No);
  Line("ゲーム終了");
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, "終了しますか?");
  EXPECT_EQ(boxes_.Boxes()[0].buttons, TMsgButtons::YesNo);
  EXPECT_FALSE(form_->CloseRequested());
  boxes_.SetAnswer(TMsgResult::Yes);
  Line("ゲーム終了");
  EXPECT_TRUE(form_->CloseRequested());
  EXPECT_TRUE(app_.Terminated());
}

TEST_F(AppTest, GameInitAsksAndChangesNothing) {
  ASSERT_TRUE(Start());
  Line("Reg4,<-,3");
  Line("ゲーム初期化");
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, "初期化しますか?");
  EXPECT_EQ(Value("Reg4"), 3);
  EXPECT_FALSE(form_->CloseRequested());
}

// Twelve registers can be written, 0 to 11. The first ten are read back by name and number 11
// straight from the array.
TEST_F(AppTest, RegistersAndReadOnlyNames) {
  WriteConfig({"[Quiz]", "Perfect=1"});
  ASSERT_TRUE(Start());
  for (int i = 0; i < 12; ++i) Line("Reg" + std::to_string(i) + ",<-," + std::to_string(100 + i));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Value("Reg" + std::to_string(i)), 100 + i);
  EXPECT_EQ(form_->Reg[11], 111);
  // A name that is no register and no query reads as -1, and the number must be spelled plainly:
  // Reg01 is not Reg1.
  struct {
    const char* name;
    int32_t value;
  } reads[] = {{"Reg12", -1},  {"reg0", -1},       {"Reg01", -1},     {"Reg", -1},      {"RegX", -1},
               {"RegWindow", 1}, {"RegFullScreen", 0}, {"RegPerfect", 1}, {"RegHasFFJP", 0}, {"ウィンドウモード", -1},
               {"Nothing", -1}};
  for (auto r : reads) EXPECT_EQ(Value(r.name), r.value) << r.name;
  // If one of these were taken loosely, Reg0 or Reg1 would now hold 5 in place of 100 or 101.
  for (const char* name : {"Reg12", "reg0", "Reg01", "ウィンドウモード", "RegWindow"}) Line(std::string(name) + ",<-,5");
  EXPECT_EQ(Value("Reg0"), 100);
  EXPECT_EQ(Value("Reg1"), 101);
  EXPECT_EQ(Value("RegWindow"), 1) << "a query is not a register";
}

TEST_F(AppTest, ForceFeedbackQueryAsksTheInputComponent) {
  // The pad must be in the fake's state before Start, because the start-up is what looks for pads.
  input_.pads = {{"pad", true}};
  ASSERT_TRUE(Start());
  EXPECT_EQ(Value("RegHasFFJP"), 1) << "the pad set-up at start initialised the component";
  input_.pads[0].forceFeedback = false;
  // The answer comes from what the component found when it was last initialised, so the changed
  // pad has to be looked up again.
  form_->Vindral()->Initialize();
  EXPECT_EQ(Value("RegHasFFJP"), 0);
}

TEST_F(AppTest, ScrollResetAndMemoryRelease) {
  ASSERT_TRUE(Start());
  Frame();
  form_->GameSys()->OffsetY = -30;
  form_->GameSys()->OffsetX = 12;
  // Cleared by hand, since a flag left over from start-up would hide whether the scroll reset sets
  // it.
  form_->GameSys()->GetLayer(0)->Dirty = false;
  Line("スクロールリセット");
  EXPECT_EQ(form_->GameSys()->OffsetY, 0);
  EXPECT_EQ(form_->GameSys()->OffsetX, 12);
  EXPECT_FALSE(form_->GameSys()->GetLayer(0)->Dirty) << "no layer is flagged";
  // With a budget of 0 no item may stay loaded, not even the background that layer 0 still shows.
  form_->MemoryBudget = 0;
  Line("メモリ部分開放");
  for (int i = 0; i < form_->DataList()->Count(); ++i) EXPECT_FALSE(form_->DataList()->GetItem(i)->Loaded);
}

TEST_F(AppTest, SlotCommandsNeedAMachine) {
  ASSERT_TRUE(Start());
  Line("スロットシステム設定完了");
  Line("スロットゲーム終了");
  Line("リール速度,1000");  // no machine: nobody takes it
  EXPECT_EQ(form_->vrkSlotSystem(), nullptr);
  EXPECT_EQ(form_->Pacer.FrameStep, 33u);
  // Both periods are moved off their default of 33 first; otherwise the stop line could do nothing
  // and the checks would still pass.
  form_->Pacer.FrameStep = 20;
  form_->GameSys()->FrameInterval = 20;
  Line("スロットシステム停止");
  EXPECT_EQ(form_->Pacer.FrameStep, 33u) << "reset in every case";
  EXPECT_EQ(form_->GameSys()->FrameInterval, 33);
  EXPECT_FALSE(folder_.Exists("Config.dat")) << "no machine, no history written";
}

TEST_F(AppTest, UnknownLinesGoToTheMachineAndSetupTakesItsFramePeriod) {
  ASSERT_TRUE(Start());
  Line("スロットシステム起動");
  TvrkSlotSystem* slot = form_->vrkSlotSystem();
  ASSERT_NE(slot, nullptr);
  // The fixture seeds the generator with 1, so a seed equal to the clock can only come from the
  // start line.
  EXPECT_EQ(random_.GetSeed(), clock_.Now()) << "seeded again for the machine";
  EXPECT_EQ(slot->History.Medals, 500u);
  EXPECT_EQ(slot->Reel.Setting, 0) << "no level drawn";
  Line("スロットシステム起動");
  EXPECT_EQ(form_->vrkSlotSystem(), slot) << "a second start changes nothing";
  Line("リール速度,1000");
  // An assertion, because the comparisons below would prove little with a frame period that was
  // never worked out.
  ASSERT_GE(slot->Reel.FrameMs, 16);
  // The machine's frame period reaches the pacer and the display with this line, and both must get
  // the same number.
  Line("スロットシステム設定完了");
  EXPECT_EQ(form_->Pacer.FrameStep, slot->Reel.FrameMs);
  EXPECT_EQ(form_->GameSys()->FrameInterval, slot->Reel.FrameMs);
  EXPECT_EQ(form_->Pacer.ResyncLimit, 70u);
  Line("スロットシステム停止");
  EXPECT_EQ(form_->vrkSlotSystem(), nullptr);
  EXPECT_EQ(form_->Pacer.FrameStep, 33u);
  EXPECT_EQ(form_->GameSys()->FrameInterval, 33);
}

// The shell does not know this line and hands it to the machine, whose failed number conversion
// passes out through the shell to the application's guard and ends as one message box.
TEST_F(AppTest, MalformedMachineLineShowsTheErrorBox) {
  ASSERT_TRUE(Start());
  Line("スロットシステム起動");
  Line("リール速度,abc");
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, "ピヴァナパーラー");
  EXPECT_FALSE(boxes_.Boxes()[0].text.empty());
}

TEST_F(AppTest, GameOverHandsOffStopsTheMachineAndEndsTheWait) {
  ASSERT_TRUE(Start());
  // Brings the script to its endless wait, so that there is a wait for the game over to end.
  Frame();
  Line("スロットシステム起動");
  ASSERT_NE(form_->vrkSlotSystem(), nullptr);
  // A machine stepped before its definitions are complete raises game over.
  Frame();
  EXPECT_EQ(form_->vrkSlotSystem(), nullptr);
  EXPECT_TRUE(folder_.Exists("Config.dat")) << "the history was written";
  EXPECT_NE(folder_.ReadText("Config.dat").find("[History]"), std::string::npos);
  EXPECT_FALSE(form_->AdvSys()->Wait().Active);
  // One pass of the script's loop: it leaves the wait, raises Reg2 from 0 to 1, jumps back and
  // waits again, so the count is exactly 1.
  Frame();
  EXPECT_EQ(Value("Reg2"), 1) << "the script went on past its wait";
}

// The history is written in the middle of the hand-off, so a failure there must not skip the rest:
// the machine is freed, the frame period is put back and the wait ends all the same.
TEST_F(AppTest, GameOverEndsTheWaitEvenWhenTheHistoryCannotBeWritten) {
  std::filesystem::create_directories(folder_.Path("Config.dat"));  // a folder: every write fails
  ASSERT_TRUE(Start());
  Frame();
  Line("スロットシステム起動");
  ASSERT_NE(form_->vrkSlotSystem(), nullptr);
  Frame();
  ASSERT_EQ(boxes_.Boxes().size(), 1u) << "the failed write is shown";
  EXPECT_EQ(form_->vrkSlotSystem(), nullptr);
  EXPECT_EQ(form_->Pacer.FrameStep, 33u);
  EXPECT_FALSE(form_->AdvSys()->Wait().Active) << "the script is not left waiting for a machine that is gone";
  Frame();
  EXPECT_EQ(Value("Reg2"), 1);
  // Still the one box from before: with the machine gone, later frames do not try the write again.
  EXPECT_EQ(boxes_.Boxes().size(), 1u);
}

}  // namespace
