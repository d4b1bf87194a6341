/*
 * Checks TIniFile against raw bytes on disk: a test puts a file into its own scratch folder, reads
 * or changes values through TIniFile, then compares the bytes or reopens the file. Changes stay in
 * memory until UpdateFile or the destructor writes them, so several tests end the object's block
 * before they look at the file. Expected texts spell out CR LF, because the exact bytes of the
 * file are part of what is checked.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Encoding.h"
#include "platform/Stream.h"
#include "support/FileFaults.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name makes the folder its own, so tests of this fixture that run at the
    // same time do not touch each other's Config.dat.
    dir_ = std::filesystem::temp_directory_path() /
           ("pivana_ini_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was broken off leaves its folder behind; a stale Config.dat would spoil the tests
    // that start without a file.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "Config.dat").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Put(const std::string& bytes) { WriteWholeFileAtomic(path_, bytes.data(), bytes.size()); }
  std::string Get() {
    auto b = ReadWholeFile(path_);
    return std::string(b.begin(), b.end());
  }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
  {
    TIniFile ini(path_);
    EXPECT_EQ(ini.ReadInteger("Window", "X", -1), -1);
    EXPECT_EQ(ini.ReadString("System", "Script", "data\\script.txt"), "data\\script.txt");
    EXPECT_TRUE(ini.ReadBool("Vibration", "Enable", true));
    EXPECT_FALSE(ini.ValueExists("Window", "X"));
    ini.UpdateFile();
    EXPECT_FALSE(std::filesystem::exists(path_)) << "nothing changed, nothing written";
    ini.WriteInteger("Window", "X", 120);
    ini.WriteBool("Vibration", "Enable", false);
    ini.UpdateFile();
  }
  // Sections and keys appear in the order of their first write, and a false bool is stored as 0.
  EXPECT_EQ(Get(), "[Window]\r\nX=120\r\n[Vibration]\r\nEnable=0\r\n");
  TIniFile again(path_);
  EXPECT_EQ(again.ReadInteger("window", "x", -1), 120);
  EXPECT_FALSE(again.ReadBool("VIBRATION", "enable", true));
}

TEST_F(IniFileTest, IntegerValues) {
  // F is 2^31, one above INT32_MAX, so it gives the default, while G is exactly INT32_MIN and
  // fits. Blanks around -7 are ignored, but trailing letters, an empty value and the 0x form are
  // not integers.
  Put("[S]\nA=12\nB= -7 \nC=abc\nD=12x\nE=\nF=2147483648\nG=-2147483648\nH=+5\nI=0x10\n");
  TIniFile ini(path_);
  struct Case {
    const char* key;
    int32_t expected;
  } cases[] = {{"A", 12}, {"B", -7}, {"C", 99}, {"D", 99}, {"E", 99},
               {"F", 99}, {"G", INT32_MIN}, {"H", 5}, {"I", 99}, {"Missing", 99}};
  for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("S", c.key, 99), c.expected) << c.key;
  EXPECT_TRUE(ini.ReadBool("S", "B", false)) << "any non-zero integer is true";
  EXPECT_FALSE(ini.ReadBool("S", "C", false)) << "not an integer: the default";
}

TEST_F(IniFileTest, CaseInsensitiveNamesFirstMatchWinsAndSectionsEnd) {
  // A lookup stays in the first section of that name. Window ends at [Other], so the Y=7 under the
  // later [WINDOW] is not found and Y gives -1.
  Put("; comment=1\r\n[Window]\r\nx=5\r\nX=6\r\n[Other]\r\nY=9\r\n[WINDOW]\r\nY=7\r\n");
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("WINDOW", "X", -1), 5);
  EXPECT_EQ(ini.ReadInteger("Window", "Y", -1), -1) << "a key of another section is not seen";
  EXPECT_EQ(ini.ReadInteger("other", "y", -1), 9);
  EXPECT_EQ(ini.ReadInteger("", "; comment", -1), -1);
}

TEST_F(IniFileTest, WritesKeepOtherLinesAndPlaceNewKeysInTheirSection) {
  Put("; keep me\r\n[Window]\r\nX=1\r\n\r\n[Quiz]\r\nTry=4\r\nodd line\r\n");
  {
    TIniFile ini(path_);
    ini.WriteInteger("window", "x", 300);  // replaced in place, the name as written now
    ini.WriteInteger("Window", "Y", 40);   // new key: after the section's last line
    ini.WriteString("System", "Script", "data\\s.txt");
    ini.UpdateFile();
  }
  // Y goes in before the blank line that separates the sections, not behind it. System did not
  // exist, so it is appended at the end.
  EXPECT_EQ(Get(),
            "; keep me\r\n[Window]\r\nx=300\r\nY=40\r\n\r\n[Quiz]\r\nTry=4\r\nodd line\r\n"
            "[System]\r\nScript=data\\s.txt\r\n");
}

TEST_F(IniFileTest, Cp932OnDiskUtf8InsideAndUndecodableBytesSurvive) {
  std::string name = Utf8ToCp932("ピヴァナ");
  // "\x81\x5d" is a CP932 character whose second byte is ']'; "\xa0" decodes to nothing.
  Put("[User]\r\nName=" + name + "\r\nMark=\x81\x5d\r\nBad=\xa0\xa0\r\n");
  {
    TIniFile ini(path_);
    EXPECT_EQ(ini.ReadString("User", "Name", ""), "ピヴァナ");
    EXPECT_EQ(ini.ReadString("User", "Mark", ""), Cp932ToUtf8("\x81\x5d"));
    ini.WriteString("User", "Title", "パーラー");
    ini.UpdateFile();
  }
  // Lines that were not written to keep their original bytes. Encoding them again from UTF-8 would
  // lose the two bytes of Bad.
  EXPECT_EQ(Get(), "[User]\r\nName=" + name + "\r\nMark=\x81\x5d\r\nBad=\xa0\xa0\r\nTitle=" +
                       Utf8ToCp932("パーラー") + "\r\n");
}

TEST_F(IniFileTest, QuotedValuesAndLineEndsInValues) {
  // The name ends at the first '=', so K's value is "v = w" with its outer blanks cut off, and the
  // quotes around Q's value are dropped.
  Put("[S]\nQ=\"a b\"\nK = v = w \n");
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("S", "Q", ""), "a b");
  EXPECT_EQ(ini.ReadString("S", "K", ""), "v = w");
  // CR and LF each become one blank, hence the two blanks in the result. Left as they are, they
  // would split the value into a new section and key when the file is next read.
  ini.WriteString("S", "N", "one\r\n[Evil]\r\nX=1");
  EXPECT_FALSE(ini.ValueExists("Evil", "X"));
  EXPECT_EQ(ini.ReadString("S", "N", ""), "one  [Evil]  X=1");
}

TEST_F(IniFileTest, DestructorWritesPendingChangesAndFailureIsReported) {
  {
    TIniFile ini(path_);
    ini.WriteInteger("A", "B", 3);
  }
  EXPECT_EQ(TIniFile(path_).ReadInteger("A", "B", 0), 3);

  // The folder does not exist, so the write fails. The change is still pending when bad is
  // destroyed, and that second failure must stay inside the destructor, since an exception leaving
  // it would end the program.
  TIniFile bad((dir_ / "no_such_folder" / "Config.dat").string());
  bad.WriteInteger("A", "B", 1);
  EXPECT_THROW(bad.UpdateFile(), EStreamError);
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  const std::string records = "[History]\r\nGameCount=812\r\nBB1=4\r\n";
  Put(records);
  {
    // Declared before ini and so destroyed after it: the file is still unreadable when ini's
    // destructor runs.
    TUnreadableFile unreadable(dir_.string(), path_);
    TIniFile ini(path_);
    EXPECT_NE(ini.ReadError().find(path_), std::string::npos) << ini.ReadError();
    EXPECT_NE(ini.ReadError().find(std::strerror(EACCES)), std::string::npos) << ini.ReadError();
    EXPECT_EQ(ini.ReadInteger("History", "GameCount", -1), -1);
    ini.WriteInteger("History", "GameCount", 1);
    // The object knows nothing of the existing records, so writing would replace them all with the
    // single key set above.
    EXPECT_THROW(ini.UpdateFile(), EWriteError);
  }  // the destructor does not write either
  EXPECT_EQ(Get(), records);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
  EXPECT_EQ(TIniFile(path_).ReadError(), "");
  EXPECT_EQ(TIniFile((dir_ / "missing.dat").string()).ReadError(), "") << "a missing file is no error";
}

TEST_F(IniFileTest, ReplacingTheFileKeepsItsPermissions) {
  Put("[Window]\r\nX=1\r\n");
  for (mode_t mode : {0600, 0640, 0664}) {
    // chmod sets the mode exactly, whereas a mode given at creation would be cut by the umask.
    ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
    TIniFile ini(path_);
    // The mode doubles as the value (0600 is 384), so each round has a real change; without one
    // UpdateFile would write nothing and the check would prove nothing.
    ini.WriteInteger("Window", "X", static_cast<int32_t>(mode));
    ini.UpdateFile();
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode);
    EXPECT_EQ(TIniFile(path_).ReadInteger("Window", "X", 0), static_cast<int32_t>(mode));
  }
}

TEST_F(IniFileTest, AFailedWriteRemovesItsTemporaryFileAndSaysWhy) {
  const std::string old = "[Window]\r\nX=1\r\n";
  Put(old);
  TIniFile ini(path_);
  // These lines bring the file to about 2,000 bytes, far more than the limit of 64 set below.
  for (int i = 0; i < 200; ++i) ini.WriteInteger("History", "ST" + std::to_string(i), i);
  std::string message;
  {
    // The limit lasts only for this block, so the UpdateFile at the end of the test can succeed.
    TFullDisk full(64);
    try {
      ini.UpdateFile();
    } catch (const EWriteError& e) {
      message = e.what();
    }
  }
  EXPECT_NE(message.find(path_), std::string::npos) << message;
  EXPECT_NE(message.find(std::strerror(EFBIG)), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
  EXPECT_EQ(Get(), old);
  ini.UpdateFile();  // the changes are still pending, and go once there is room
  EXPECT_EQ(TIniFile(path_).ReadInteger("History", "ST199", 0), 199);
}

}  // namespace
