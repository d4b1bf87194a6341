// Sounds by role, the lever and stop effects, the bonus announcement, the
// reel glow and the lamps of the frame step.
#include <algorithm>

#include "runtime/RBlend.h"
#include "slot/SlotSystem.h"

using namespace vrkslot;

namespace {
// Produces the sounds, lamps and glow that accompany play. The lever and stop handlers call
// LeverEffects and StopEffects, which draw random announcements and may also steer the outcome by
// setting countdowns or adding slip. The remaining steps compare the reel state with the current
// picture frames and update lamps, music and finished animations. Throughout, frame -1 hides a
// picture, and Animating doubles as the lit state of the bonus lamps.
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
}  // namespace

// A role outside the table, or one no script line gave a sound, is silently skipped, so callers
// may pass computed roles.
void TvrkSlotSystem::PlaySound(int32_t channel, int32_t role, bool loop) {
  if (role < 0 || role >= kSoundRoles) return;
  const int32_t item = Wavs[role].Index;
  if (item >= 0) stage_.PlaySound(channel, item, loop);
}

void TvrkSlotSystem::ReelReach() { PlaySound(0, kSndReach, false); }

void TvrkSlotSystem::StartAnimation(int32_t role) {
  SetRoleFrame(role, 0);
  if (Images[role].Index >= 0) stage_.RewindLayerMovie(Images[role].Index);
  // Set even for a role without a layer; AnimationEnds treats such a role as finished at once.
  Images[role].Animating = true;
}

void TvrkSlotSystem::StopAnimation(int32_t role) {
  Images[role].Animating = false;
  SetRoleFrame(role, -1);
}

// Unlike StartAnimation this does not rewind the movie. AnimationEnds leaves bonus lamps alone, so
// they stay lit until PutOutLamp.
void TvrkSlotSystem::LightLamp(int32_t role) {
  Images[role].Animating = true;
  SetRoleFrame(role, 0);
}

void TvrkSlotSystem::PutOutLamp(int32_t role) {
  if (!Images[role].Animating) return;
  StopAnimation(role);
}

