// The quiz's commands and definition lines, the run, the answers and the
// voices.
#include "quiz/QuizSys.h"

#include <algorithm>
#include <climits>
#include <set>
#include <stdexcept>

#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "runtime/Fields.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"

namespace {

// Counts grow by one but stop at the top (lifetime totals come from a file
// a player can edit).
void Grow(int32_t& n) {
  // The test comes first because overflow of a signed integer is undefined.
  if (n < INT32_MAX) ++n;
}

// The bands of "クイズ賞状" lines, by exact text.
constexpr std::array<const char*, TvrkQuizSys::BandCount> kBandNames = {"20", "15", "10", "5", "0"};

// Command runs the first entry that matches, so a second one with the same word could never be
// reached. The check runs when a table is first built and stops the program's use of it with a
// logic_error.
template <typename Table>
void CheckUnique(const Table& table, const char* what) {
  std::set<std::string> seen;
  for (const auto& entry : table)
    if (!seen.insert(entry.Word).second) throw std::logic_error(std::string("duplicate quiz ") + what + entry.Word);
}

}  // namespace

// The order must match TVoice: DefineVoice uses a name's place here as the index that PlayVoice
// later looks up by kind.
const std::array<const char*, TvrkQuizSys::VoiceCount>& TvrkQuizSys::VoiceNames() {
  static const std::array<const char*, VoiceCount> names = {
      "出題", "出題イラスト", "出題レア", "正解",   "正解レア", "不正解",
      "不正解レア", "結果パーフェクト", "結果良", "結果普通", "結果悪", "終了"};
  return names;
}

// Built at the first call and shared by all quizzes, which is why each handler receives its quiz
// as an argument instead of capturing it.
const std::vector<TvrkQuizSys::TWord>& TvrkQuizSys::Words() {
  static const std::vector<TWord> table = [] {
    std::vector<TWord> t = {
        {"Answered", [](TvrkQuizSys& q) { q.Answer(true); }},
        {"AnswerFailed", [](TvrkQuizSys& q) { q.Answer(false); }},
        {"VoicePlayTry", [](TvrkQuizSys& q) { q.VoicePlayTry(); }},
        {"RateOn", [](TvrkQuizSys& q) { q.ShowRate = true; }},
        {"RateOff", [](TvrkQuizSys& q) { q.ShowRate = false; }},
        {"CountOn", [](TvrkQuizSys& q) { q.ShowCount = true; }},
        {"CountOff", [](TvrkQuizSys& q) { q.ShowCount = false; }},
        {"ResultDisplay", [](TvrkQuizSys& q) { q.ResultDisplay(); }},
        // The count-down words hide layers 11 .. 2.
        {"9sec", [](TvrkQuizSys& q) { q.HideLayer(11); }},
        {"8sec", [](TvrkQuizSys& q) { q.HideLayer(10); }},
        {"7sec", [](TvrkQuizSys& q) { q.HideLayer(9); }},
        {"6sec", [](TvrkQuizSys& q) { q.HideLayer(8); }},
        {"5sec", [](TvrkQuizSys& q) { q.HideLayer(7); }},
        {"4sec", [](TvrkQuizSys& q) { q.HideLayer(6); }},
        {"3sec", [](TvrkQuizSys& q) { q.HideLayer(5); }},
        {"2sec", [](TvrkQuizSys& q) { q.HideLayer(4); }},
        {"1sec", [](TvrkQuizSys& q) { q.HideLayer(3); }},
        {"0sec", [](TvrkQuizSys& q) { q.HideLayer(2); }},
        {"QuizDraw", [](TvrkQuizSys& q) { q.QuizDraw(); }},
    };
    CheckUnique(t, "command word ");
    return t;
  }();
  return table;
}

// Command compares the whole first field, so "クイズ問題" does not catch a "クイズ問題数" line although it is
// its beginning.
const std::vector<TvrkQuizSys::TKeyword>& TvrkQuizSys::Keywords() {
  static const std::vector<TKeyword> table = [] {
    std::vector<TKeyword> t = {
        {"クイズ問題数", [](TvrkQuizSys& q, const TFields& f) { q.DefineRun(f); }},
        {"クイズ問題", [](TvrkQuizSys& q, const TFields& f) { q.DefineQuestion(f); }},
        {"クイズ数字", [](TvrkQuizSys& q, const TFields& f) { q.DefineDigits(f); }},
        {"クイズ文字サイズ", [](TvrkQuizSys& q, const TFields& f) { q.FontHeight = f.Int(1, 24); }},
        {"クイズ文字位置",
         [](TvrkQuizSys& q, const TFields& f) {
           q.TextX = f.Int(1, 8);
           q.TextY = f.Int(2, 8);
         }},
        {"クイズ賞状", [](TvrkQuizSys& q, const TFields& f) { q.DefineCertificate(f); }},
        {"クイズ音声", [](TvrkQuizSys& q, const TFields& f) { q.DefineVoice(f); }},
    };
    CheckUnique(t, "definition keyword ");
    return t;
  }();
  return table;
}

