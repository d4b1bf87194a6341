// Dispatch, values, branches, jumps, line sequencing and Run.
#include <climits>

#include "script/ScriptFixture.h"

namespace {

using CoreTest = ScriptTest;

// Spaces and commas both part the fields, so the first line is a calculation just like the one for
// Reg4. Three fields store a single value, five store a result, and what follows field 4 is
// ignored: 7 * 6 gives 42. Unknown has no entry in app.values and reads as -1. The closing 待機 -1
// blocks; without it Run would wrap to the top and run on.
TEST_F(CoreTest, AssignmentsStoreThroughTheHookInFieldOrder) {
  app.values["Reg1"] = 41;
  LoadScript(
      "Reg0,<-,Reg1,+,1\n"
      "Reg2 <- 5\n"
      "Reg3 <- Unknown\n"
      "Reg4 <- 7 * 6 extra fields\n"
      "待機 -1\n");
  adv.Run();
  const std::vector<std::pair<std::string, int32_t>> want = {
      {"Reg0", 42}, {"Reg2", 5}, {"Reg3", -1}, {"Reg4", 42}};
  EXPECT_EQ(app.sets, want);
  EXPECT_TRUE(app.commands.empty());
}

// Results keep their low 32 bits: $10000 * $10000 is 2^32 and leaves 0. Division cuts toward zero
// and the remainder takes the left operand's sign, so -7 div 2 is -3 and -7 mod 2 is -1. The words
// are case-sensitive: DIV is as unknown as ^ and gives -1, which a caller can't tell from a true
// result of -1.
TEST_F(CoreTest, CalcOperators) {
  struct Case {
    const char* a;
    const char* op;
    const char* b;
    int32_t want;
  } cases[] = {
      {"7", "+", "5", 12},
      {"7", "-", "5", 2},
      {"7", "*", "-5", -35},
      {"2147483647", "+", "1", INT32_MIN},
      {"$10000", "*", "$10000", 0},
      {"-7", "div", "2", -3},
      {"-7", "/", "2", -3},
      {"-7", "mod", "2", -1},
      {"7", "%", "-2", 1},
      {"7", "^", "2", -1},
      {"7", "DIV", "2", -1},
      // The divisions the processor refuses.
      {"7", "/", "0", -1},
      {"7", "%", "0", -1},
      {"-2147483648", "div", "-1", -1},
      {"-2147483648", "mod", "-1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(adv.Calc(c.a, c.op, c.b), c.want) << c.a << ' ' << c.op << ' ' << c.b;
}

// Operands are looked up left to right before the operator is judged, so the application's hook is
// called for both even though the result is already fixed.
TEST_F(CoreTest, CalcReadsBothOperandsEvenForAnUnknownOperator) {
  std::vector<std::string> asked;
  adv.OnGetValue = [&](const std::string& name, int32_t&) { asked.push_back(name); };
  EXPECT_EQ(adv.Calc("A", "?", "B"), -1);
  EXPECT_EQ(asked, (std::vector<std::string>{"A", "B"}));
}

TEST_F(CoreTest, GetValueNumbersNamesAndTheReservedNumber) {
  app.values["-65535"] = 9;
  app.values["Reg0"] = 3;
  EXPECT_EQ(adv.GetValue("12"), 12);
  EXPECT_EQ(adv.GetValue("x1F"), 31);
  // Hexadecimal takes x or $ as its prefix, and the 32 bits are then read as signed.
  EXPECT_EQ(adv.GetValue("$FFFFFFFF"), -1);
  EXPECT_EQ(adv.GetValue("Reg0"), 3);
  EXPECT_EQ(adv.GetValue("Nobody"), -1);
  // This one number goes to the hook as if it were a name, so the stored 9 comes back instead of
  // the number itself.
  EXPECT_EQ(adv.GetValue("-65535"), 9);
  adv.OnGetValue = nullptr;
  EXPECT_EQ(adv.GetValue("Reg0"), -1);
}

// An assignment needs <- as a field of its own. "Reg0<-5" is a single field and so an unknown
// command, and "STOP_L, now" keeps its comma and space because the raw line is handed over, not
// its fields.
TEST_F(CoreTest, UnknownLinesReachTheApplicationWhole) {
  LoadScript(
      "LEVER\n"
      "Reg0<-5\n"
      "STOP_L, now\n"
      "待機 -1\n");
  adv.Run();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"LEVER", "Reg0<-5", "STOP_L, now"}));
  EXPECT_TRUE(app.sets.empty());
  EXPECT_EQ(adv.CommandText(), "待機 -1");
}