void TvrkSlotSystem::LeverEffects() {
  const bool lamp1 = Images[kImgBonusLamp1].Animating;
  const int32_t countdown = Reel.BigCountdown;
  // A forced bonus is a big one in one case of four, otherwise a regular one.
  auto bonusNext = [&] { Reel.SetCountdown(1, random_.Next(4) == 0 ? kKindBig : kKindRegular); };
  switch (Reel.Mode) {
    case kModeNormal:
      // The first lever after a bonus has its own draws, tried in order: a flagged hand or lit
      // lamp rules them out, and the second is drawn only if the first fails.
      if (BonusEnded) {
        BonusEnded = false;
        if (Reel.LotteryHand >= 0 || lamp1) {
          PlaySound(0, kSndLever, false);
        } else if (Draw(kRateAfterBonus1)) {
          PlaySound(0, kSndLeverAfterB1, false);
          bonusNext();
          LightLamp(kImgBonusLamp1);
          DoLog("演出! ケーン!!");
        } else if (Draw(kRateAfterBonus2)) {
          PlaySound(0, kSndBonusWon, false);
          // Only the sound plays now; the bonus itself is set at the next lever in normal play, in
          // the branch below.
          AnnounceNext = true;
          DoLog("演出! キュイーン!!");
        } else {
          PlaySound(0, kSndLever, false);
        }
      } else if (AnnounceNext) {
        Reel.ClearFlags(false);
        Reel.Flash = false;
        PlaySound(0, kSndLeverAfterB2, false);
        bonusNext();
        DoLog("演出! ｷｭキュイーン!!");
        AnnounceNext = false;
      } else {
        // A successful draw means the lever stays silent, which is itself the effect.
        if (countdown < 0 && Draw(kRateSilentLever))
          DoLog("演出! 無音レバー");
        else
          PlaySound(0, kSndLever, false);
        if (countdown < 0 && Draw(kRateDelayedReel)) {
          DoLog("演出! 遅延リール");
          Reel.DelayStart();
        }
        if (countdown >= 13 && countdown <= 31 && Draw(kRateBonusOmen)) {
          StopOmen = true;
          DoLog("演出! ストップ音Ｂ前兆");
        } else if (!Reel.HighProb && Reel.LotteryHand < 0) {
          // The draw comes first, so it uses up a random number even when the lamp or the
          // countdown then rules the omen out.
          if (Draw(kRateHighProbOmen) && !lamp1 && countdown > 3) {
            // A gauge at 15 reaches 20 here, and the next ReelJudged turns high probability on
            // unless a replay lowers it first.
            HighProbGauge += 5;
            HighProbOmen = true;
            DoLog("演出! 高確前兆");
          }
        }
      }
      break;
    case kModeBig:
      if (Reel.LotteryHand >= 0 && Reel.Hands[Reel.LotteryHand].Kind == kKindJacIn) PlaySound(0, kSndLeverJacIn, false);
      break;
    case kModeJac:
      // Offered only in the last JAC game of a bonus, and not again once the lamp is lit.
      if (!lamp1 && JacInsLeft <= 1 && Draw(kRateJacBonusNext)) {
        if (random_.Next(4) == 0) {
          Reel.SetCountdown(1, kKindBig);
          DoLog("演出! Jac中Bボーナス確定レバー");
        } else {
          Reel.SetCountdown(1, kKindRegular);
          DoLog("演出! Jac中Rボーナス確定レバー");
        }
        LightLamp(kImgBonusLamp1);
        PlaySound(0, random_.Next(2) == 0 ? kSndLeverInJacB2 : kSndLeverInJacB1, false);
      } else {
        PlaySound(0, kSndLeverJac, false);
      }
      break;
    default:
      break;
  }
}

void TvrkSlotSystem::StopEffects(int32_t reel) {
  int32_t turning = 0, sliding = 0;
  Reel.CountSpinning(turning, sliding);
  const int32_t hand = Reel.LotteryHand;
  // Guards each access to Hands below; a negative hand means nothing was drawn.
  const bool haveHand = hand >= 0 && hand < Reel.HandCount;
  // With a flash, a cherry hand adds slip on the left reel alone, while other hands add it on
  // whichever reel is stopped.
  if (Reel.Flash) {
    if (haveHand && Contains(Reel.Hands[hand].Name, "チェリ")) {
      if (reel == 0) {
        Reel.AddSlip(5);
        DoLog("フラッシュ強制C1");
      }
    } else if (Reel.Mode == kModeNormal) {
      Reel.AddSlip(7);
      DoLog("フラッシュ強制");
    } else {
      Reel.AddSlip(3);
    }
  }
  // The sound offsets below rely on 3 - turning lying between 0 and 2.
  if (turning < 1 || turning > 3) return;
  switch (Reel.Mode) {
    case kModeNormal:
      if (StopOmen) {
        PlaySound(4, kSndStopBonusOmen, false);
      } else if (turning == 3) {
        PlaySound(4, kSndStopN1, false);
      } else if (turning == 2) {
        PlaySound(4, kSndStopN2, false);
      } else {
        if (hand >= 0) Reel.AddSlip(1);
        if (HighProbOmen) {
          PlaySound(4, kSndStopHighProbOmen, false);
          // The omen on the last reel also darkens both sets of reel lamps.
          for (auto& r : Reel.LampA) r.fill(false);
          for (auto& r : Reel.LampB) r.fill(false);
        } else {
          PlaySound(4, kSndStopN3, false);
        }
      }
      break;
    case kModeBig: {
      const int32_t letter = random_.Next(3);
      // Three sets of three sounds: with two reels turning and letter 1 the offset is 1 + 3 = 4,
      // the second stop of set b.
      PlaySound(4, kSndStopB1a + (3 - turning) + 3 * letter, false);
      if (hand < 0) break;
      if (turning == 3) {
        // The dodge needs the order right, centre, left on a JAC-in hand. Stopping right first
        // arms it, a second stop other than centre disarms it, and the left stop then slips by one
        // and clears the flags. PullLever disarms it for each new game.
        if (reel == 2 && haveHand && Reel.Hands[hand].Kind == kKindJacIn) JacDodgeArmed = true;
      } else if (turning == 2) {
        if (JacDodgeArmed) {
          if (reel == 1)
            Reel.AddSlip(1);
          else
            JacDodgeArmed = false;
        }
      } else if (JacDodgeArmed && reel == 0) {
        Reel.AddSlip(1);
        DoLog("　　リプレイ外し！");
        PlaySound(0, kSndReplayDodge, false);
        Reel.ClearFlags(true);
      }
      break;
    }
    case kModeJac:
      PlaySound(4, kSndStopJ1 + (3 - turning), false);
      Reel.AddSlip(2);
      break;
    default:
      break;
  }
}