std::vector<std::string> TvrkQuizSys::CommandWords() {
  std::vector<std::string> words;
  for (const auto& w : Words()) words.push_back(w.Word);
  return words;
}

std::vector<std::string> TvrkQuizSys::DefinitionKeywords() {
  std::vector<std::string> words;
  for (const auto& w : Keywords()) words.push_back(w.Word);
  return words;
}

// The result is always 0..4 and indexes the certificate tables and the result voices without a
// further check, so it must stay in step with kBandNames. The top band needs exactly 20; a count
// of 21 falls to band 4.
int32_t TvrkQuizSys::BandOf(int32_t correct) {
  if (correct == 20) return 0;
  if (correct >= 15 && correct <= 19) return 1;
  if (correct >= 10 && correct <= 14) return 2;
  if (correct >= 5 && correct <= 9) return 3;
  return 4;
}

TvrkQuizSys::TvrkQuizSys(TRGameSys& hub, TRMDataList& list, TRandom& random, std::unique_ptr<TvrkQuizText> text)
    : CleanBoard(std::make_unique<TRBitmap>()),
      Digits(std::make_unique<TRBitmap>()),
      hub_(hub),
      list_(list),
      random_(random),
      text_(text ? std::move(text) : MakeQuizFontText()) {}

// CleanBoard is filled by the first QuizDraw that finds a board, so an empty one means there is
// nothing to restore.
TvrkQuizSys::~TvrkQuizSys() {
  // Through the item: a board unloaded meanwhile has no picture to write into.
  if (CleanBoard->Empty()) return;
  TRMDataListItem* item = list_.LoadedItem(BoardItem);
  if (!item || !item->Picture) return;
  try {
    item->Picture->Canvas().Draw(0, 0, *CleanBoard);
  } catch (...) {
    // A destructor cannot report; the board keeps its last question.
  }
}

// Command words are tried on the unsplit line first, and only then is it parsed into fields.
// "Answered" followed by further text therefore matches no word, and no keyword either.
void TvrkQuizSys::Command(const std::string& line) {
  for (const auto& w : Words()) {
    if (line == w.Word) {
      w.Run(*this);
      return;
    }
  }
  TFields f(line);
  if (f.Count() == 0) return;
  for (const auto& k : Keywords()) {
    if (f[0] == k.Word) {
      k.Run(*this, f);
      return;
    }
  }
}

// InRun is tested first because Current reaches 20 after the last answer, one past the end of
// Answers.
bool TvrkQuizSys::CurrentAnswer() const { return InRun() && Answers[static_cast<size_t>(Current)]; }

// The totals are taken unchecked. SetTotals(30, 20) makes a rate of 150, which DrawRate leaves
// undrawn.
void TvrkQuizSys::SetTotals(int32_t correct, int32_t tries) {
  LifetimeCorrect = correct;
  LifetimeTries = tries;
}

void TvrkQuizSys::Answer(bool correct) {
  if (!run_) return;  // nothing was asked: no count, no total, no voice
  if (correct) Grow(CorrectCount);
  Grow(AnsweredCount);
  if (correct) Grow(LifetimeCorrect);
  Grow(LifetimeTries);
  Grow(Current);
  QuestionShown = false;
  if (correct)
    PlayAnswerVoice(vcCorrect, vcCorrectRare);
  else
    PlayAnswerVoice(vcWrong, vcWrongRare);
}

// The half is rounded down: with 3 right of 7 answers, 7 / 2 is 3 and the rare voice is still
// possible. The random number is drawn even when the counts rule that voice out, so each answer
// uses exactly one.
void TvrkQuizSys::PlayAnswerVoice(TVoice usual, TVoice rare) {
  bool rareChance = random_.Next(8) >= 6;
  PlayVoice(rareChance && CorrectCount >= AnsweredCount / 2 ? rare : usual);
}

void TvrkQuizSys::VoicePlayTry() {
  if (!InRun()) return;  // after the twentieth answer there is no question
  // An illustrated question has its own voice and draws no random number; otherwise 0..5 pick the
  // usual voice and 6 or 7 the rare one.
  if (!Illustrations[static_cast<size_t>(Current)].empty()) {
    PlayVoice(vcTryIllustration);
  } else {
    PlayVoice(random_.Next(8) < 6 ? vcTry : vcTryRare);
  }
}

void TvrkQuizSys::ResultDisplay() {
  if (!run_) return;
  // The voice of the run's certificate band; the two lowest bands share one.
  static constexpr std::array<TVoice, BandCount> kBandVoices = {vcPerfect, vcGood, vcAverage, vcPoor, vcPoor};
  PlayVoice(kBandVoices[static_cast<size_t>(BandOf(CorrectCount))]);
  CertificateFrame = 0;
  ShowRate = false;
}