// YES and NO are sub-lines that no command matches, so they land in app.commands and show which
// side was taken. An operator outside the known six counts as false: "1 == 1" runs NO.
TEST_F(CoreTest, BranchComparisons) {
  struct Case {
    const char* op;
    int32_t a, b;
    bool want;
  } cases[] = {
      {"=", 1, 1, true},   {"=", 1, 2, false}, {">", 2, 1, true},   {">", 1, 1, false},
      {"<", 1, 2, true},   {"<", 2, 2, false}, {">=", 2, 2, true},  {">=", 1, 2, false},
      {"<=", 2, 2, true},  {"<=", 3, 2, false}, {"!=", 1, 2, true}, {"!=", 2, 2, false},
      {"==", 1, 1, false}, {"<>", 1, 2, false},
  };
  for (const Case& c : cases) {
    app.commands.clear();
    const std::string line = "分岐 " + std::to_string(c.a) + " " + c.op + " " + std::to_string(c.b) + " YES NO";
    EXPECT_FALSE(adv.Execute(line));
    ASSERT_EQ(app.commands.size(), 1u) << line;
    EXPECT_EQ(app.commands[0], c.want ? "YES" : "NO") << line;
  }
}

TEST_F(CoreTest, BranchSubLines) {
  // False with five fields: nothing, no block.
  EXPECT_FALSE(adv.Execute("分岐 1 = 2 YES"));
  EXPECT_TRUE(app.commands.empty());
  // A true sub-line that waits blocks, and becomes the command text.
  EXPECT_TRUE(adv.Execute("分岐 1 = 1 \"待機,100\""));
  EXPECT_TRUE(adv.Wait().Active);
  EXPECT_EQ(adv.Wait().Duration, 100);
  EXPECT_EQ(adv.CommandText(), "待機,100");
  // The operands go through the hooks: A first, then B.
  std::vector<std::string> asked;
  adv.OnGetValue = [&](const std::string& name, int32_t& v) {
    asked.push_back(name);
    v = 4;
  };
  // Both names read as 4, so the comparison holds and the quoted assignment runs.
  EXPECT_FALSE(adv.Execute("分岐 RegA = RegB \"Reg0 <- 1\""));
  EXPECT_EQ(asked, (std::vector<std::string>{"RegA", "RegB"}));
  EXPECT_EQ(app.sets.back(), (std::pair<std::string, int32_t>{"Reg0", 1}));
}

// The index is the first field the command asks for and lacks, which need not be the next one. 分岐
// reads its operands, fields 1 and 3, before the rest, so "分岐 1" reports 3. An assignment without
// exactly three fields is treated as a calculation and reports 4. An empty sub-line fails on its
// own field 0.
TEST_F(CoreTest, MissingFieldsRaiseTheIndexError) {
  struct Case {
    const char* line;
    long index;
  } cases[] = {
      {"   \t ", 0},        {"分岐", 1},          {"分岐 1", 3},         {"分岐 1 =", 3},
      {"分岐 1 = 1", 4},   {"分岐 1 = 1 \"\"", 0}, {"ジャンプ", 1},       {"Reg0 <-", 4},
      {"Reg0 <- 1 +", 4},  {"待機", 1},          {"音量", 1},           {"音量 2", 2},
      {"音量 2 フェード", 3}, {"音声再生 0", 2},  {"音声停止", 1},       {"レイヤー追加 a 1 2", 4},
      {"クリックマップ", 1}, {"メモリ確保", 1},   {"メモリ開放", 1},     {"ローディング開始", 1},
      {"スクリプト追加", 1}, {"画面サイズ 800", 2},
  };
  for (const Case& c : cases) {
    try {
      adv.Execute(c.line);
      ADD_FAILURE() << c.line << " raised nothing";
    } catch (const EListError& e) {
      EXPECT_EQ(e.Index(), c.index) << c.line;
      EXPECT_EQ(std::string(e.what()), "リストのインデックスが範囲を超えています (" + std::to_string(c.index) + ")");
    }
  }
  // A negative channel stops before the fields it would need.
  EXPECT_FALSE(adv.Execute("音量 -1"));
  EXPECT_FALSE(adv.Execute("音声再生 -1"));
}

