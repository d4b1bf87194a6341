// The quiz's words and definition lines, the draw of a run, the answers and
// the voices.
#include <algorithm>
#include <set>
#include <tuple>

#include "QuizRig.h"

namespace {

using namespace quizrig;

// The first line of question K as the rig defines it.
std::string Q(int32_t k) {
  std::string s = "Q";
  s += std::to_string(k);
  return s;
}

TEST(QuizTables, WordsAndKeywordsInTheirOrder) {
  // The vectors are compared whole, so a word added, dropped or moved fails here as well as one
  // misspelt.
  EXPECT_EQ(TvrkQuizSys::CommandWords(),
            (std::vector<std::string>{"Answered", "AnswerFailed", "VoicePlayTry", "RateOn", "RateOff", "CountOn",
                                      "CountOff", "ResultDisplay", "9sec", "8sec", "7sec", "6sec", "5sec", "4sec",
                                      "3sec", "2sec", "1sec", "0sec", "QuizDraw"}));
  EXPECT_EQ(TvrkQuizSys::DefinitionKeywords(),
            (std::vector<std::string>{"クイズ問題数", "クイズ問題", "クイズ数字", "クイズ文字サイズ", "クイズ文字位置",
                                      "クイズ賞状", "クイズ音声"}));
  // The place of a name is its voice kind: DefineMedia pairs VoiceNames()[v] with the item
  // "voice<v>", and VoicePlaying gives that v back. A shifted table would make the voice tests
  // below look for the wrong kind.
  EXPECT_STREQ(TvrkQuizSys::VoiceNames()[2], "出題レア");
  EXPECT_STREQ(TvrkQuizSys::VoiceNames()[11], "終了");
}

TEST(Quiz, StartsEmpty) {
  TQuizRig rig;
  const TvrkQuizSys& q = *rig.quiz;
  // -1 means that no certificate is up; "ResultDisplay" sets the frame to 0.
  EXPECT_EQ(q.CertificateFrame, -1);
  EXPECT_EQ(q.QuestionCount, 0);
  EXPECT_EQ(q.FontHeight, 0);
  EXPECT_EQ(q.TextX, 0);
  EXPECT_EQ(q.TextY, 0);
  EXPECT_TRUE(q.CleanBoard->Empty());
  EXPECT_TRUE(q.Digits->Empty());
  EXPECT_FALSE(q.QuestionShown || q.ShowRate || q.ShowCount);
}

TEST(Quiz, CommandWordsMatchTheWholeLineOnly) {
  TQuizRig rig;
  // Near misses, one each: a blank after the word, another case, a field too many, an unknown
  // word, empty and blank lines, and a keyword with a character more. None may act, throw or show
  // a box.
  rig.Lines({"RateOn ", "rateon", "RateOn,1", "Unknown,1,2", "", "   ", "クイズ文字サイズ2,5"});
  EXPECT_FALSE(rig.quiz->ShowRate);
  EXPECT_EQ(rig.quiz->FontHeight, 0);
  rig.Lines({"RateOn", "CountOn"});
  EXPECT_TRUE(rig.quiz->ShowRate && rig.quiz->ShowCount);
  rig.Lines({"RateOff", "CountOff"});
  EXPECT_FALSE(rig.quiz->ShowRate || rig.quiz->ShowCount);
  EXPECT_TRUE(rig.boxes.Boxes().empty());
}

TEST(Quiz, TextSizeAndPositionTakeTheirDefaults) {
  TQuizRig rig;
  // The rows run in order on one quiz, and what a row does not set carries over. The height 24
  // that "big" falls back to still stands in the position rows, and a coordinate that is no number
  // becomes 8.
  struct {
    const char* line;
    int32_t height, x, y;
  } cases[] = {{"クイズ文字サイズ,30", 30, 0, 0},
               {"クイズ文字サイズ,big", 24, 0, 0},
               {"クイズ文字位置,12,-3", 24, 12, -3},
               {"クイズ文字位置,a,b", 24, 8, 8}};
  for (const auto& c : cases) {
    rig.quiz->Command(c.line);
    EXPECT_EQ(rig.quiz->FontHeight, c.height) << c.line;
    EXPECT_EQ(rig.quiz->TextX, c.x) << c.line;
    EXPECT_EQ(rig.quiz->TextY, c.y) << c.line;
  }
  // A needed field missing: the index error, after the fields before it.
  EXPECT_THROW(rig.quiz->Command("クイズ文字位置,40"), EListError);
  // X was stored before the missing Y threw, so the line took effect by half; the 8 in Y is left
  // from the last row above.
  EXPECT_EQ(rig.quiz->TextX, 40);
  EXPECT_EQ(rig.quiz->TextY, 8);
  EXPECT_THROW(rig.quiz->Command("クイズ文字サイズ"), EListError);
}

TEST(QuizRun, TwentyOfTwentyIsEveryQuestionOnceInARandomOrder) {
  // Holds one sequence per seed. As a set it drops equal ones, so a size of 3 at the end proves
  // that no two seeds gave the same order.
  std::set<std::vector<int32_t>> orders;
  for (uint32_t seed : {1u, 2u, 3u}) {
    TQuizRig rig(seed);
    rig.DefineRun(20);
    std::vector<int32_t> order(rig.quiz->Order.begin(), rig.quiz->Order.end());
    // Sorted, a permutation of 0..19 reads 0, 1, 2 and so on; a question drawn twice or left out
    // breaks that row.
    std::vector<int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t k = 0; k < 20; ++k) EXPECT_EQ(sorted[static_cast<size_t>(k)], k) << "seed " << seed;
    orders.insert(order);
    // Questions are stored by position: position i holds question Order[i].
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(rig.quiz->Line1[i], Q(order[i]));
    EXPECT_EQ(rig.quiz->QuestionCount, 20);
    // QuestionCounter counts the question lines that have come, where QuestionCount is the number
    // announced.
    EXPECT_EQ(rig.quiz->QuestionCounter, 20);
    // The same seed draws the same run.
    TQuizRig again(seed);
    again.DefineRun(20);
    EXPECT_EQ(again.quiz->Order, rig.quiz->Order);
  }
  EXPECT_EQ(orders.size(), 3u) << "different seeds, different orders";
}