void TvrkQuizSys::HideLayer(int32_t layer) {
  // The script provides the layers; one it did not add is left alone.
  if (TRGameImage* l = hub_.GetLayer(layer)) l->Visible = false;
}

void TvrkQuizSys::PlayVoice(TVoice kind) {
  // An undefined entry would play the list's first item, whatever it is:
  // it only silences the channel, as every voice does first.
  if (!voiceDefined_[kind]) {
    hub_.StopSound(VoiceChannel);
    return;
  }
  hub_.PlaySoundIndex(VoiceChannel, Voices[kind]);
}

void TvrkQuizSys::DefineRun(const TFields& f) {
  // Even a refused line ends the run that was: the script asked for a new one.
  run_ = false;
  const int32_t n = f.Int(1, 10);
  // Twenty different numbers cannot be drawn from fewer: the draw would never end.
  if (n < RunLength)
    throw EvrkQuizError("クイズ問題数 " + f[1] + ": 問題は" + std::to_string(RunLength) + "問以上必要です (" +
                        std::to_string(n) + "問)");
  CertificateFrame = -1;
  AnsweredCount = 0;
  CorrectCount = 0;
  Current = 0;
  QuestionCounter = 0;
  QuestionCount = n;
  Order[0] = random_.Next(n);
  for (size_t i = 1; i < Order.size(); ++i) {
    int32_t k;
    do {
      k = random_.Next(n);
    } while (std::find(Order.begin(), Order.begin() + static_cast<std::ptrdiff_t>(i), k) !=
             Order.begin() + static_cast<std::ptrdiff_t>(i));
    Order[i] = k;
  }
  run_ = true;
}

void TvrkQuizSys::DefineQuestion(const TFields& f) {
  const int32_t k = QuestionCounter;
  // Lines that were not drawn count too, since the numbers in Order refer to all question lines.
  // If Order[4] is 17, the eighteenth line fills position 4.
  Grow(QuestionCounter);
  auto at = std::find(Order.begin(), Order.end(), k);
  if (at == Order.end()) return;  // not drawn: its fields are not read
  const size_t i = static_cast<size_t>(at - Order.begin());
  // Only an exact "X" means false; any other text, even an empty field, means true.
  Answers[i] = f[1] != "X";
  Illustrations[i] = f[2];
  Line1[i] = f[3];
  Line2[i] = f[4];
  Line3[i] = f[5];
}

// Copies the digit sheet into the quiz's own bitmap, so the list's picture is needed only during
// this call and is unloaded on success and failure alike.
void TvrkQuizSys::DefineDigits(const TFields& f) {
  const int32_t index = list_.IndexOf(f[1]);
  if (index < 0) return;
  TRMDataListItem* item = list_.GetItem(index);
  try {
    item->Load();
    if (item->IsPicture && item->Picture) {
      const TRBitmap& sheet = *item->Picture;
      Digits->SetImageFormat(sheet.Width(), sheet.Height(), 24);
      Digits->Canvas().Draw(0, 0, sheet);
    }
  } catch (...) {
    item->Unload();
    throw;
  }
  item->Unload();
  DigitWidth = Digits->Width();
  // A sheet 330 pixels high gives glyphs of 30. Rows left over by the division stay unused at the
  // bottom.
  DigitHeight = Digits->Height() / GlyphCount;
}

// Loads the picture right away because DrawCertificate only looks up loaded pictures and never
// loads one itself. The band must be one of the exact texts in kBandNames.
void TvrkQuizSys::DefineCertificate(const TFields& f) {
  const std::string& band = f[1];
  auto at = std::find(kBandNames.begin(), kBandNames.end(), band);
  if (at == kBandNames.end()) {
    ShowMessageBox("", "", TMsgButtons::Ok);
    return;
  }
  const size_t b = static_cast<size_t>(at - kBandNames.begin());
  const int32_t index = list_.IndexOf(f[2]);
  Certificates[b] = index;
  certificateDefined_[b] = true;
  // An unlisted name stores -1; the list's index check reports it.
  if (TRMDataListItem* item = list_.GetItem(index)) item->Load();
}

void TvrkQuizSys::DefineVoice(const TFields& f) {
  const std::string& kind = f[1];
  const auto& names = VoiceNames();
  auto at = std::find(names.begin(), names.end(), kind);
  if (at == names.end()) {
    ShowMessageBox("", "", TMsgButtons::Ok);
    return;
  }
  const size_t k = static_cast<size_t>(at - names.begin());
  Voices[k] = list_.IndexOf(f[2]);
  // Set even when the list lacks the name. The flag is needed because an untouched entry of Voices
  // is 0, which is also a valid index.
  voiceDefined_[k] = true;
}
