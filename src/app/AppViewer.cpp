// The scene viewer's start, set-up and stop, with the quality and volume
// levels the shell keeps for it between viewers ([Movie] of "Config.dat").
#include "app/SlotMainForm.h"
#include "viewer/MVSys.h"

void TvrkSlot_00::StartViewer() {
  if (mvSys_) {
    mvSys_->ClearSlots();
    return;
  }
  mvSys_ = std::make_unique<TvrkMVSys>(*gameSys_, *random_);
  mvSys_->Quality = MovieQuality;  // not clamped: Config.dat's reading did that
  mvSys_->SetVolume(1, SEVolume);
  mvSys_->SetVolume(2, BGVolume);
  mvSys_->SetVolume(0, VoiceVolume);
  mvSys_->OnVibrationOn = [this](TvrkMVSys&) { MovieVibrationOn(); };
  mvSys_->OnVibrationOff = [this](TvrkMVSys&) { MovieVibrationOff(); };
}

void TvrkSlot_00::StopViewer() {
  if (!mvSys_) return;
  MovieQuality = mvSys_->Quality;
  SEVolume = mvSys_->GetVolume(1);
  BGVolume = mvSys_->GetVolume(2);
  VoiceVolume = mvSys_->GetVolume(0);
  mvSys_.reset();
}

void TvrkSlot_00::CmdViewerSetupDone() {
  if (mvSys_) mvSys_->ApplySetup();
}