TEST(QuizRun, TwentyOfAHundredSkipsTheOtherEighty) {
  TQuizRig rig(7);
  rig.quiz->Command("クイズ問題数,100");
  // The draw happens in the "クイズ問題数" line itself, before any question line, so the order can be
  // read here and decides below which lines carry fields.
  const auto order = rig.quiz->Order;
  // Twenty different values in the set mean that no question was drawn twice.
  EXPECT_EQ(std::set<int32_t>(order.begin(), order.end()).size(), 20u);
  for (int32_t k : order) EXPECT_TRUE(k >= 0 && k < 100);
  // A question that was not drawn is skipped without reading its fields.
  for (int32_t k = 0; k < 100; ++k) {
    bool drawn = std::find(order.begin(), order.end(), k) != order.end();
    // An undrawn question is sent as the bare keyword. Reading even its first field would throw
    // the index error, so the absence of a throw shows that the line was passed over. It must
    // still be counted, or the later questions would land in the wrong positions.
    std::string line = drawn ? "クイズ問題,O,," + Q(k) + ",," : "クイズ問題";
    EXPECT_NO_THROW(rig.quiz->Command(line)) << k;
  }
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(rig.quiz->Line1[i], Q(order[i]));
}

TEST(QuizRun, AnswerFlagIsFalseOnlyForExactlyX) {
  const std::vector<std::string> answers = {"X", "x", "", "O", "XX", " X", "×"};
  TQuizRig rig(3);
  rig.quiz->Command("クイズ問題数,20");
  for (int32_t k = 0; k < 20; ++k) {
    // Twenty questions go round the seven answers: questions 0, 7 and 14 get "X", questions 5, 12
    // and 19 get " X". The blank in the latter has to survive the splitting of the line, since a
    // trimmed field would be "X" and count as false.
    const std::string& a = answers[static_cast<size_t>(k) % answers.size()];
    rig.quiz->Command("クイズ問題,\"" + a + "\",,Q,,");
  }
  for (int32_t i = 0; i < 20; ++i) {
    rig.quiz->Current = i;
    // Answers are kept by position, so the field to expect goes through Order. If position i holds
    // question 9, its field is answers[9 % 7], the empty one, and the flag must be true.
    const std::string& a = answers[static_cast<size_t>(rig.quiz->Order[static_cast<size_t>(i)]) % answers.size()];
    EXPECT_EQ(rig.quiz->CurrentAnswer(), a != "X") << "answer field [" << a << "]";
  }
  // After the twentieth answer there is no current question.
  rig.quiz->Current = 20;
  EXPECT_FALSE(rig.quiz->CurrentAnswer());
}

