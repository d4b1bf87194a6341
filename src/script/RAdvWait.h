// The one wait of the scene script: a time limit, the end of a layer's
// movie, a click, or the application ends it. It carries the colour fade
// drawn over the picture and the volume fades of the eight sound channels,
// and remembers the script's volume of each channel (hundredths of a
// decibel, 0 full, -10000 silent). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TRGameSys;

class TRAdvWait {
 public:
  static constexpr int kChannels = 8;

  explicit TRAdvWait(TRGameSys& gameSys) : gameSys_(gameSys) {}

  // Duration in ms, -1 for no limit. Colour and volumes are kept.
  void Start(const std::string& layerName, int32_t duration, bool clickable, bool fadeIn, bool fadeOut);
  // One frame: time, volume fades, the followed movie.
  void Tick();
  // A click outside every click point: ends a clickable wait that ticked.
  void Skip();
  // Ends the wait with no volume work; a pending volume fade stays.
  void Clear();

  // Channel 0 to 7; others are ignored.
  void SetVolume(int32_t channel, int32_t percent);
  void SetFadeVolume(int32_t channel, int32_t percent);
  int32_t GetVolume(int32_t channel) const;

  // Blends the fade colour over the whole back buffer when a fade flag is set.
  void DrawFade();
  // Alpha of the fade-in or fade-out overlay at the current time.
  int32_t FadeAlpha(bool fadeIn) const;

  bool Active = false;
  int32_t Duration = 0;
  int32_t Elapsed = 0;
  bool Clickable = false;
  std::string LayerName;
  int32_t LayerIndex = -1;
  bool FadeIn = false;
  bool FadeOut = false;
  std::array<uint8_t, 3> FadeColor{};  // R, G, B
  std::array<int32_t, kChannels> Volume{};
  std::array<int32_t, kChannels> FadeFrom{};
  std::array<int32_t, kChannels> FadeTo{};

  bool HasFade() const { return FadeIn || FadeOut; }

 private:
  void End();
  void SetChannelVolume(int channel, int32_t percent);
  static bool ValidChannel(int32_t c) { return c >= 0 && c < kChannels; }

  TRGameSys& gameSys_;
};