void TvrkSlotSystem::ReleaseStop() {
  if (Reel.State == kStateReady) return;
  int32_t turning = 0, sliding = 0;
  Reel.CountSpinning(turning, sliding);
  // Equal counts mean every reel still moving is already sliding to its stop, so the bonus is
  // announced only after the last stop.
  if (turning != sliding) return;
  const int32_t kind = Reel.WonBonusKind();
  if (!IsBonusKind(kind)) return;
  // Both states are read before any lamp changes, since the sound depends on neither having been
  // lit.
  const bool lamp1 = Images[kImgBonusLamp1].Animating, lamp2 = Images[kImgBonusLamp2].Animating;
  if (!lamp1 && !lamp2) PlaySound(0, kSndBonusWon, false);
  if (!lamp1) LightLamp(kImgBonusLamp1);
  PutOutLamp(kImgBonusLamp2);
}

void TvrkSlotSystem::WinLamp() {
  if (Reel.Mode == kModeNormal) {
    if (RoleFrame(kImgWin) != -1) SetRoleFrame(kImgWin, -1);
  } else if (Reel.BlinkChanged) {
    SetRoleFrame(kImgWin, RoleFrame(kImgWin) < 0 ? 0 : -1);
  }
}

void TvrkSlotSystem::ReelGlow() {
  if (Reel.State != kStateSpinning || !Reel.Flash) return;
  const int32_t hand = Reel.LotteryHand;
  if (hand < 0 || hand >= Reel.HandCount || !WorkBitmap) return;
  const TvrkSlotHand& h = Reel.Hands[hand];
  struct TGlow {
    bool test;
    int32_t role;
    uint8_t dim[3];
    uint8_t tint[3];
    bool leftOnly;
  };
  // Rows are tested independently, so a hand matching two of them gets both glows, one over the
  // other.
  const TGlow rows[] = {
      {h.Kind == kKindJacIn || h.Kind == kKindReplay, kImgGlowBlue, {0, 0, 32}, {0, 0, 255}, false},
      {Contains(h.Name, "ブドウ"), kImgGlowRed, {32, 0, 0}, {128, 0, 0}, false},
      {Contains(h.Name, "ベル"), kImgGlowYellow, {0, 0, 0}, {64, 64, 0}, false},
      {Contains(h.Name, "チェリ") && Reel.Spinning[0], kImgGlowRed, {0, 0, 0}, {0, 0, 0}, true},
  };
  TRBitmap& work = *WorkBitmap;
  const int32_t w = work.Width(), ht = work.Height();
  for (const TGlow& row : rows) {
    const int32_t layer = Images[row.role].Index;
    if (!row.test || layer < 0) continue;
    // The movie advances by a fixed 33 per call, whatever time has really passed.
    stage_.AdvanceLayerMovie(layer, 33);
    // The work bitmap is shared, so each row draws its movie afresh before the fill below tints
    // it.
    stage_.DrawLayerMovie(layer, work, w, ht);
    BlendFillRect(work.Info, 0, 0, w, ht, row.dim[0], row.dim[1], row.dim[2], 180);
    for (int r = 0; r < kReels; ++r) {
      if (row.leftOnly ? r != 0 : !Reel.Spinning[r]) continue;
      TRBitmap* pic = Reel.ReelBitmap(r);
      if (pic == nullptr) continue;
      const int32_t pw = pic->Width(), ph = pic->Height();
      // Tint and glow go straight into the reel's own bitmap.
      BlendFillRect(pic->Info, 0, 0, pw, ph, row.tint[0], row.tint[1], row.tint[2], 48);
      // The smaller of both sizes keeps the blend inside each picture.
      AddBlendImage(pic->Info, 0, 0, work.Info, 0, 0, std::min(pw, w), std::min(ph, ht));
    }
  }
}