TEST(QuizRun, QuestionLineLackingFieldsStoresThoseBefore) {
  TQuizRig rig(4);
  rig.quiz->Command("クイズ問題数,20");
  // Finds the position that question 0, the first line sent, has in the run. In a run of 20 out of
  // 20 each question is drawn, so the search cannot come up empty.
  const size_t at = static_cast<size_t>(std::find(rig.quiz->Order.begin(), rig.quiz->Order.end(), 0) -
                                        rig.quiz->Order.begin());
  // The line ends after the answer, the illustration and the first text line; the field after them
  // is the one whose absence throws.
  EXPECT_THROW(rig.quiz->Command("クイズ問題,X,絵,一行目"), EListError);
  EXPECT_FALSE(rig.quiz->Answers[at]);
  EXPECT_EQ(rig.quiz->Illustrations[at], "絵");
  EXPECT_EQ(rig.quiz->Line1[at], "一行目");
  // The broken line is counted all the same, so the next question line is taken for question 1.
  EXPECT_EQ(rig.quiz->QuestionCounter, 1);
}

TEST(QuizRun, FewerThanTwentyQuestionsAreRefusedAndOverwriteNothing) {
  TQuizRig rig(5);
  rig.DefineRun(20, [](int32_t k) { return k % 2 ? "X" : "O"; });
  // One right answer and a shown result give the run a count of 1 and a certificate frame of 0.
  // Both differ from what a fresh run starts with, so a refusal that reset them would be noticed
  // below.
  rig.quiz->Command("Answered");
  rig.quiz->Command("ResultDisplay");
  const auto order = rig.quiz->Order;
  const auto lines = rig.quiz->Line1;
  for (const char* line : {"クイズ問題数,19", "クイズ問題数,abc", "クイズ問題数,0", "クイズ問題数,-5"}) {
    try {
      rig.quiz->Command(line);
      ADD_FAILURE() << line << " was taken";
    } catch (const EvrkQuizError& e) {
      EXPECT_NE(std::string(e.what()).find("クイズ問題数"), std::string::npos) << e.what();
    }
  }
  // Without any number the line fails on the missing field, with another error type than a number
  // that is too small.
  EXPECT_THROW(rig.quiz->Command("クイズ問題数"), EListError);
  // The question lines meant for the refused run overwrite nothing.
  for (int k = 0; k < 19; ++k) rig.quiz->Command("クイズ問題,X,,new,,");
  EXPECT_EQ(rig.quiz->Order, order);
  EXPECT_EQ(rig.quiz->Line1, lines);
  EXPECT_EQ(rig.quiz->QuestionCount, 20);
  EXPECT_EQ(rig.quiz->CorrectCount, 1);
  EXPECT_EQ(rig.quiz->CertificateFrame, 0);
}

