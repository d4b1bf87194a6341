// The quiz in the shell: started, defined and played from script lines,
// its overlay drawn every frame, its totals in "Config.dat".
#include <filesystem>

#include "AppFixture.h"
#include "quiz/QuizSys.h"
#include "runtime/RBitmap.h"

namespace {

// Plain and not white, so a white pixel found on the board can only come from text.
constexpr TColor kBoard = RGBToColor(40, 60, 120);
// The red part steps by 20 for each glyph, from 30 to 230 for glyph 10, so one pixel tells which
// glyph was drawn and the value still fits a byte.
TColor GlyphColor(int32_t g) { return RGBToColor(static_cast<uint8_t>(30 + 20 * g), 200, 10); }
TColor CertificateColor(int32_t band) { return RGBToColor(250, static_cast<uint8_t>(50 + band), 0); }
// The index ties three things together: kBands[b] is set to picture "賞状" b, which has
// CertificateColor(b). Band "10" is therefore index 2.
const char* const kBands[] = {"20", "15", "10", "5", "0"};

class QuizAppTest : public AppTest {
 protected:
  QuizAppTest() {
    std::vector<std::string> list = {"画像,背景,pic\\bg.bmp", "画像,ボード,pic\\board.bmp", "画像,数字,pic\\digits.bmp"};
    folder_.WritePicture("data/pic/board.bmp", 500, 160, kBoard);
    TBitmap digits;
    // Eleven cells of 8 by 10 pixels stand one below the other, glyph g starting at row 10 * g.
    digits.SetPixelFormat(TPixelFormat::Bit24);
    digits.SetSize(8, 11 * 10);
    for (int32_t g = 0; g < 11; ++g) {
      digits.Canvas().BrushColor = GlyphColor(g);
      digits.Canvas().FillRect(TRect{0, g * 10, 8, g * 10 + 10});
    }
    digits.SaveToFile(folder_.Path("data/pic/digits.bmp"));
    for (int b = 0; b < 5; ++b) {
      folder_.WritePicture("data/pic/cert" + std::to_string(b) + ".bmp", 200, 100, CertificateColor(b));
      list.push_back("画像,賞状" + std::to_string(b) + ",pic\\cert" + std::to_string(b) + ".bmp");
    }
    // Written after the loop, which still adds the certificates to the list.
    folder_.WriteText("data/datalist.txt", list);
  }

  // The screen, the board on layer 1, the quiz and its definitions.
  static std::vector<std::string> QuizScript() {
    // Layers count from 0, so the background is layer 0 and the board layer 1. The quiz is started
    // before the lines that set it up, since those lines are meant for it.
    std::vector<std::string> s = {"画面サイズ,800,600", "レイヤー追加,背景,0,0,1", "レイヤー追加,ボード,150,60,1",
                                  "クイズシステム起動", "クイズ文字サイズ,24", "クイズ文字位置,8,8", "クイズ数字,数字"};
    for (int b = 0; b < 5; ++b) s.push_back(std::string("クイズ賞状,") + kBands[b] + ",賞状" + std::to_string(b));
    return s;
  }
  // The set-up, then a wait without end.
  static std::vector<std::string> Waiting() {
    std::vector<std::string> s = QuizScript();
    for (const char* l : {"@待ち", "待機,-1", "ジャンプ,@待ち,↑"}) s.push_back(l);
    return s;
  }
  // A run of twenty; question k is false when Falsy(k).
  static std::vector<std::string> Run(bool (*falsy)(int)) {
    // The count comes before the questions it announces. Falsy is a plain function pointer, so
    // only lambdas without captures can be passed; it gets k from 0, while the question text
    // counts from 1.
    std::vector<std::string> s = {"クイズ問題数,20"};
    for (int k = 0; k < 20; ++k)
      s.push_back(std::string("クイズ問題,") + (falsy(k) ? "X" : "O") + ",,第" + std::to_string(k + 1) + "問 日本の首都は,東京,");
    return s;
  }

