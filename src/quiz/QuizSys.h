// The picture quiz: runs of twenty questions drawn at random, without
// repetition, from the questions the script defines. Each question has up
// to three lines of text, an optional illustration and a true/false answer;
// the script draws a question onto the quiz board (layer 1's picture), plays
// its voice, compares the player's choice with CurrentAnswer itself and
// reports the outcome ("Answered", "AnswerFailed"). The quiz counts the run
// and lifetime totals, plays its voices on sound channel 2, and draws its
// overlay (certificate, remaining count, correct rate) straight into the
// display hub's back buffer after the composition, laid out for 800 x 600.
//
// Every definition and command arrives as a script line through Command.
// Questions are stored by their position in the run, so a run holds exactly
// the questions that were drawn.
//
// Ownership: the quiz owns its clean copy of the board and its digit sheet;
// the hub, the media data list and the generator belong to the caller and
// must outlive it. Pictures of the list are looked up through their items
// whenever they are used, never kept. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "quiz/QuizText.h"

class TFields;
class TRandom;
class TRBitmap;
class TRGameSys;
class TRMDataList;

// A definition the quiz refuses (the message names the line's value).
class EvrkQuizError : public Exception {
 public:
  using Exception::Exception;
};

class TvrkQuizSys {
 public:
  static constexpr int32_t RunLength = 20;
  static constexpr int32_t VoiceCount = 12;
  static constexpr int32_t BandCount = 5;
  static constexpr int32_t GlyphCount = 11;  // digits 0..9 and a leading "1"
  static constexpr int32_t VoiceChannel = 2;

  // The voice kinds, by the names of "クイズ音声" lines.
  enum TVoice : int32_t {
    vcTry,              // "出題"
    vcTryIllustration,  // "出題イラスト"
    vcTryRare,          // "出題レア"
    vcCorrect,          // "正解"
    vcCorrectRare,      // "正解レア"
    vcWrong,            // "不正解"
    vcWrongRare,        // "不正解レア"
    vcPerfect,          // "結果パーフェクト"
    vcGood,             // "結果良"
    vcAverage,          // "結果普通"
    vcPoor,             // "結果悪"
    vcEnd,              // "終了", defined but never played
  };

  // Text: how question text is measured and drawn; the platform's font when
  // null. Draws of the generator happen only where a voice is chosen and
  // when a run is drawn.
  TvrkQuizSys(TRGameSys& hub, TRMDataList& list, TRandom& random, std::unique_ptr<TvrkQuizText> text = nullptr);
  // Puts the board back as it was before the first question was drawn, when
  // its picture is still loaded.
  ~TvrkQuizSys();
  TvrkQuizSys(const TvrkQuizSys&) = delete;
  TvrkQuizSys& operator=(const TvrkQuizSys&) = delete;

  // The quiz's share of a script line: a command word (the whole line) or a
  // definition line (its first field); anything else is ignored. A needed
  // field that is missing raises EListError, the fields before it stored; a
  // run of fewer than 20 questions raises EvrkQuizError. A "クイズ問題数"
  // that is refused either way ends the run that was; the first "QuizDraw"
  // of a run whose question lines have not all come raises EvrkQuizError
  // and ends it too.
  void Command(const std::string& line);
  // A run exists from a taken "クイズ問題数" (20 or more) until the next
  // "クイズ問題数" replaces or ends it, or until its first "QuizDraw" finds
  // question lines missing. Without one, "QuizDraw", "VoicePlayTry",
  // "Answered", "AnswerFailed" and "ResultDisplay" do nothing, and there
  // are no results to save.
  bool HasRun() const { return run_; }
  // The answer flag of the current question; false without a run and
  // outside it (after the twentieth answer).
  bool CurrentAnswer() const;
  void SetTotals(int32_t correct, int32_t tries);
  // The overlay, once a frame after the composition. It reaches the window
  // only inside the rectangle the composition changed, and stays in the
  // back buffer until a layer is redrawn over it.
  void DrawFrame();

  // The command words and the definition keywords, each in the order compared.
  static std::vector<std::string> CommandWords();
  static std::vector<std::string> DefinitionKeywords();
  static const std::array<const char*, VoiceCount>& VoiceNames();
  // The certificate band of a run's correct count: 20 gives 0, 15..19 1,
  // 10..14 2, 5..9 3, any other count 4.
  static int32_t BandOf(int32_t correct);

  // The board: the media list index of the picture the first question was
  // drawn on, -1 until then.
  int32_t BoardItem = -1;
  int32_t FontHeight = 0;
  int32_t TextX = 0;
  int32_t TextY = 0;
  // Per position of the run.
  std::array<bool, RunLength> Answers{};
  std::array<std::string, RunLength> Illustrations;
  std::array<std::string, RunLength> Line1;
  std::array<std::string, RunLength> Line2;
  std::array<std::string, RunLength> Line3;
  // Media list indices; an entry no line defined shows nothing, and plays
  // nothing but still silences channel 2.
  std::array<int32_t, VoiceCount> Voices{};
  std::array<int32_t, BandCount> Certificates{};  // bands 20, 15, 10, 5, 0
  int32_t QuestionCounter = 0;  // "クイズ問題" lines since the last "クイズ問題数"
  int32_t QuestionCount = 0;    // N, the questions the script defines
  int32_t Current = 0;          // position of the current question
  int32_t Remaining = 0;        // the remaining count shown
  std::array<int32_t, RunLength> Order{};  // question numbers of the run, pairwise different
  std::unique_ptr<TRBitmap> CleanBoard;
  std::unique_ptr<TRBitmap> Digits;  // 11 glyphs stacked, 24-bit
  int32_t DigitWidth = 0;
  int32_t DigitHeight = 0;
  int32_t AnsweredCount = 0;
  int32_t CorrectCount = 0;
  int32_t LifetimeTries = 0;
  int32_t LifetimeCorrect = 0;
  bool QuestionShown = false;
  bool ShowRate = false;
  bool ShowCount = false;
  int32_t CertificateFrame = -1;  // -1 while off

 private:
  struct TWord {
    const char* Word;
    void (*Run)(TvrkQuizSys&);
  };
  struct TKeyword {
    const char* Word;
    void (*Run)(TvrkQuizSys&, const TFields&);
  };
  static const std::vector<TWord>& Words();
  static const std::vector<TKeyword>& Keywords();

  // Commands.
  void Answer(bool correct);
  void VoicePlayTry();
  void ResultDisplay();
  void HideLayer(int32_t layer);
  // Definition lines.
  void DefineRun(const TFields& f);
  void DefineQuestion(const TFields& f);
  void DefineDigits(const TFields& f);
  void DefineCertificate(const TFields& f);
  void DefineVoice(const TFields& f);

  bool InRun() const { return run_ && Current >= 0 && Current < RunLength; }
  // Of 8 chances, 2 go to the rare voice; it is taken only while at least
  // half of the run's answers were right.
  void PlayAnswerVoice(TVoice usual, TVoice rare);
  void PlayVoice(TVoice kind);

  // Drawing (QuizDraw.cpp).
  void QuizDraw();
  void DrawCertificate();
  void DrawRemaining();
  void DrawRate();
  void CopyGlyph(int32_t glyph, int32_t x, int32_t y);

  TRGameSys& hub_;
  TRMDataList& list_;
  TRandom& random_;
  std::unique_ptr<TvrkQuizText> text_;
  std::array<bool, VoiceCount> voiceDefined_{};
  std::array<bool, BandCount> certificateDefined_{};
  bool run_ = false;
};