// What the run's words can change: the counts, the totals, the place in the
// run, the certificate, the overlay's flags, the question text drawn, the
// layers and the generator.
auto RunState(const TQuizRig& rig) {
  // The fields are compared as one tuple. The generator's seed is among them, so a random draw
  // without any visible effect still counts as a change. The rig must have its own recorder: text
  // is null when a font was passed in.
  const TvrkQuizSys& q = *rig.quiz;
  return std::make_tuple(q.CorrectCount, q.AnsweredCount, q.LifetimeCorrect, q.LifetimeTries, q.Current,
                         q.CertificateFrame, q.QuestionShown, q.ShowRate, q.ShowCount, q.Remaining,
                         rig.text->calls.size(), rig.hub->LayerCount(), q.CleanBoard->Empty(), rig.random.GetSeed());
}
std::vector<TColor> BoardPixels(const TQuizRig& rig) {
  // Reads the board's picture in the data list, not the screen, so text drawn onto it shows
  // without a render.
  std::vector<TColor> pixels;
  for (int32_t y = 0; y < kBoardH; ++y)
    for (int32_t x = 0; x < kBoardW; ++x) pixels.push_back(rig.Board().PixelColor(x, y));
  return pixels;
}
// The words of a run, each to do nothing: no throw, no voice, no change.
void NothingPlays(TQuizRig& rig, const std::string& what) {
  // Taken once before all the words and compared once after them, so a change by any of them that
  // lasts is seen. HasRun is not part of the state and is checked apart.
  const auto state = RunState(rig);
  const auto board = BoardPixels(rig);
  for (const char* word : {"QuizDraw", "VoicePlayTry", "Answered", "AnswerFailed", "ResultDisplay", "QuizDraw"}) {
    // Silenced before each word, so a voice heard afterwards is that word's own. This proves
    // something only when the voices are defined, so callers run DefineMedia first.
    rig.Silence();
    EXPECT_NO_THROW(rig.quiz->Command(word)) << what << ": " << word;
    EXPECT_EQ(rig.VoicePlaying(), -1) << what << ": " << word;
    EXPECT_FALSE(rig.quiz->CurrentAnswer()) << what << ": " << word;
  }
  EXPECT_EQ(RunState(rig), state) << what;
  EXPECT_TRUE(BoardPixels(rig) == board) << what << ": the board was drawn on";
  EXPECT_FALSE(rig.quiz->HasRun()) << what;
}

// No run before the first "クイズ問題数", nor after a refused one (also one
// without its number), which ends the run that was; the question lines that
// follow it still come.
TEST(QuizRun, WithoutARunItsWordsDoNothing) {
  struct {
    const char* line;   // null: no "クイズ問題数" at all
    const char* error;  // the refusal; null: the missing field's index error
    bool earlierRun;
  } cases[] = {
      {nullptr, nullptr, false},
      {"クイズ問題数,15", "クイズ問題数 15: 問題は20問以上必要です (15問)", false},
      {"クイズ問題数,abc", "クイズ問題数 abc: 問題は20問以上必要です (10問)", false},
      {"クイズ問題数,-20", "クイズ問題数 -20: 問題は20問以上必要です (-20問)", false},
      {"クイズ問題数,19", "クイズ問題数 19: 問題は20問以上必要です (19問)", true},
      {"クイズ問題数,abc", "クイズ問題数 abc: 問題は20問以上必要です (10問)", true},
      {"クイズ問題数", nullptr, true},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.line ? c.line : "none") + (c.earlierRun ? " after a run" : "");
    TQuizRig rig(8);
    rig.DefineMedia();
    // Totals other than zero, so that a reset would show as well as an increase.
    rig.quiz->SetTotals(3, 8);
    if (c.earlierRun) {
      rig.DefineRun(20);
      // The earlier run has asked a question and taken an answer, so there is something for the
      // refusal to end.
      rig.Lines({"QuizDraw", "Answered"});
      ASSERT_TRUE(rig.quiz->HasRun());
      ASSERT_EQ(rig.quiz->CorrectCount, 1);
    }
    if (c.line) {
      if (c.error) {
        try {
          rig.quiz->Command(c.line);
          ADD_FAILURE() << what << " was taken";
        } catch (const EvrkQuizError& e) {
          // The message repeats the field as written and then the number it was read as. "abc" is
          // read as 10, which is below 20 and so refused like any other small number.
          EXPECT_EQ(std::string(e.what()), c.error);
        }
      } else {
        EXPECT_THROW(rig.quiz->Command(c.line), EListError) << what;
      }
      // These lines follow the refusal and must neither throw nor bring a run back to life.
      for (int32_t k = 0; k < 20; ++k) rig.quiz->Command("クイズ問題,O,illus," + Q(k) + ",,");
    }
    NothingPlays(rig, what);
    // A run taken afterwards plays again.
    rig.DefineRun(20);
    rig.Lines({"QuizDraw", "Answered"});
    EXPECT_TRUE(rig.quiz->HasRun()) << what;
    // After an earlier run the count already stood at 1. A new run that did not start again from
    // zero would give 2 here.
    EXPECT_EQ(rig.quiz->CorrectCount, 1) << what;
  }
}

