// The scene viewer's slots: 48 image slots, each naming the media item a
// display-hub layer shows, and 25 sound slots, each naming a sound of the
// media data list. The script binds them by slot name ("MV画像", "MV音声");
// the indices below are fixed. Slots 5..7 (images) and 0..4 (sounds) have
// no name and no use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TvrkMVImage {
  std::string Name;    // data-list name of the item the slot's layer shows
  // First display-hub layer showing it, or -1; it counts only while that
  // layer still shows the item.
  int32_t Layer = -1;
};

struct TvrkMVWav {
  std::string Name;    // data-list name of the sound
  int32_t Index = -1;  // its index in the media data list, or -1
};

namespace vrkmv {

constexpr int32_t kImageSlots = 48;
constexpr int32_t kSoundSlots = 25;
constexpr int32_t kScenes = 5;
constexpr int32_t kPaths = 4;
constexpr int32_t kKeys = 8;
constexpr int32_t kTrackFrames = 60;
constexpr int32_t kBanks = 3;  // 0 voice, 1 effects, 2 ambient
constexpr int32_t kMaxLevel = 5;

// Image slots.
constexpr int32_t kGauge = 0;
constexpr int32_t kGaugeOff = 1;
constexpr int32_t kGaugeOn = 2;
constexpr int32_t kGaugeFill = 3;
constexpr int32_t kScreen = 4;
constexpr int32_t kVolumePips = 8;    // + 5 * bank + level - 1
constexpr int32_t kTimerLamps = 23;   // + timer index
constexpr int32_t kCameraLamps = 28;  // + camera
constexpr int32_t kVoice1Lamp = 33;
constexpr int32_t kVoice2Lamp = 34;
constexpr int32_t kVoiceAllLamp = 35;
constexpr int32_t kSubWindowLamp = 36;
constexpr int32_t kQualityLamp = 37;
constexpr int32_t kSceneMovies = 38;  // + scene
constexpr int32_t kSubWindows = 43;   // + scene

// Sound slots, each + scene.
constexpr int32_t kVoice1 = 5;
constexpr int32_t kVoice2 = 10;
constexpr int32_t kEffect = 15;
constexpr int32_t kAmbient = 20;

// The slot of a name (exact match), or -1; the unnamed slots match nothing.
int32_t ImageSlotOf(std::string_view name);
int32_t SoundSlotOf(std::string_view name);
const std::array<const char*, kImageSlots>& ImageSlotNames();
const std::array<const char*, kSoundSlots>& SoundSlotNames();

// A volume level 0..5 as the sound buffer's attenuation (hundredths of a dB):
// -10000, -1397, -795, -443, -193, 0.
int32_t LevelToVolume(int32_t level);

}  // namespace vrkmv