TEST_F(CoreTest, WhatALineChangedBeforeTheMissingFieldStays) {
  // The wait's colour is set only with eight fields; the short assignment
  // stores nothing.
  EXPECT_THROW(adv.Execute("Reg0 <- 1 2"), EListError);
  EXPECT_TRUE(app.sets.empty());
  // The background load's wait starts before its name is read; it is given
  // back so the script is not stuck.
  EXPECT_THROW(adv.Execute("BGメモリ確保"), EListError);
  EXPECT_FALSE(adv.Wait().Active);
}

TEST_F(CoreTest, NextLineSkipsCommentsLabelsAndEmptyLinesAndLoops) {
  LoadScript(
      "#comment\n"
      "A\n"
      "@label\n"
      "\n"
      "B\n"
      "#tail\n"
      "@end\n");
  EXPECT_EQ(adv.Index(), -1);
  adv.NextLine();
  EXPECT_EQ(adv.Index(), 1);
  adv.NextLine();
  EXPECT_EQ(adv.Index(), 4);
  adv.NextLine();
  EXPECT_EQ(adv.Index(), 1);
}

TEST_F(CoreTest, RunExecutesUntilABlockingLineAndTheScriptLoops) {
  LoadScript(
      "ONE\n"
      "待機 100\n"
      "TWO\n"
      "@x\n");
  adv.Run();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"ONE"}));
  EXPECT_EQ(adv.Index(), 1);
  adv.Wait().Active = false;
  adv.Run();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"ONE", "TWO", "ONE"}));
  EXPECT_EQ(adv.Index(), 1);
}

TEST_F(CoreTest, JumpDirectionsAndWrapAround) {
  LoadScript(
      "@a\n"     // 0
      "待機 1\n"  // 1
      "@b\n"     // 2
      "待機 2\n"  // 3
      "@a\n"     // 4
      "待機 3\n"  // 5
      "@b\n");   // 6
  // Index onto any line: labels through the searches themselves.
  std::function<void(int32_t)> place = [&](int32_t line) {
    if (line == 0 || line == 2) return adv.JumpTo(line == 0 ? "@a" : "@b", "");
    if (line == 4 || line == 6) {
      place(line - 1);
      return adv.JumpTo(line == 4 ? "@a" : "@b", "↓");
    }
    adv.JumpTo("@a", "");
    while (adv.Index() != line) adv.NextLine();
  };
  struct Case {
    int32_t from;
    const char* label;
    const char* dir;
    // Searches with an arrow begin beside the current line and wrap: from 4, @a downwards is 0,
    // and from 0, @b upwards is 6. Without a known arrow the first match from the top wins. A
    // missing label leaves the index alone when an arrow is given, but sets it to 0 otherwise.
    int32_t want;
  } cases[] = {
      {3, "@a", "↓", 4},  {5, "@a", "↓", 0},   {6, "@b", "↓", 2},    {4, "@a", "↓", 0},
      {2, "@b", "↓", 6},  {3, "@a", "↑", 0},   {0, "@b", "↑", 6},    {1, "@a", "↑", 0},
      {4, "@a", "↑", 0},  {2, "@b", "↑", 6},   {6, "@b", "↑", 2},    {5, "@a", "", 0},
      {5, "@b", "other", 2}, {3, "@zz", "↓", 3}, {3, "@zz", "↑", 3}, {3, "@zz", "", 0},
  };
  for (const Case& c : cases) {
    place(c.from);
    ASSERT_EQ(adv.Index(), c.from);
    adv.JumpTo(c.label, c.dir);
    EXPECT_EQ(adv.Index(), c.want) << c.from << ' ' << c.label << ' ' << c.dir;
  }
}