// Every question line of the run must have come when its first question is
// asked, however the draw fell: one refusal, and then there is no run.
TEST(QuizRun, MissingQuestionLinesAreRefusedAtTheFirstQuestion) {
  // The check is on lines sent, not on questions drawn. With 20 lines of 21 there are as many as a
  // run plays, and with 99 of 100 the missing question is most likely not drawn, yet both are
  // refused.
  struct {
    int32_t count, lines;
  } cases[] = {{30, 12}, {21, 20}, {20, 0}, {100, 99}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.lines) + " of " + std::to_string(c.count);
    TQuizRig rig(9);
    rig.DefineMedia();
    rig.quiz->SetTotals(3, 8);
    rig.quiz->Command("クイズ問題数," + std::to_string(c.count));
    for (int32_t k = 0; k < c.lines; ++k) rig.quiz->Command("クイズ問題,O,illus," + Q(k) + ",,");
    // The number alone makes a run; the lacking lines are noticed only by "QuizDraw".
    ASSERT_TRUE(rig.quiz->HasRun());
    // Taken after the question lines, so the comparison below covers the refused "QuizDraw" alone.
    const auto state = RunState(rig);
    const auto board = BoardPixels(rig);
    try {
      rig.quiz->Command("QuizDraw");
      ADD_FAILURE() << what << " was drawn";
    } catch (const EvrkQuizError& e) {
      const std::string n = std::to_string(c.count);
      EXPECT_EQ(std::string(e.what()), "クイズ問題数 " + n + ": クイズ問題の行が足りません (" + n + "行のところ" +
                                           std::to_string(c.lines) + "行)");
    }
    EXPECT_EQ(RunState(rig), state) << what;
    EXPECT_TRUE(BoardPixels(rig) == board) << what << ": the board was drawn on";
    // Its first word is "QuizDraw" again, which must now stay quiet: the refusal ended the run and
    // is not repeated.
    NothingPlays(rig, what);
  }
}

TEST(QuizRun, ANewRunKeepsTotalsAndOldQuestionsUntilOverwritten) {
  TQuizRig rig(6);
  rig.quiz->SetTotals(30, 50);
  rig.DefineRun(20);
  // "RateOn" has to come after "ResultDisplay", which switches ShowRate off. The two answers, one
  // of them right, take the totals from 30 of 50 to 31 of 52.
  rig.Lines({"Answered", "AnswerFailed", "ResultDisplay", "CountOn", "RateOn"});
  // Set by hand to a value that a reset would hardly give, to show that a new run leaves it alone.
  rig.quiz->Remaining = 13;
  rig.quiz->Command("クイズ問題数,40");
  const TvrkQuizSys& q = *rig.quiz;
  EXPECT_EQ(q.LifetimeCorrect, 31);
  EXPECT_EQ(q.LifetimeTries, 52);
  EXPECT_EQ(q.CorrectCount, 0);
  EXPECT_EQ(q.AnsweredCount, 0);
  EXPECT_EQ(q.Current, 0);
  EXPECT_EQ(q.QuestionCounter, 0);
  EXPECT_EQ(q.QuestionCount, 40);
  EXPECT_EQ(q.CertificateFrame, -1);
  EXPECT_TRUE(q.ShowCount && q.ShowRate);
  EXPECT_EQ(q.Remaining, 13);
  // No question line of the new run has been sent, so all twenty positions still hold the first
  // lines of the old run.
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(q.Line1[i].substr(0, 1), "Q") << "the old question stays";
}

TEST(QuizAnswers, CountsGrow) {
  TQuizRig rig;
  rig.quiz->SetTotals(4, 9);
  rig.DefineRun(20);
  // Two right of three answers: the run stands at 2 of 3, and the totals go from 4 of 9 to 6 of
  // 12. Current moves on with each answer, right or wrong.
  rig.Lines({"QuizDraw", "Answered", "AnswerFailed", "Answered"});
  const TvrkQuizSys& q = *rig.quiz;
  EXPECT_EQ(q.CorrectCount, 2);
  EXPECT_EQ(q.AnsweredCount, 3);
  EXPECT_EQ(q.LifetimeCorrect, 6);
  EXPECT_EQ(q.LifetimeTries, 12);
  EXPECT_EQ(q.Current, 3);
  EXPECT_FALSE(q.QuestionShown);
  // Totals at the top of the range stay there.
  rig.quiz->SetTotals(INT32_MAX, INT32_MAX);
  // The counters have to stop at the limit, since adding one to INT32_MAX would overflow a signed
  // integer.
  rig.quiz->Command("Answered");
  EXPECT_EQ(q.LifetimeCorrect, INT32_MAX);
  EXPECT_EQ(q.LifetimeTries, INT32_MAX);
}

