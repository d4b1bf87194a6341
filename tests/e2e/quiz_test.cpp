// The picture quiz as a player meets it: the title's quiz button, the rules
// page scrolled by the wheel and back by its link, twenty questions in Japanese on the board (one
// let run out of time lamp by lamp), answers with the two buttons, the
// remaining count and the correct rate in the quiz's digits, the certificate
// of the score with the score above it, and the totals kept in Config.dat.
#include <gtest/gtest.h>

#include "SampleGameRun.h"
#include "platform/IniFile.h"
#include "quiz/QuizSys.h"

namespace {

constexpr int32_t kQuizX = 160, kQuizY = 510;
constexpr int32_t kBeginX = 305, kBeginY = 548;
constexpr int32_t kTopLinkX = 400, kTopLinkY = 878;  // on the rules page
constexpr int32_t kRightX = 300, kWrongX = 500, kAnswerY = 520;
constexpr int32_t kBackX = 495, kBackY = 548;
// The board's place on the screen, and the quiz's fixed places for its digits.
constexpr int32_t kBoardX = 40, kBoardY = 96;
constexpr int32_t kDigitsY = 415;
// Where the time-up message and, on the result screen, the score stand.
constexpr int32_t kTimeUpX = 210, kTimeUpY = 368, kScoreX = 250, kScoreY = 82;


// Glyph G of the quiz's digit sheet at (X, the digits' row).
bool ShowsGlyph(const TScreenShot& shot, const TvrkQuizSys& quiz, int32_t glyph, int32_t x) {
  return Shows(shot, *quiz.Digits, x, kDigitsY, glyph * quiz.DigitHeight, quiz.DigitHeight);
}

}  // namespace