TEST_F(CoreTest, JumpEndsTheWaitButKeepsItsFade) {
  LoadScript(
      "待機 1000 \"\" \"\" フェードアウト\n"
      "AFTER\n"
      "@target\n"
      "TARGET\n"
      "待機 -1\n");
  adv.Run();
  ASSERT_TRUE(adv.Wait().FadeOut);
  // Executed from outside Run, the way a click does it. The index then rests on the label, so the
  // following Run begins with TARGET and AFTER is passed over.
  adv.Execute("ジャンプ @target");
  EXPECT_FALSE(adv.Wait().Active);
  EXPECT_TRUE(adv.Wait().FadeOut);
  adv.Run();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"TARGET"}));
}

TEST_F(CoreTest, JumpToAMissingLabelFromTheTopGoesOnAfterLineZero) {
  LoadScript(
      "待機 1\n"
      "SECOND\n"
      "待機 2\n");
  adv.Run();
  adv.Run();
  adv.Execute("ジャンプ @nowhere");
  EXPECT_EQ(adv.Index(), 0);
  app.commands.clear();
  adv.Run();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"SECOND"}));
}

TEST_F(CoreTest, AMissingLabelIsLoggedAndNamedWhenTheScriptThenRunsAway) {
  std::vector<std::string> log;
  adv.OnLog = [&](const std::string& line) { log.push_back(line); };
  // Returns the message of the error, or an empty string if Run came back normally, which then
  // fails the searches below.
  auto runaway = [&] {
    try {
      adv.Run();
    } catch (const EScriptError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  struct Case {
    const char* script;
    const char* named;
  } cases[] = {
      {"Reg0 <- 1\n@top\nジャンプ @nowhere\n", "ラベル @nowhere が見つかりません (3行目)"},
      {"@top\nReg0 <- 1\n分岐 1 = 1 \"ジャンプ @gone ↓\"\n", "ラベル @gone が見つかりません (3行目)"},
  };
  for (const Case& c : cases) {
    log.clear();
    LoadScript(c.script);
    const std::string what = runaway();
    EXPECT_NE(what.find("スクリプトが待機せずに回り続けています"), std::string::npos) << what;
    EXPECT_NE(what.find(c.named), std::string::npos) << what;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.named);
  }
  // A label missed before the script blocked is not blamed for a later runaway.
  LoadScript(
      "ジャンプ @gone ↓\n"
      "待機 1\n"
      "@loop\n"
      "ジャンプ @loop\n");
  adv.Run();
  adv.Execute("ジャンプ @loop");
  const std::string what = runaway();
  EXPECT_NE(what.find("回り続けています"), std::string::npos) << what;
  EXPECT_EQ(what.find("@gone"), std::string::npos) << what;
}

// A line of two spaces is not empty to NextLine, so it is executed and fails for want of field 0.
// The index stays on it, and since a frame starts by stepping on, the next one goes to AFTER
// instead of failing again.
TEST_F(CoreTest, AFailingLineStopsTheFrameAndTheNextFrameGoesOn) {
  hub.SetScreenSize(8, 8);
  LoadScript(
      "BEFORE\n"
      "  \n"
      "AFTER\n"
      "待機 -1\n");
  Frame();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "リストのインデックスが範囲を超えています (0)");
  EXPECT_EQ(adv.Index(), 1);
  Frame();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(app.commands, (std::vector<std::string>{"BEFORE", "AFTER"}));
}

// The last two scripts have no line to execute at all, so the search for the next line must end
// too, not just the execution of lines.
TEST_F(CoreTest, AScriptThatNeverBlocksStopsWithAnError) {
  struct Case {
    const char* script;
  } cases[] = {
      {"Reg0 <- 1\nLEVER\n"},
      {"@loop\nReg0 <- 1\nジャンプ @loop\n"},
      {"#only comments\n@and labels\n\n"},
      {""},
  };
  for (const Case& c : cases) {
    LoadScript(c.script);
    EXPECT_THROW(adv.Run(), EScriptError) << c.script;
  }
  // A loop that counts for a while and then waits is not cut off.
  app.values.clear();
  // About 3000 lines run here before the wait: two for each of 1500 rounds. Run has to allow at
  // least that many in one go. The branch jumps back while Reg0 is below 1500, then falls through.
  LoadScript(
      "Reg0 <- 0\n"
      "@loop\n"
      "Reg0 <- Reg0 + 1\n"
      "分岐 Reg0 < 1500 \"ジャンプ @loop ↑\"\n"
      "待機 -1\n");
  adv.Run();
  EXPECT_EQ(app.values["Reg0"], 1500);
  EXPECT_TRUE(adv.Wait().Active);
}