// The rare voice: a draw of 6 or 7 of 0..7, and only while at least half of
// the run's answers (after this one) were right.
TEST(QuizAnswers, RareVoiceNeedsTheDrawAndHalfRight) {
  struct {
    const char* word;
    int32_t correctBefore, answeredBefore;
    int32_t usual, rare;  // rare -1: never
  } cases[] = {
      {"Answered", 2, 3, TvrkQuizSys::vcCorrect, TvrkQuizSys::vcCorrectRare},       // 3 of 4
      {"Answered", 0, 3, TvrkQuizSys::vcCorrect, -1},                              // 1 of 4
      {"AnswerFailed", 2, 3, TvrkQuizSys::vcWrong, TvrkQuizSys::vcWrongRare},      // 2 of 4
      {"AnswerFailed", 1, 3, TvrkQuizSys::vcWrong, -1},                            // 1 of 4
      {"Answered", 0, 0, TvrkQuizSys::vcCorrect, TvrkQuizSys::vcCorrectRare},       // 1 of 1
  };
  for (const auto& c : cases) {
    TQuizRig rig;
    rig.DefineMedia();
    rig.DefineRun(20);
    bool sawRareDraw = false, sawUsualDraw = false;
    for (uint32_t seed = 0; seed < 64; ++seed) {
      // Each answer moves the counts, so they are put back for every seed; otherwise the share of
      // right answers would drift away from the row's case.
      rig.quiz->CorrectCount = c.correctBefore;
      rig.quiz->AnsweredCount = c.answeredBefore;
      rig.random.Seed(seed);
      // A copy of the freshly seeded generator. Its Next(8) foretells the draw that the quiz is
      // about to make, without using up a number of the quiz's own generator.
      TRandom probe = rig.random;
      const bool rareDraw = probe.Next(8) >= 6;
      (rareDraw ? sawRareDraw : sawUsualDraw) = true;
      rig.Silence();
      rig.quiz->Command(c.word);
      // Both conditions must hold. From 2 of 3, "Answered" makes 3 of 4, and a draw of 6 gives the
      // rare voice. From 1 of 3, "AnswerFailed" makes 1 of 4, and the same draw still gives the
      // usual one.
      const int32_t expected = rareDraw && c.rare >= 0 ? c.rare : c.usual;
      EXPECT_EQ(rig.VoicePlaying(), expected) << c.word << " " << c.correctBefore << "/" << c.answeredBefore;
      // Equal seeds mean exactly one number was drawn, also in the rows where the rare voice is
      // out of reach. Skipping the draw there would shift all later random results.
      EXPECT_EQ(rig.random.GetSeed(), probe.GetSeed()) << "one draw";
    }
    // Guards the loop itself: had the 64 seeds given only one kind of draw, the other branch would
    // have gone untested.
    EXPECT_TRUE(sawRareDraw && sawUsualDraw);
  }
}

TEST(QuizVoices, QuestionVoiceByIllustrationOrDraw) {
  TQuizRig rig;
  rig.DefineMedia();
  rig.DefineRun(20);
  // Only position 1 gets an illustration; DefineRun leaves that field empty, so position 0 stands
  // for the plain question.
  rig.quiz->Illustrations[1] = "illus";
  for (uint32_t seed = 0; seed < 32; ++seed) {
    rig.random.Seed(seed);
    TRandom probe = rig.random;
    rig.quiz->Current = 0;
    rig.quiz->Command("VoicePlayTry");
    // A draw of 0 to 5 gives the usual voice, 6 or 7 the rare one. Unlike the answers' voices,
    // this one does not depend on the share of right answers.
    EXPECT_EQ(rig.VoicePlaying(), probe.Next(8) < 6 ? TvrkQuizSys::vcTry : TvrkQuizSys::vcTryRare);
    rig.quiz->Current = 1;
    const uint32_t before = rig.random.GetSeed();
    rig.quiz->Command("VoicePlayTry");
    EXPECT_EQ(rig.VoicePlaying(), TvrkQuizSys::vcTryIllustration);
    EXPECT_EQ(rig.random.GetSeed(), before) << "no draw for an illustrated question";
  }
  // After the twentieth answer there is no question and no voice.
  rig.Silence();
  rig.quiz->Current = 20;
  rig.quiz->Command("VoicePlayTry");
  EXPECT_EQ(rig.VoicePlaying(), -1);
}

