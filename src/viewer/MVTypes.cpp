/*
 * Ties the slot names used in script lines to slot numbers, and volume levels to sound
 * attenuations. A name's position in its table is its slot, so each table must keep the order of
 * the header's constants; an entry put in the middle shifts the slots after it. Both lookups share
 * one exact search from the front, which gives -1 for an unknown name.
 */
#include "viewer/MVTypes.h"

#include <algorithm>

#include "runtime/Volume.h"

namespace vrkmv {

const std::array<const char*, kImageSlots>& ImageSlotNames() {
  static const std::array<const char*, kImageSlots> names = {
      "ゲージ", "ゲージ無効", "ゲージ有効", "ゲージ進行", "スクリーン", "", "", "",
      "音量V1", "音量V2", "音量V3", "音量V4", "音量V5",
      "音量S1", "音量S2", "音量S3", "音量S4", "音量S5",
      "音量B1", "音量B2", "音量B3", "音量B4", "音量B5",
      "タイマー10", "タイマー20", "タイマー30", "タイマー60", "タイマー8",
      "カメラ1", "カメラ2", "カメラ3", "カメラ4", "カメラA",
      "声Ch1", "声Ch2", "声All", "小窓ON", "画質",
      "本編1", "本編2", "本編3", "本編4", "本編5",
      "本編小窓1", "本編小窓2", "本編小窓3", "本編小窓4", "本編小窓5",
  };
  return names;
}

const std::array<const char*, kSoundSlots>& SoundSlotNames() {
  static const std::array<const char*, kSoundSlots> names = {
      "", "", "", "", "",
      "声Ch1_1", "声Ch1_2", "声Ch1_3", "声Ch1_4", "声Ch1_5",
      "声Ch2_1", "声Ch2_2", "声Ch2_3", "声Ch2_4", "声Ch2_5",
      "効果音1", "効果音2", "効果音3", "効果音4", "効果音5",
      "環境音1", "環境音2", "環境音3", "環境音4", "環境音5",
  };
  return names;
}

namespace {
template <size_t N>
int32_t SlotOf(const std::array<const char*, N>& names, std::string_view name) {
  // Without this check an empty name would match the first unnamed entry, image slot 5 or sound
  // slot 0.
  if (name.empty()) return -1;
  auto it = std::find_if(names.begin(), names.end(), [&](const char* n) { return name == n; });
  return it == names.end() ? -1 : static_cast<int32_t>(it - names.begin());
}
}  // namespace

int32_t ImageSlotOf(std::string_view name) { return SlotOf(ImageSlotNames(), name); }
int32_t SoundSlotOf(std::string_view name) { return SlotOf(SoundSlotNames(), name); }

int32_t LevelToVolume(int32_t level) {
  // The cast keeps the fraction: level 3 gives 0.6 and so -443, where integer division would give
  // 0.
  return LinearToVolume(static_cast<double>(std::clamp(level, 0, kMaxLevel)) / kMaxLevel);
}

}  // namespace vrkmv
