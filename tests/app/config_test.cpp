// "Config.dat": every key the shell reads or writes, its default and limit,
// and the play history's round trip through the slot machine.
#include <cstring>

#include "AppFixture.h"
#include "app/AppConfig.h"
#include "app/ConfigFile.h"
#include "slot/SlotSystem.h"
#include "support/FileFaults.h"

namespace {

// Runs the key readers on a bare ini file, without a window or a game folder, so the defaults and
// limits are checked apart from the start-up that applies them.
class ConfigKeys : public ::testing::Test {
 protected:
  TIniFile Ini(const std::string& text) {
    std::string bytes = text;
    // The bytes go out as given, so these texts stay plain ASCII and need no conversion to the
    // game's code page.
    WriteWholeFileAtomic(path_, bytes.data(), bytes.size());
    return TIniFile(path_);
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_ = std::filesystem::temp_directory_path() / "pivana_configkeys.dat";
};

TEST_F(ConfigKeys, DefaultsWithoutAFile) {
  TIniFile ini("/nonexistent/Config.dat");
  TAppStartSettings s;
  // Set to something else first, so that the -1 below is known to come from the reader and not
  // from the structure's initial value.
  s.WindowX = s.WindowY = 5;
  ReadWindowPosition(ini, s);
  ReadListPaths(ini, s);
  ReadPlayerSettings(ini, s);
  EXPECT_EQ(s.WindowX, -1);
  EXPECT_EQ(s.WindowY, -1);
  EXPECT_EQ(s.DataList, "data\\datalist.txt");
  EXPECT_EQ(s.Script, "data\\script.txt");
  EXPECT_FALSE(s.QuizPerfect);
  EXPECT_EQ(s.MovieQuality, 1);
  EXPECT_EQ(s.SEVolume, 3);
  EXPECT_EQ(s.BGVolume, 3);
  EXPECT_EQ(s.VoiceVolume, 3);
  EXPECT_TRUE(s.VibEnable);
  EXPECT_EQ(s.VibType, 0);
}

// Out-of-range values are handled in three ways. Quality goes to the nearest limit (7 to 2, -3 to
// 0), a vibration type outside its range falls back to 0 (9 and -1, while 4 is kept), and a volume
// is passed on as it is (9, -4). Text that is no number gives the default, and section and key
// names match in either case.
TEST_F(ConfigKeys, LimitsAndConversions) {
  struct {
    const char* text;
    int32_t quality, se, type;
    bool enable, perfect;
  } cases[] = {
      {"[Movie]\nQuality=7\nSE=9\n[Vibration]\nType=9\nEnable=0\n[Quiz]\nPerfect=1\n", 2, 9, 0, false, true},
      {"[movie]\nquality=-3\nse=-4\n[VIBRATION]\nTYPE=4\nENABLE=5\n[Quiz]\nPerfect=0\n", 0, -4, 4, true, false},
      {"[Movie]\nQuality=x\n[Vibration]\nType=-1\nEnable=yes\n[Quiz]\nPerfect=-1\n", 1, 3, 0, true, false},
  };
  for (const auto& c : cases) {
    TIniFile ini = Ini(c.text);
    TAppStartSettings s;
    ReadPlayerSettings(ini, s);
    EXPECT_EQ(s.MovieQuality, c.quality) << c.text;
    EXPECT_EQ(s.SEVolume, c.se) << c.text;
    EXPECT_EQ(s.VibType, c.type) << c.text;
    EXPECT_EQ(s.VibEnable, c.enable) << c.text;
    EXPECT_EQ(s.QuizPerfect, c.perfect) << c.text;
  }
}

TEST_F(AppTest, WindowPositionIsAppliedOnlyInsideTheScreen) {
  // The dummy screen is 1024 x 768: X below 424 and Y below 368 are taken.
  struct {
    // The axes are judged apart: each of the two middle rows has one coordinate exactly on its
    // limit, which is refused while the other is still applied.
    int32_t x, y;
    bool takeX, takeY;
  } cases[] = {{100, 50, true, true}, {100, 368, true, false}, {424, 50, false, true}, {-1, -1, false, false}};
  for (const auto& c : cases) {
    // The previous window goes before the file is rewritten, so nothing it does while being
    // destroyed can touch the keys of the next case.
    form_.reset();
    WriteConfig({"[Window]", "X=" + std::to_string(c.x), "Y=" + std::to_string(c.y)});
    ASSERT_TRUE(Start());
    if (c.takeX) EXPECT_EQ(form_->Window().Left(), c.x);
    else EXPECT_NE(form_->Window().Left(), c.x);
    if (c.takeY) EXPECT_EQ(form_->Window().Top(), c.y);
    else EXPECT_NE(form_->Window().Top(), c.y);
  }
}

TEST_F(AppTest, ListPathsComeFromTheSystemSection) {
  folder_.WriteText("other/list.txt", {"画像,背景,..\\data\\pic\\short.bmp"});
  folder_.WriteText("other/s.txt", {"画面サイズ,640,480", "Reg5,<-,9", "待機,-1"});
  WriteConfig({"[System]", "DataList=other\\list.txt", "Script=other\\s.txt"});
  ASSERT_TRUE(Start());
  // One item tells this list from the fixture's list of three, and the width of 640 below tells
  // the script from the default one with 800.
  EXPECT_EQ(form_->DataList()->Count(), 1);
  EXPECT_EQ(Value("Reg5"), 9);
  EXPECT_EQ(form_->Window().ClientWidth(), 640);
}

TEST_F(AppTest, ListPathsAreAppendedToTheProgramFolder) {
  // A leading separator does not make a path absolute: the value is appended.
  folder_.WriteText("other/list.txt", {"画像,背景,..\\data\\pic\\short.bmp"});
  folder_.WriteText("other/s.txt", {"画面サイズ,640,480", "Reg5,<-,9", "待機,-1"});
  // One value begins with a backslash and the other with a slash; taken as absolute paths, neither
  // file would exist and the start would fail.
  WriteConfig({"[System]", "DataList=\\other\\list.txt", "Script=/other/s.txt"});
  ASSERT_TRUE(Start()) << (boxes_.Boxes().empty() ? "" : boxes_.Boxes()[0].text);
  EXPECT_EQ(form_->DataList()->Count(), 1);
  EXPECT_EQ(Value("Reg5"), 9);
}

// Settings make a full trip from file to form and back. Only the limits applied on reading show in
// the result: Quality 7 comes back as 2 and Type 9 as 0, while the volumes 9 and -2 are written as
// they were read.
TEST_F(AppTest, ViewerSettingsSurviveTheRunUnclamped) {
  WriteConfig({"[Movie]", "Quality=7", "SE=9", "BG=-2", "Voice=4", "[Vibration]", "Enable=0", "Type=9"});
  ASSERT_TRUE(Start());
  EXPECT_EQ(form_->MovieQuality, 2);
  EXPECT_EQ(form_->SEVolume, 9);
  EXPECT_FALSE(form_->VibEnable);
  EXPECT_EQ(form_->VibType, 0);
  Stop();
  TIniFile ini(folder_.Path("Config.dat"));
  // The default of -9 is a value the game never writes here, so a key missing from the file cannot
  // pass for a correct one.
  EXPECT_EQ(ini.ReadInteger("Movie", "Quality", -9), 2);
  EXPECT_EQ(ini.ReadInteger("Movie", "SE", -9), 9);
  EXPECT_EQ(ini.ReadInteger("Movie", "BG", -9), -2);
  EXPECT_EQ(ini.ReadInteger("Movie", "Voice", -9), 4);
  EXPECT_EQ(ini.ReadInteger("Vibration", "Enable", -9), 0);
  EXPECT_EQ(ini.ReadInteger("Vibration", "Type", -9), 0);
}

// Day counts move when they are written: what a machine holds as day n is saved as day n + 1, and
// its own day starts at 0. BB1=4 is therefore day 1 in the first machine, BB2 after its stop and
// BB3 after the second. The intervals, ST5 among them, keep their places.
TEST_F(AppTest, HistoryDayCountsMoveOnePlaceWithEachMachine) {
  WriteConfig({"[History]", "BB1=4", "RB1=2", "STBB0=1", "ST5=77", "STBB5=1", "BB6=9"});
  ASSERT_TRUE(Start());
  Line("スロットシステム起動");
  TvrkSlotSystem* slot = form_->vrkSlotSystem();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->History.BigCount(0), 0);
  EXPECT_EQ(slot->History.BigCount(1), 4);
  EXPECT_EQ(slot->History.RegCount(1), 2);
  EXPECT_EQ(slot->History.Interval(0), 0);
  // ST1 is not in the file, and an interval without a key reads as -1, not as 0 games.
  EXPECT_EQ(slot->History.Interval(1), -1);
  EXPECT_EQ(slot->History.Interval(5), 77);
  EXPECT_TRUE(slot->History.IntervalBig(5));
  EXPECT_FALSE(slot->History.IntervalBig(0)) << "STBB0 is not read";
  // The machine is freed here and the pointer above is dead, so the rest of the test reads the
  // file.
  Line("スロットシステム停止");
  Line("スロットシステム起動");
  Line("スロットシステム停止");
  TIniFile ini(folder_.Path("Config.dat"));
  EXPECT_EQ(ini.ReadInteger("History", "BB1", -9), 0);
  EXPECT_EQ(ini.ReadInteger("History", "BB2", -9), 0);
  EXPECT_EQ(ini.ReadInteger("History", "BB3", -9), 4);
  EXPECT_EQ(ini.ReadInteger("History", "RB3", -9), 2);
  EXPECT_EQ(ini.ReadInteger("History", "BB6", -9), 0) << "day 6 falls off";
  EXPECT_EQ(ini.ReadInteger("History", "ST5", -9), 77);
  EXPECT_EQ(ini.ReadInteger("History", "STBB5", -9), 1);
  EXPECT_EQ(ini.ReadInteger("History", "STBB0", -9), 0);
  EXPECT_EQ(ini.ReadInteger("History", "GameCount", -9), 0);
  EXPECT_TRUE(ini.ValueExists("History", "BonusPayMax"));
}

TEST_F(AppTest, ConfigIsFoundWithoutRegardToCaseAndWrittenBackThere) {
  folder_.WriteText("CONFIG.DAT", {"[Movie]", "Quality=2", "[History]", "BB1=4"});
  ASSERT_TRUE(Start());
  EXPECT_EQ(form_->MovieQuality, 2);
  Line("スロットシステム起動");
  ASSERT_NE(form_->vrkSlotSystem(), nullptr);
  EXPECT_EQ(form_->vrkSlotSystem()->History.BigCount(1), 4);
  form_->MovieQuality = 0;
  // The machine is still running, so closing has to save its history as well as the settings;
  // BB1=4 turning up as BB2 below proves it.
  Stop();
  // This tells something only on a file system that distinguishes case, where a second file could
  // exist.
  EXPECT_FALSE(folder_.Exists("Config.dat")) << "no second file beside the player's";
  TIniFile ini(folder_.Path("CONFIG.DAT"));
  EXPECT_EQ(ini.ReadInteger("Movie", "Quality", -9), 0);
  EXPECT_EQ(ini.ReadInteger("History", "BB2", -9), 4);
}

TEST_F(AppTest, UnreadableConfigIsToldOnceAndNeverWrittenOver) {
  WriteConfig({"[Movie]", "Quality=2", "[History]", "GameCount=812", "BB1=4"});
  // Written before the file is blocked, so Start finds a script and need not create one in the
  // folder during that time.
  WriteScript(DefaultScript());
  const std::string before = folder_.ReadText("Config.dat");
  {
    TUnreadableFile unreadable(folder_.Dir(), folder_.Path("Config.dat"));
    ASSERT_TRUE(Start()) << "the game plays on with the defaults";
    EXPECT_EQ(form_->MovieQuality, 1);
    Line("スロットシステム起動");
    // The machine has no definitions, so this frame ends it by game over, which would normally
    // write the history. Stop would write the settings; neither may reach the file.
    Frame();
    Line("スロットシステム停止");
    Stop();
  }
  // A single box for the whole run: the reads at the start and for the machine, and the refused
  // writes, add no further ones.
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  const std::string& text = boxes_.Boxes()[0].text;
  EXPECT_NE(text.find(folder_.Path("Config.dat")), std::string::npos) << text;
  EXPECT_NE(text.find(std::strerror(EACCES)), std::string::npos) << text;
  EXPECT_EQ(folder_.ReadText("Config.dat"), before);
  EXPECT_FALSE(folder_.Exists("Config.dat.tmp"));
}

// Uses the configuration object alone, without a window, to show that the refusal outlasts its
// cause.
TEST_F(AppTest, AConfigUnreadableOnceIsNotWrittenLaterInTheRun) {
  WriteConfig({"[History]", "GameCount=812"});
  const std::string before = folder_.ReadText("Config.dat");
  std::vector<std::string> told;
  TConfigFile config(folder_.Dir(), [&](const std::string& m) { told.push_back(m); });
  {
    TUnreadableFile unreadable(folder_.Dir(), folder_.Path("Config.dat"));
    // The reader is still called, but on an ini without keys, so the default of -1 comes back and
    // not the 812 in the file.
    config.Read([](TIniFile& ini) { EXPECT_EQ(ini.ReadInteger("History", "GameCount", -1), -1); });
  }
  // Readable again, but what this run read in its place were defaults.
  bool wrote = false;
  // The callback must not even run. Writing now would replace the player's 812 games with a count
  // that began from defaults.
  config.Write([&](TIniFile& ini) {
    wrote = true;
    ini.WriteInteger("History", "GameCount", 0);
  });
  // Only writing stays blocked; a later read sees the real contents again.
  config.Read([](TIniFile& ini) { EXPECT_EQ(ini.ReadInteger("History", "GameCount", -1), 812); });
  EXPECT_FALSE(wrote);
  EXPECT_TRUE(config.WritesRefused());
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(folder_.ReadText("Config.dat"), before);
}

}  // namespace