void TvrkSlotSystem::BigMusic() {
  // The BB start tune plays once on channel 2; when it falls silent, the looping music takes over.
  if (Reel.Mode == kModeBig && stage_.ChannelStatus(2) == 0) PlaySound(2, kSndBgmBig, true);
}

void TvrkSlotSystem::InfoPanel() {
  const int32_t text = RoleFrame(kImgInfoText);
  if (text != 0) {
    // Flips between frames 0 and 1 on each call; a hidden lamp at -1 goes to 0 first.
    SetRoleFrame(kImgInfoLamp, (RoleFrame(kImgInfoLamp) + 1) % 2);
    if (text == 1)
      SetRoleFrame(kImgInfoArrow, 2);
    else if (text >= 2 && text <= 4)
      SetRoleFrame(kImgInfoArrow, 1);
  } else {
    SetRoleFrame(kImgInfoArrow, 0);
    SetRoleFrame(kImgInfoLamp, 1);
  }
}

void TvrkSlotSystem::AnimationEnds() {
  for (int32_t role = 0; role < kImageRoles; ++role) {
    TvrkSlotImage& image = Images[role];
    if (!image.Animating) continue;
    // A role without a layer or a movie counts as having shown its last frame.
    if (image.Index >= 0 && stage_.LayerMovieFrame(image.Index) < stage_.LayerMovieFrameCount(image.Index) - 1) continue;
    switch (role) {
      case kImgCoinIn:
        // Outside a spin the insert picture stays, and CountUps hides it when the last pending
        // credit arrives.
        if (Reel.State == kStateSpinning) StopAnimation(role);
        break;
      case kImgDeco1:
      case kImgDeco3:
      case kImgDeco4:
      case kImgGirl2:
      case kImgGirl3:
      case kImgGirl4:
        StopAnimation(role);
        // The end of this animation closes the display of a normal win: the text returns to frame
        // 0 and the won count to zero.
        if (role == kImgDeco1 && Reel.Mode == kModeNormal) {
          SetRoleFrame(kImgInfoText, 0);
          if (Numbers[kNumWon].Value != 0) SetNumber(kNumWon, 0);
        }
        break;
      default:
        break;
    }
  }
}

void TvrkSlotSystem::ReplayInsertLamps() {
  const bool replay = Reel.AlignedKind == kKindReplay;
  const int32_t replayFrame = replay ? 0 : -1;
  if (RoleFrame(kImgReplay) != replayFrame) SetRoleFrame(kImgReplay, replayFrame);
  // The insert lamp blinks only while the reels are stopped and no replay is aligned, since a
  // replay needs no medals.
  const int32_t insertFrame = Reel.State == kStateStopped && !replay && Reel.BlinkPhase ? 0 : -1;
  if (RoleFrame(kImgInsert) != insertFrame) SetRoleFrame(kImgInsert, insertFrame);
}