TEST(QuizVoices, ResultVoiceAndCertificateBand) {
  // The rows sit on both sides of each limit. Bands start at 20, 15, 10 and 5 right answers, with
  // the rest in band 4. The voices share the upper three limits but not the one at 5, so 5 and 4
  // differ in band and sound alike. A count above 20 matches no band and falls to the lowest.
  struct {
    int32_t correct, voice, band;
  } cases[] = {{20, TvrkQuizSys::vcPerfect, 0}, {19, TvrkQuizSys::vcGood, 1},   {15, TvrkQuizSys::vcGood, 1},
               {14, TvrkQuizSys::vcAverage, 2}, {10, TvrkQuizSys::vcAverage, 2}, {9, TvrkQuizSys::vcPoor, 3},
               {7, TvrkQuizSys::vcPoor, 3},     {5, TvrkQuizSys::vcPoor, 3},     {4, TvrkQuizSys::vcPoor, 4},
               {0, TvrkQuizSys::vcPoor, 4},     {21, TvrkQuizSys::vcPoor, 4}};
  TQuizRig rig;
  rig.DefineMedia();
  rig.DefineRun(20);
  for (const auto& c : cases) {
    rig.quiz->CorrectCount = c.correct;
    // The flag and the frame are set to the opposite of what is expected, so each row shows that
    // "ResultDisplay" itself changed them.
    rig.quiz->ShowRate = true;
    rig.quiz->CertificateFrame = -1;
    rig.quiz->Command("ResultDisplay");
    EXPECT_EQ(rig.VoicePlaying(), c.voice) << c.correct;
    EXPECT_EQ(TvrkQuizSys::BandOf(c.correct), c.band) << c.correct;
    EXPECT_EQ(rig.quiz->CertificateFrame, 0);
    EXPECT_FALSE(rig.quiz->ShowRate);
  }
}

TEST(QuizVoices, UndefinedOrUnlistedVoicesPlayNothing) {
  TQuizRig rig;
  rig.DefineRun(20);
  // Nothing defined: the list's first item is not played, no box; what
  // played on channel 2 stops all the same, as before any voice.
  rig.hub->PlaySoundIndex(TvrkQuizSys::VoiceChannel, rig.list->IndexOf("voice5"));
  // Makes sure that channel 2 is really playing, or the silence checked next would prove nothing.
  ASSERT_EQ(rig.VoicePlaying(), 5);
  rig.quiz->Command("Answered");
  EXPECT_EQ(rig.VoicePlaying(), -1);
  EXPECT_TRUE(rig.boxes.Boxes().empty());
  // An unlisted item stores -1; playing it reports the index once and plays nothing.
  rig.quiz->Command("クイズ音声,正解,nosuch");
  EXPECT_EQ(rig.quiz->Voices[TvrkQuizSys::vcCorrect], -1);
  // The rare voice is made unlisted too, so whichever one the draw picks, the outcome is the same.
  rig.quiz->Command("クイズ音声,正解レア,nosuch");
  rig.quiz->Command("Answered");
  EXPECT_EQ(rig.VoicePlaying(), -1);
  ASSERT_EQ(rig.boxes.Boxes().size(), 1u);
  EXPECT_EQ(rig.boxes.Boxes()[0].caption, "DOZ");
}

TEST(QuizDefinitions, UnknownBandOrVoiceKindShowsTheEmptyBox) {
  TQuizRig rig;
  rig.quiz->Command("クイズ賞状,25,cert0");
  rig.quiz->Command("クイズ音声,正解!,voice0");
  ASSERT_EQ(rig.boxes.Boxes().size(), 2u);
  for (const auto& b : rig.boxes.Boxes()) {
    EXPECT_EQ(b.text, "");
    EXPECT_EQ(b.caption, "");
    EXPECT_EQ(b.buttons, TMsgButtons::Ok);
  }
  // The refused lines left the tables at their starting zeros; not even the valid item name was
  // stored.
  EXPECT_EQ(rig.quiz->Certificates, (std::array<int32_t, 5>{}));
  EXPECT_EQ(rig.quiz->Voices, (std::array<int32_t, 12>{}));
  // A certificate that is accepted loads its picture at once, so an unloaded one shows that the
  // line stopped before that.
  EXPECT_FALSE(rig.Item("cert0").Loaded);
}