TEST(SampleGameQuiz, TwentyQuestionsToTheCertificateWithTheTotalsKept) {
  TSampleGameRun g("quiz");
  ASSERT_TRUE(g.HasGame()) << "the sample game is not generated (target sample_game)";
  ASSERT_TRUE(g.Start());
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("タイトル"); }, 400));
  g.Frames(10);

  // The rules: taller than the screen, scrolled by the wheel and back.
  g.Click(kQuizX, kQuizY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("クイズ説明"); }, 100));
  EXPECT_EQ(g.Form().vrkQuizSys(), nullptr);
  const TScreenShot rules = g.Shot();
  for (int i = 0; i < 4; ++i) g.Wheel(true);
  g.Frames(2);
  EXPECT_EQ(g.Form().GameSys()->OffsetY, -160);
  const TScreenShot scrolled = g.Shot();
  EXPECT_GT(DifferingPixels(rules, scrolled, 0, 100, 800, 500), 20000) << "the rules did not scroll";
  EXPECT_EQ(DifferingPixels(rules, scrolled, 0, 500, 800, 600), 0) << "the button bar stays";
  // At the end of the page a link of the page itself leads back to its top.
  for (int i = 0; i < 10; ++i) g.Wheel(true);
  g.Frames(2);
  EXPECT_EQ(g.Form().GameSys()->OffsetY, -400);
  g.Click(kTopLinkX, kTopLinkY - 400);
  g.Frames(2);
  EXPECT_EQ(g.Form().GameSys()->OffsetY, 0);
  EXPECT_EQ(DifferingPixels(rules, g.Shot()), 0) << "the top of the rules did not come back";

  g.Click(kBeginX, kBeginY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Form().vrkQuizSys() && g.Form().vrkQuizSys()->QuestionShown; }, 100));
  EXPECT_EQ(g.Form().GameSys()->OffsetY, 0) << "the quiz's screens do not scroll";
  TvrkQuizSys& quiz = *g.Form().vrkQuizSys();
  EXPECT_GE(quiz.QuestionCount, 25);
  ASSERT_NE(quiz.Digits, nullptr);
  ASSERT_EQ(quiz.DigitHeight * 11, quiz.Digits->Height());

  bool sawIllustration = false;
  for (int q = 0; q < TvrkQuizSys::RunLength && !HasFatalFailure(); ++q) {
    ASSERT_TRUE(g.FramesUntil([&] { return quiz.QuestionShown && g.Waiting(); }, 200)) << "question " << q;
    g.Frame();
    ASSERT_EQ(quiz.Current, q);
    const TScreenShot shot = g.Shot();
    // Its text on the board: the board's picture no longer is the clean one.
    ASSERT_NE(quiz.CleanBoard, nullptr);
    EXPECT_FALSE(Shows(shot, *quiz.CleanBoard, kBoardX, kBoardY)) << "no text on the board for question " << q;
    if (!quiz.Illustrations[q].empty()) {
      TRBitmap* drawing = g.ItemPicture(quiz.Illustrations[q]);
      ASSERT_NE(drawing, nullptr);
      EXPECT_TRUE(Shows(shot, *drawing, 60, 160)) << quiz.Illustrations[q];
      sawIllustration = true;
    }
    // The remaining count: the questions after this one.
    const int32_t remaining = 19 - q;
    if (remaining >= 10) {
      EXPECT_TRUE(ShowsGlyph(shot, quiz, 10, 677)) << "question " << q;
    }
    EXPECT_TRUE(ShowsGlyph(shot, quiz, remaining % 10, 717)) << "question " << q;
    // The rate after the first answer, right: 100 with the leading "1".
    if (q == 1) {
      const int32_t w = quiz.DigitWidth;
      EXPECT_TRUE(ShowsGlyph(shot, quiz, 10, 126 - 3 * w) && ShowsGlyph(shot, quiz, 0, 126 - 2 * w) &&
                  ShowsGlyph(shot, quiz, 0, 126 - w));
    }

    const int32_t answered = quiz.AnsweredCount;
    if (q == 2) {
      // Out of time: a lamp goes out each second, the last one first.
      TRGameImage* last = g.Form().GameSys()->GetLayer(11);
      ASSERT_NE(last, nullptr);
      const TScreenShot lit = g.Shot();
      g.Frames(31);
      EXPECT_FALSE(last->Visible);
      EXPECT_TRUE(g.Form().GameSys()->GetLayer(10)->Visible);
      EXPECT_GT(DifferingPixels(lit, g.Shot(), last->X, last->Y, last->X + last->Width, last->Y + last->FrameHeight),
                last->Width * last->FrameHeight / 2)
          << "the lamp is still on the screen";
      ASSERT_TRUE(g.FramesUntil([&] { return quiz.AnsweredCount > answered; }, 400));
      EXPECT_EQ(quiz.CorrectCount, 2);
      // The time-up message, whole: nothing of the answer mark over it.
      g.Frames(2);
      TRBitmap* timeUp = g.ItemPicture("クイズ時間切れ");
      ASSERT_NE(timeUp, nullptr);
      EXPECT_TRUE(Shows(g.Shot(), *timeUp, kTimeUpX, kTimeUpY)) << "the time-up message is covered";
      continue;
    }
    // Right for all but the last three.
    const bool right = q < 17;
    const bool pressTrue = g.Form().AdvSys()->GetValue("RegQuizA") == (right ? 1 : 0);
    g.Click(pressTrue ? kRightX : kWrongX, kAnswerY);
    ASSERT_TRUE(g.FramesUntil([&] { return quiz.AnsweredCount > answered; }, 10));
  }
  EXPECT_TRUE(sawIllustration) << "no question with an illustration came";
  EXPECT_EQ(quiz.CorrectCount, 16);
  EXPECT_EQ(g.Form().AdvSys()->GetValue("RegQuizAC"), 16);

  // The certificate of 15 to 19 right answers, shrunk to its own size in
  // the middle of the screen, and on the window.
  ASSERT_TRUE(g.FramesUntil([&] { return quiz.CertificateFrame >= 10; }, 200));
  g.Frames(30);
  TRBitmap* award = g.ItemPicture("賞状15");
  ASSERT_NE(award, nullptr);
  const int32_t ax = (800 - award->Width()) / 2, ay = (600 - award->Height()) / 2;
  const TScreenShot result = g.Shot();
  EXPECT_TRUE(Shows(result, *award, ax, ay));
  // Above it, how many of the twenty were right.
  TRBitmap* score = g.ItemPicture("クイズ得点16");
  ASSERT_NE(score, nullptr);
  EXPECT_TRUE(Shows(result, *score, kScoreX, kScoreY)) << "the score is not shown";
  EXPECT_EQ(g.Form().Window().ClientPixel(ax + 40, ay + 40), result.Pixel(ax + 40, ay + 40));
  {
    TIniFile ini(g.Path("Config.dat"));
    EXPECT_EQ(ini.ReadInteger("Quiz", "Try", -1), 20);
    EXPECT_EQ(ini.ReadInteger("Quiz", "Result", -1), 16);
    EXPECT_FALSE(ini.ValueExists("Quiz", "Perfect"));
  }

  // Back to the title: the quiz is freed.
  g.Click(kBackX, kBackY);
  ASSERT_TRUE(g.FramesUntil([&] { return g.Idle("タイトル"); }, 200));
  EXPECT_EQ(g.Form().vrkQuizSys(), nullptr);
  EXPECT_TRUE(g.Boxes().Boxes().empty()) << g.Boxes().Boxes().front().text;
  g.Close();
  TIniFile ini(g.Path("Config.dat"));
  EXPECT_EQ(ini.ReadInteger("Quiz", "Try", -1), 20);
  EXPECT_EQ(ini.ReadInteger("Quiz", "Result", -1), 16);
}
