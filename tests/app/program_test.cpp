// The program entry: its folder, a whole run, and a failed start.
#include <cstdlib>

#include "AppFixture.h"
#include "app/Program.h"
#include "platform/Path.h"

namespace {

// The argument is taken only when the count is exactly 2, so both one and three entries fall back
// to the executable's folder. The result ends in one slash whether or not the argument had it.
TEST(ProgramFolder, TheOneArgumentOrTheExecutablesFolder) {
  const char* one[] = {"pivana", "/games/parlour"};
  EXPECT_EQ(ProgramFolder(2, one), "/games/parlour/");
  const char* slash[] = {"pivana", "/games/parlour/"};
  EXPECT_EQ(ProgramFolder(2, slash), "/games/parlour/");
  const char* none[] = {"pivana"};
  EXPECT_EQ(ProgramFolder(1, none), ExecutableFolder());
  const char* two[] = {"pivana", "a", "b"};
  EXPECT_EQ(ProgramFolder(3, two), ExecutableFolder());
}

// Time that passes by itself: each reading is 1 ms later, as a loop that
// spins without sleeping still sees the time move.
class TTickingClock : public TFakeClock {
 public:
  using TFakeClock::TFakeClock;
  // Advancing comes before reading, so the test's own calls of Now() further down cost 1 ms each
  // as well.
  uint32_t Now() override {
    Advance(1);
    return TFakeClock::Now();
  }
};

TEST_F(AppTest, ARunStepsFramesAndWritesTheSettingsAtExit) {
  WriteScript(DefaultScript());
  TTickingClock clock(5000);
  TvrkSlotOptions o = Options();
  o.Clock = &clock;
  EXPECT_EQ(RunProgram(std::move(o), 5), 0);
  EXPECT_TRUE(boxes_.Boxes().empty());
  // The clock has to lie between 5165 and 5237: five steps of 33 ms, with less than a sixth step
  // plus 40 ms of slack.
  EXPECT_GE(clock.Now(), 5000u + 5 * 33) << "five frames of 33 ms";
  EXPECT_LT(clock.Now(), 5000u + 6 * 33 + 40);
  TIniFile ini(folder_.Path("Config.dat"));
  EXPECT_TRUE(ini.ValueExists("Window", "X"));
  EXPECT_EQ(ini.ReadInteger("Movie", "Quality", -9), 1);
}

TEST_F(AppTest, AFailedStartClosesTheProgram) {
  WriteScript(DefaultScript());
  WriteConfig({"[System]", "Script=data\\gone.txt"});
  EXPECT_EQ(RunProgram(Options(), 0), 1) << "returns without running frames";
  EXPECT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(clock_.Now(), 5000u);
}

TEST_F(AppTest, NoWindowEndsTheProgramWithAnError) {
  WriteScript(DefaultScript());
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // The value is copied because setenv may invalidate the pointer from getenv. It is put back
  // before the first check, since a failing ASSERT returns early and would leave the bad driver to
  // later tests.
  std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  int code = RunProgram(Options(), 1);
  if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(code, 1);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_NE(boxes_.Boxes()[0].text.find("SDL"), std::string::npos) << boxes_.Boxes()[0].text;
}

}  // namespace