  // Valid only while the quiz runs: the pointer is null after the stop line and after shutdown.
  TvrkQuizSys& Quiz() { return *form_->vrkQuizSys(); }
  // The picture in the data list itself, not the screen: the quiz writes its text into it, which
  // is why stopping has to restore it.
  TRBitmap& BoardPicture() {
    TRMDataList& list = *form_->DataList();
    return *list.GetItem(list.IndexOf("ボード"))->Picture;
  }
  // The bounds are the size of the board picture made in the constructor.
  int32_t WhitePixels() {
    int32_t n = 0;
    for (int32_t y = 0; y < 160; ++y)
      for (int32_t x = 0; x < 500; ++x) n += BoardPicture().PixelColor(x, y) == clWhite;
    return n;
  }
  const TRBitmap& Back() { return form_->GameSys()->BackBuffer(); }
};

TEST_F(QuizAppTest, ARunOfTwentyReachesItsCertificateAndItsTotalsAreSaved) {
  // Must be there before Start, as the quiz takes its lifetime totals from this file.
  WriteConfig({"[Quiz]", "Try=10", "Result=7"});
  // The player always answers "true": the script compares with RegQuizA itself.
  std::vector<std::string> script = QuizScript();
  // Odd k are false, which leaves ten true questions. With "true" always answered, that gives 10
  // right out of 20.
  for (const auto& l : Run([](int k) { return k % 2 == 1; })) script.push_back(l);
  // Reg0 counts the answers and loops back to the label until it reaches 20. Reg1 is set only
  // after the loop, so the test can watch it for the end; no wait stands between it and the save,
  // so the file can be read as soon as Reg1 shows 10.
  for (const char* l : {"Reg0,<-,0", "@出題", "QuizDraw", "VoicePlayTry", "Reg2,<-,1", "待機,100",
                        "分岐 RegQuizA = 1 Answered AnswerFailed", "Reg0,<-,Reg0,+,1", "分岐 Reg0 < 20 \"ジャンプ,@出題,↑\"",
                        "ResultDisplay", "Reg1,<-,RegQuizAC", "クイズ結果保存", "@終わり", "待機,-1", "ジャンプ,@終わり,↑"})
    script.push_back(l);
  ASSERT_TRUE(Start(script));
  ASSERT_NE(form_->vrkQuizSys(), nullptr);
  EXPECT_EQ(Quiz().LifetimeTries, 10);
  EXPECT_EQ(Quiz().LifetimeCorrect, 7);
  // The first question is on the board in white, its count over the frame.
  EXPECT_GT(WhitePixels(), 50) << "Japanese text drawn on the board";
  // The overlay is drawn with the frame, so the back buffer is read only after one.
  Frame();
  EXPECT_EQ(Back().PixelColor(677, 415), GlyphColor(10));
  // The last pixel of the 8 by 10 cell, which shows that the glyph is drawn whole and at its own
  // size.
  EXPECT_EQ(Back().PixelColor(717 + 7, 415 + 9), GlyphColor(9));
  // The percentage ends at x = 126: its last digit starts 8 pixels before that, the digit to its
  // left 16.
  EXPECT_EQ(Back().PixelColor(126 - 8, 415), GlyphColor(0)) << "7 of 10: 70 %";
  EXPECT_EQ(Back().PixelColor(126 - 16, 415), GlyphColor(7));
  for (int i = 0; i < 200 && Value("Reg1") != 10; ++i) Frame();
  EXPECT_EQ(Value("Reg1"), 10) << "the true half answered right";
  EXPECT_EQ(Value("RegQuizAC"), 10);
  EXPECT_EQ(Quiz().Current, 20);
  EXPECT_EQ(Value("RegQuizA"), 0) << "no question after the twentieth";
  TIniFile saved(folder_.Path("Config.dat"));
  // 7 + 10 right answers and 10 + 20 tries.
  EXPECT_EQ(saved.ReadInteger("Quiz", "Result", 0), 17);
  EXPECT_EQ(saved.ReadInteger("Quiz", "Try", 0), 30);
  EXPECT_FALSE(saved.ValueExists("Quiz", "Perfect"));
  EXPECT_EQ(Value("RegPerfect"), 0);
  // The certificate of band "10" shrinks onto the middle of the screen.
  for (int i = 0; i < 12; ++i) Frame();
  // Ten right answers choose band "10". At its own size the 200 by 100 picture, centred on 800 by
  // 600, starts at (300, 250), the second point looked at.
  EXPECT_EQ(Back().PixelColor(400, 300), CertificateColor(2));
  EXPECT_EQ(Back().PixelColor(300, 250), CertificateColor(2));

  // A second run with the same quiz, every answer right: a perfect run.
  for (const auto& l : Run([](int) { return false; })) Line(l);
  // The script idles in its last loop, so these lines are run by hand. All questions are true, so
  // RegQuizA must be 1 in whatever order they are drawn.
  for (int q = 0; q < 20; ++q) {
    Line("QuizDraw");
    EXPECT_EQ(Value("RegQuizA"), 1);
    Line("Answered");
  }
  Line("クイズ結果保存");
  EXPECT_EQ(Value("RegPerfect"), 1) << "at once";
  TIniFile perfect(folder_.Path("Config.dat"));
  // The second run adds to the totals saved by the first: 17 + 20 and 30 + 20.
  EXPECT_EQ(perfect.ReadInteger("Quiz", "Result", 0), 37);
  EXPECT_EQ(perfect.ReadInteger("Quiz", "Try", 0), 50);
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(perfect.ReadInteger("Quiz", "Perfect", -1), 1);
  EXPECT_TRUE(boxes_.Boxes().empty());

  // Stopping puts the board back as it was.
  Line("クイズシステム停止");
  EXPECT_EQ(form_->vrkQuizSys(), nullptr);
  EXPECT_EQ(WhitePixels(), 0);
  EXPECT_EQ(BoardPicture().PixelColor(250, 80), kBoard);
  EXPECT_EQ(Value("RegQuizAC"), 0);
  Stop();
  TIniFile after(folder_.Path("Config.dat"));
  EXPECT_EQ(after.ReadInteger("Quiz", "Result", 0), 37) << "shutdown leaves the totals";
}

TEST_F(QuizAppTest, StartingTwiceKeepsTheQuizAndShutdownFreesIt) {
  ASSERT_TRUE(Start(Waiting()));
  TvrkQuizSys* first = form_->vrkQuizSys();
  // Differs from the 24 of the set-up, so a quiz made anew or set back by the second start would
  // show.
  Line("クイズ文字サイズ,30");
  Line("クイズシステム起動");
  EXPECT_EQ(form_->vrkQuizSys(), first);
  EXPECT_EQ(Quiz().FontHeight, 30);
  for (const auto& l : Run([](int) { return false; })) Line(l);
  Line("QuizDraw");
  EXPECT_GT(WhitePixels(), 0);
  Line("クイズ結果保存");  // nothing answered: the totals of the file (none) stay 0
  EXPECT_EQ(folder_.ReadText("Config.dat").find("Perfect"), std::string::npos);
  // Called directly instead of through Stop, so that the form still exists and can be asked for
  // its quiz; only then is it deleted. A question is on the board at this point.
  form_->FormDestroy();
  EXPECT_EQ(form_->vrkQuizSys(), nullptr);
  form_.reset();
}

TEST_F(QuizAppTest, LinesReachTheQuizLastAndItsErrorsTheErrorBox) {
  ASSERT_TRUE(Start(Waiting()));
  Line("スロットシステム起動");
  ASSERT_NE(form_->vrkSlotSystem(), nullptr);
  Line("クイズ文字位置,33,44");  // the slot machine sees it, then the quiz
  EXPECT_EQ(Quiz().TextX, 33);
  EXPECT_EQ(Quiz().TextY, 44);
  // A valid run comes first, so that the refused count below has a drawn order it could disturb.
  for (const auto& l : Run([](int) { return false; })) Line(l);
  const auto order = Quiz().Order;
  Line("クイズ問題数,10");
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_NE(boxes_.Boxes()[0].text.find("クイズ問題数"), std::string::npos) << boxes_.Boxes()[0].text;
  EXPECT_EQ(Quiz().Order, order) << "the drawn order stays";
  Line("クイズシステム停止");
  // With the quiz stopped, its lines must neither set a register nor add a second error box.
  Line("クイズ結果保存");
  Line("QuizDraw");
  EXPECT_EQ(Value("RegQuizA"), 0);
  EXPECT_EQ(boxes_.Boxes().size(), 1u);
}

// A definition the quiz refuses plays nothing: its error shows once, twenty
// answers count nothing, and saving leaves "Config.dat" byte for byte as it
// was (with totals or without), or absent when there was none.
TEST_F(QuizAppTest, ARefusedDefinitionSavesNothing) {
  // The empty line and the foreign section make a mere rewrite of the file visible too.
  const std::vector<std::string> totals = {"[Quiz]", "Try=10", "Result=7", "", "[Movie]", "Quality=1"};
  const std::vector<std::string> noTotals = {"[Movie]", "Quality=1"};
  const std::vector<std::string> none;
  // 30 passes the minimum of twenty, so these cases fail on the number of question lines instead.
  const std::string tooFew = "クイズ問題数 30: クイズ問題の行が足りません (30行のところ12行)";
  struct {
    const char* count;
    int32_t lines;
    const std::vector<std::string>& config;  // empty: no Config.dat
    // The count in brackets is the number as the quiz read it: "abc" counts as 10, while "-20"
    // keeps its sign.
    std::string error;
  } cases[] = {
      {"15", 20, totals, "クイズ問題数 15: 問題は20問以上必要です (15問)"},
      {"abc", 20, noTotals, "クイズ問題数 abc: 問題は20問以上必要です (10問)"},
      {"-20", 20, none, "クイズ問題数 -20: 問題は20問以上必要です (-20問)"},
      {"30", 12, totals, tooFew},
      {"30", 12, noTotals, tooFew},
      {"30", 12, none, tooFew},
  };
  for (const auto& c : cases) {
    const bool config = !c.config.empty();
    const std::string what = std::string(c.count) + ", Config.dat of " + std::to_string(c.config.size()) + " lines";
    // The previous case's shutdown may have left a file behind.
    std::filesystem::remove(folder_.Path("Config.dat"));
    if (config) WriteConfig(c.config);
    const std::vector<uint8_t> before = config ? ReadWholeFile(folder_.Path("Config.dat")) : std::vector<uint8_t>{};
    boxes_.Clear();
    ASSERT_TRUE(Start(Waiting()));
    Line(std::string("クイズ問題数,") + c.count);
    for (int k = 0; k < c.lines; ++k) Line("クイズ問題,O,,第" + std::to_string(k + 1) + "問 日本の首都は,東京,");
    for (int q = 0; q < 20; ++q) {
      Line("QuizDraw");
      Line("VoicePlayTry");
      EXPECT_EQ(Value("RegQuizA"), 0) << what;
      Line("Answered");
    }
    Line("ResultDisplay");
    Line("クイズ結果保存");
    Frame();
    EXPECT_EQ(WhitePixels(), 0) << what << ": a question on the board";
    // The board covers rows 60 to 219 only, so the middle of the screen shows the background
    // unless a certificate lies over it.
    EXPECT_EQ(Back().PixelColor(400, 300), RGBToColor(0, 0, 200)) << what << ": a certificate over the background";
    ASSERT_EQ(boxes_.Boxes().size(), 1u) << what;
    EXPECT_EQ(boxes_.Boxes()[0].text, c.error);
    EXPECT_EQ(Value("RegQuizAC"), 0) << what;
    EXPECT_EQ(Value("RegPerfect"), 0) << what;
    // Compared before Stop, because shutdown writes the settings to the same file.
    if (config) {
      EXPECT_TRUE(ReadWholeFile(folder_.Path("Config.dat")) == before) << what << ": Config.dat changed";
    } else {
      EXPECT_FALSE(folder_.Exists("Config.dat")) << what;
    }
    Stop();
  }
}

}  // namespace