TEST(QuizDefinitions, CertificatesLoadAtOnceVoicesWhenPlayed) {
  TQuizRig rig;
  rig.quiz->Command("クイズ賞状,5,cert3");
  // The band names run 20, 15, 10, 5, 0, so "5" is entry 3 and "0" entry 4.
  EXPECT_EQ(rig.quiz->Certificates[3], rig.list->IndexOf("cert3"));
  EXPECT_TRUE(rig.Item("cert3").Loaded);
  rig.quiz->Command("クイズ賞状,0,nosuch");
  EXPECT_EQ(rig.quiz->Certificates[4], -1);
  // An unlisted certificate is reported while it is being defined, because its picture is wanted
  // at once. An unlisted voice is reported only when it is to be played.
  ASSERT_EQ(rig.boxes.Boxes().size(), 1u) << "the list's index check";
  rig.quiz->Command("クイズ音声,終了,voice11");
  EXPECT_EQ(rig.quiz->Voices[TvrkQuizSys::vcEnd], rig.list->IndexOf("voice11"));
  EXPECT_FALSE(rig.Item("voice11").Loaded);
}

TEST(QuizDefinitions, DigitSheetIsA24BitCopyOfElevenGlyphs) {
  TQuizRig rig;
  // An unlisted digit sheet is passed over without a box, unlike an unlisted certificate.
  rig.quiz->Command("クイズ数字,nosuch");
  EXPECT_TRUE(rig.quiz->Digits->Empty());
  EXPECT_TRUE(rig.boxes.Boxes().empty());
  rig.quiz->Command("クイズ数字,digits");
  const TRBitmap& d = *rig.quiz->Digits;
  EXPECT_EQ(d.PixelFormat(), TPixelFormat::Bit24);
  EXPECT_EQ(d.Width(), kGlyphW);
  EXPECT_EQ(d.Height(), kGlyphH * 11 + 3);
  EXPECT_EQ(rig.quiz->DigitWidth, kGlyphW);
  // The sheet is 7 * 11 + 3 = 80 rows high, and 80 div 11 is 7. The 3 rows left over stay in the
  // copy but belong to no glyph.
  EXPECT_EQ(rig.quiz->DigitHeight, kGlyphH) << "the height div 11";
  // Glyph 5 starts at row 35. Its colour there shows that the glyphs lie one below the other, each
  // DigitHeight rows high.
  EXPECT_EQ(d.PixelColor(0, 5 * kGlyphH), GlyphColor(5));
  EXPECT_FALSE(rig.Item("digits").Loaded) << "unloaded again";
}

TEST(QuizLayers, CountDownWordsHideLayersElevenToTwo) {
  TQuizRig rig;
  // Drawn once first so that the layers are no longer dirty; only then does a clean flag below say
  // something about the words.
  rig.hub->Render();
  for (int32_t s = 9; s >= 0; --s) {
    // "9sec" belongs to layer 11 and "0sec" to layer 2.
    const int32_t layer = s + 2;
    rig.quiz->Command(std::to_string(s) + "sec");
    for (int32_t l = 2; l <= 11; ++l) {
      // The hidden layers add up as the count goes down: after "6sec" layers 8 to 11 are hidden
      // and 2 to 7 still show.
      EXPECT_EQ(rig.hub->GetLayer(l)->Visible, l < layer) << s << "sec, layer " << l;
      EXPECT_FALSE(rig.hub->GetLayer(l)->Dirty) << "nothing is redrawn";
    }
  }
  // Layers the script did not add are left alone.
  TQuizRig few;
  // Only layer 0 is left, so the words below point at layers 11, 2 and 9, none of which exists.
  few.hub->ClearLayers();
  few.hub->AddLayer("bg", 0, 0, 1, true);
  for (const char* word : {"9sec", "0sec", "7sec"}) EXPECT_NO_THROW(few.quiz->Command(word));
}

}  // namespace