TEST_F(CoreTest, LoadScriptPrefersThePackedTwinAndReportsMissingFiles) {
  WriteText("s.txt", "PLAIN\n待機 -1\n");
  WritePackedText("s.rsd", "PACKED\n待機 -1\n");
  adv.LoadScript(PathOf("s.txt"));
  adv.Run();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"PACKED"}));
  EXPECT_EQ(adv.BaseDir(), dir_.Path());
  EXPECT_THROW(adv.LoadScript(PathOf("missing.txt")), EFOpenError);
  // The failed load leaves the packed script in place; its closing line break adds no third line.
  EXPECT_EQ(adv.Lines().size(), 2u);
}

// The first line appends three lines behind the jump, and Run simply goes on with MAIN. Script
// paths use backslashes, may differ in case from the folder on disk, and find a packed twin too:
// SUB\packed.txt opens sub/packed.rsd.
TEST_F(CoreTest, AppendedScriptsComeAfterTheLastLineAndTheirLabelsAreReachable) {
  WriteText("sub/extra.txt", "@extra\nEXTRA\n待機 -1\n");
  WritePackedText("sub/packed.rsd", "PACKED_LINE\n");
  LoadScript(
      "スクリプト追加 sub\\extra.txt\n"
      "MAIN\n"
      "ジャンプ @extra\n");
  adv.Run();
  EXPECT_EQ(app.commands, (std::vector<std::string>{"MAIN", "EXTRA"}));
  adv.Execute("スクリプト追加 SUB\\packed.txt");
  EXPECT_EQ(adv.Lines().back(), "PACKED_LINE");
  const size_t count = adv.Lines().size();
  EXPECT_THROW(adv.Execute("スクリプト追加 nothing.txt"), EFOpenError);
  // The file is opened before any line is added, so a failed append changes nothing.
  EXPECT_EQ(adv.Lines().size(), count);
}

TEST_F(CoreTest, AScriptThatAppendsItselfStopsAtTheLengthLimit) {
  std::string big;
  for (int i = 0; i < 100000; ++i) big += "LINE\n";
  WriteText("big.txt", big);
  LoadScript("スクリプト追加 big.txt\n待機 -1\n");
  adv.Run();
  adv.Execute("スクリプト追加 big.txt");
  // Two lines of its own plus twice 100000. A third append would pass the limit and is refused as
  // a whole, not cut to fit.
  EXPECT_EQ(adv.Lines().size(), 200002u);
  EXPECT_THROW(adv.Execute("スクリプト追加 big.txt"), EScriptError);
  EXPECT_EQ(adv.Lines().size(), 200002u);
}

// Few but long lines: the limit on the text's size holds what the line limit
// cannot, so a script that appends itself in a loop neither fills the memory
// nor stalls the frame reading its file again and again.
TEST_F(CoreTest, AScriptOfLongLinesStopsAtTheSizeLimit) {
  const std::string line(4u << 20, 'x');
  WriteText("long.txt", "#" + line + "\n");
  LoadScript("スクリプト追加 long.txt\n待機 -1\n");
  // Each append adds one comment line of 4 MiB, so three give 2 + 3 = 5 lines and about 12 MiB.
  // The fourth would bring the text to over 16 MiB.
  for (int i = 0; i < 3; ++i) adv.Execute("スクリプト追加 long.txt");
  EXPECT_EQ(adv.Lines().size(), 5u);
  EXPECT_THROW(adv.Execute("スクリプト追加 long.txt"), EScriptError);
  EXPECT_EQ(adv.Lines().size(), 5u);

  // The same limit holds for a first load: four times 4 MiB and a little more, in only two lines.
  WriteText("huge.txt", "#" + line + line + line + line + "\n待機 -1\n");
  EXPECT_THROW(adv.LoadScript(PathOf("huge.txt")), EScriptError);
  EXPECT_EQ(adv.Lines().size(), 5u);  // the script before stays
}

}  // namespace
