// The quiz's start, stop and saved totals ([Quiz] of "Config.dat").
#include "app/SlotMainForm.h"
#include "platform/IniFile.h"
#include "quiz/QuizSys.h"

void TvrkSlot_00::StartQuiz() {
  // A quiz already running is kept, with its counts.
  if (quiz_) return;
  quiz_ = std::make_unique<TvrkQuizSys>(*gameSys_, *dataList_, *random_);
  config_.Read([&](TIniFile& ini) {
    const int32_t tries = ini.ReadInteger("Quiz", "Try", 0);
    const int32_t correct = ini.ReadInteger("Quiz", "Result", 0);
    quiz_->SetTotals(correct, tries);
  });
}

void TvrkSlot_00::StopQuiz() {
  // Freeing the quiz puts its board back.
  quiz_.reset();
}

void TvrkSlot_00::SaveQuizResult() {
  // Without a run (none started yet, or its definition refused) nothing was
  // played, and the file keeps what it had.
  if (!quiz_ || !quiz_->HasRun()) return;
  config_.Write([&](TIniFile& ini) {
    ini.WriteInteger("Quiz", "Result", quiz_->LifetimeCorrect);
    ini.WriteInteger("Quiz", "Try", quiz_->LifetimeTries);
    if (quiz_->CorrectCount == TvrkQuizSys::RunLength) ini.WriteInteger("Quiz", "Perfect", 1);
  });
  if (quiz_->CorrectCount == TvrkQuizSys::RunLength) QuizPerfect = true;
}
