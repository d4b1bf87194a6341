/*
 * Runs one wait of the scene script at a time. Start arms it, and each Tick adds the frame
 * interval, moves pending volume fades by elapsed time or by the followed movie's frame, and calls
 * End at the limit or the movie's last frame. Fades are set apart from Start, which leaves them as
 * they are; they write to the sound channel only, so Volume goes on holding the script's own
 * level. DrawFade reads the same elapsed time to lay the colour overlay on the back buffer.
 */
#include "script/RAdvWait.h"

#include <algorithm>
#include <climits>

#include "devices/sound/Kesra.h"
#include "platform/MessageBox.h"
#include "runtime/RBitmap.h"
#include "runtime/RBlend.h"
#include "runtime/RGameSys.h"
#include "runtime/RIXMovie.h"
#include "runtime/RMDataList.h"
#include "runtime/Volume.h"

namespace {

// Signed 32-bit products and sums that wrap, as the fade formulas are
// specified in 32-bit integers.
int32_t MulW(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// Goes through unsigned because signed overflow is undefined in C++.
int32_t AddW(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// Cuts to whole percent, the unit of FadeFrom and FadeTo, while Volume is in hundredths of a
// decibel.
int32_t Percentage(int32_t volume) { return static_cast<int32_t>(VolumeToLinear(volume) * 100); }

}  // namespace

void TRAdvWait::Start(const std::string& layerName, int32_t duration, bool clickable, bool fadeIn, bool fadeOut) {
  Duration = duration;
  LayerName = layerName;
  Clickable = clickable;
  FadeIn = fadeIn;
  FadeOut = fadeOut;
  Elapsed = 0;
  Active = true;
  // Looked up as it stands: an empty name finds a layer of an item named "".
  LayerIndex = gameSys_.IndexOfLayer(layerName);
}

void TRAdvWait::Tick() {
  if (!Active) return;
  // Added in 64 bits and capped, so a wait without limit cannot overflow into a negative time.
  Elapsed = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{Elapsed} + gameSys_.FrameInterval));
  if (Duration >= 0) {
    // A duration of 0 ends here, before it could become the divisor below.
    if (Elapsed >= Duration) {
      End();
    } else {
      for (int c = 0; c < kChannels; ++c) {
        if (FadeFrom[c] == FadeTo[c]) continue;
        // Linear in time: from 100 to 0 over 1000 ms, at 250 ms, gives (0 * 250 + 750 * 100) /
        // 1000 = 75.
        const int32_t p = AddW(MulW(FadeTo[c], Elapsed), MulW(Duration - Elapsed, FadeFrom[c])) / Duration;
        SetChannelVolume(c, p);
      }
    }
  }
  // Also reached when the time limit has just ended the wait; End has then made FadeFrom equal
  // FadeTo, so the loop below changes no volume.
  if (LayerIndex < 0) return;
  // The layers were cleared since the wait began: nothing to follow.
  const TRGameImage* layer = gameSys_.GetLayer(LayerIndex);
  if (!layer) return;
  const TRMDataListItem* item = layer->Item();
  if (!item || !item->Loaded || !item->Movie) {
    ShowMessageBox("MovieNil", "RASWait");
    return;
  }
  const int32_t n = item->Movie->FrameCount;
  const int32_t k = item->Movie->CurrentFrame;
  // An empty movie counts as finished, which also keeps n from being zero in the division below.
  if (n <= 0 || k >= n - 1) {
    End();
    return;
  }
  for (int c = 0; c < kChannels; ++c) {
    if (FadeFrom[c] == FadeTo[c]) continue;
    // k + 1 counts the frame on show as played: from 0 to 80 at frame 49 of 100 gives 80 * 50 /
    // 100 = 40.
    const int32_t p = AddW(MulW(FadeTo[c], k + 1), MulW(FadeFrom[c], AddW(n, -k - 1))) / n;
    SetChannelVolume(c, p);
  }
}

void TRAdvWait::End() {
  Active = false;
  FadeIn = false;
  FadeOut = false;
  for (int c = 0; c < kChannels; ++c) {
    // An unfinished fade jumps to its target; equal values afterwards mean that no fade is
    // pending.
    if (FadeFrom[c] != FadeTo[c]) SetChannelVolume(c, FadeTo[c]);
    FadeFrom[c] = FadeTo[c] = Percentage(Volume[c]);
  }
}

void TRAdvWait::Skip() {
  if (Active && Clickable && Elapsed > 0) End();
}

void TRAdvWait::Clear() {
  Active = false;
  FadeIn = false;
  FadeOut = false;
}

void TRAdvWait::SetChannelVolume(int channel, int32_t percent) {
  if (TKesraChannel* ch = gameSys_.GetChannel(channel)) ch->SetVolume(LinearToVolume(percent / 100.0));
}

void TRAdvWait::SetVolume(int32_t channel, int32_t percent) {
  if (!ValidChannel(channel)) return;
  const int32_t v = LinearToVolume(percent / 100.0);
  if (v == Volume[channel]) return;
  Volume[channel] = v;
  if (TKesraChannel* ch = gameSys_.GetChannel(channel)) ch->SetVolume(v);
}

void TRAdvWait::SetFadeVolume(int32_t channel, int32_t percent) {
  if (!ValidChannel(channel)) return;
  // The fade starts from the script's volume, not from what an earlier fade left on the channel.
  FadeFrom[channel] = Percentage(Volume[channel]);
  FadeTo[channel] = percent;
}

int32_t TRAdvWait::GetVolume(int32_t channel) const { return ValidChannel(channel) ? Volume[channel] : 0; }

int32_t TRAdvWait::FadeAlpha(bool fadeIn) const {
  // A wait of no time stands at its end: nothing left to fade in, all faded out.
  int64_t a = Duration == 0 ? 256 : int64_t{Elapsed} * 256 / Duration;
  // At 500 of 1000 ms a is 128, so a fade-in has 127 left. Without a limit (-1) the quotient is
  // zero or negative, and the clamp holds a fade-in at 255 and a fade-out at 0.
  if (fadeIn) a = 255 - a;
  return static_cast<int32_t>(std::clamp<int64_t>(a, 0, 255));
}

void TRAdvWait::DrawFade() {
  if (!HasFade()) return;
  TRBitmap& back = gameSys_.BackBuffer();
  const auto w = static_cast<int32_t>(back.Info.Width);
  const auto h = static_cast<int32_t>(back.Info.Height);
  if (FadeIn) BlendFillRect(back.Info, 0, 0, w, h, FadeColor[0], FadeColor[1], FadeColor[2], FadeAlpha(true));
  if (FadeOut) BlendFillRect(back.Info, 0, 0, w, h, FadeColor[0], FadeColor[1], FadeColor[2], FadeAlpha(false));
}
