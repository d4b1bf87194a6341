// The viewer's script lines: the command words, compared with the whole
// line in table order, then the five definition keywords.
#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "viewer/MVSys.h"

using namespace vrkmv;

namespace {

// Handlers are plain function pointers, so their lambdas cannot capture; they reach the viewer
// through the argument Command passes.
struct TMVCommand {
  const char* Word;
  void (*Run)(TvrkMVSys&);
};

// Built on the first call and kept. If the builder throws, the static stays unset and the next
// call builds it again.
const std::vector<TMVCommand>& Commands() {
  static const std::vector<TMVCommand> table = [] {
    std::vector<TMVCommand> t = {
        {"Enable1", [](TvrkMVSys& v) { v.SelectScene(0); }},
        {"Enable2", [](TvrkMVSys& v) { v.SelectScene(1); }},
        {"Enable3", [](TvrkMVSys& v) { v.SelectScene(2); }},
        {"Enable4", [](TvrkMVSys& v) { v.SelectScene(3); }},
        {"Enable5", [](TvrkMVSys& v) { v.SelectScene(4); }},
        {"Camera1", [](TvrkMVSys& v) { v.SelectCamera(0); }},
        {"Camera2", [](TvrkMVSys& v) { v.SelectCamera(1); }},
        {"Camera3", [](TvrkMVSys& v) { v.SelectCamera(2); }},
        {"Camera4", [](TvrkMVSys& v) { v.SelectCamera(3); }},
        {"CameraA", [](TvrkMVSys& v) { v.SelectCamera(4); }},
        {"Timer10", [](TvrkMVSys& v) { v.SelectTimer(0); }},
        {"Timer20", [](TvrkMVSys& v) { v.SelectTimer(1); }},
        {"Timer30", [](TvrkMVSys& v) { v.SelectTimer(2); }},
        {"Timer60", [](TvrkMVSys& v) { v.SelectTimer(3); }},
        {"Timer8", [](TvrkMVSys& v) { v.SelectTimer(4); }},
        {"VVolD", [](TvrkMVSys& v) { v.ChangeVolume(0, -1); }},
        {"VVolU", [](TvrkMVSys& v) { v.ChangeVolume(0, 1); }},
        {"SVolD", [](TvrkMVSys& v) { v.ChangeVolume(1, -1); }},
        {"SVolU", [](TvrkMVSys& v) { v.ChangeVolume(1, 1); }},
        {"BVolD", [](TvrkMVSys& v) { v.ChangeVolume(2, -1); }},
        {"BVolU", [](TvrkMVSys& v) { v.ChangeVolume(2, 1); }},
        {"VoiceCh1", [](TvrkMVSys& v) { v.SelectVoiceChannels(1); }},
        {"VoiceCh2", [](TvrkMVSys& v) { v.SelectVoiceChannels(2); }},
        {"VoiceChAll", [](TvrkMVSys& v) { v.SelectVoiceChannels(0); }},
        {"QualityChange",
         [](TvrkMVSys& v) {
           // Goes 0, 1, 2 and back to 0; a value above 2 also returns to 0. RenderScaleFor turns 0
           // into scale 1, 2 into scale 3, and 1 into scale 1 or 2 depending on the camera.
           v.Quality = v.Quality >= 2 ? 0 : v.Quality + 1;
           // The lamp's frame number is the quality itself; without a lamp layer the quality still
           // changes.
           if (TRGameImage* layer = v.SlotLayer(kQualityLamp)) {
             layer->SetFrame(v.Quality);
             layer->Dirty = true;
           }
         }},
        {"SubWinVis", [](TvrkMVSys& v) { v.SetSubWindowVisible(!v.SubWindowOn); }},
    };
    // Command runs the first match, so a second entry with the same word could never be reached.
    std::set<std::string> seen;
    for (const auto& c : t)
      if (!seen.insert(c.Word).second) throw std::logic_error(std::string("duplicate viewer command ") + c.Word);
    return t;
  }();
  return table;
}

}  // namespace

std::vector<std::string> TvrkMVSys::CommandWords() {
  std::vector<std::string> words;
  for (const auto& c : Commands()) words.push_back(c.Word);
  return words;
}

// The commands match the unsplit line, so "Enable1" followed by more fields falls through to the
// keywords and does nothing.
void TvrkMVSys::Command(const std::string& line) {
  for (const auto& c : Commands()) {
    if (line == c.Word) {
      c.Run(*this);
      return;
    }
  }
  TFields f(line);
  if (f.Count() == 0) return;
  const std::string& key = f[0];
  if (key == "MVカメラ")
    DefineCamera(f);
  else if (key == "MVゲージ幅")
    DefineGaugeWidths(f);
  else if (key == "MV振動")
    DefineVibration(f);
  else if (key == "MV音声")
    DefineSound(f);
  else if (key == "MV画像")
    DefineImage(f);
}

// "MVカメラ", n, then up to eight keys of Left, Top, Right, Bottom, frames.
void TvrkMVSys::DefineCamera(const TFields& f) {
  // Paths count from 1 in the script. Subtracting in 64 bits keeps the lowest 32-bit number from
  // overflowing before the range check.
  const int64_t path = int64_t{f.Int(1, -1)} - 1;
  if (path < 0 || path >= kPaths) return;
  auto& rows = CameraPaths[static_cast<size_t>(path)];
  // Wiped first, so a line with fewer keys leaves none of the old ones behind; -1 makes KeyValid
  // fail, which sends the camera walk back to key 0.
  for (auto& row : rows) row.fill(-1);
  for (size_t key = 0; key < kKeys; ++key) {
    // Key k takes fields 2 + 5k to 6 + 5k, so key 0 needs 7 fields and key 1 needs 12. A line of
    // 11 stores one key and drops the incomplete group.
    if (f.Count() < 5 * key + 7) break;
    for (size_t r = 0; r < 5; ++r) rows[r][key] = f.Int(2 + 5 * key + r, -1);
  }
}

// "MVゲージ幅", w1 .. w5: all five needed.
void TvrkMVSys::DefineGaugeWidths(const TFields& f) {
  // DrawGauge adds up the widths before the current scene to find its left edge, so changing one
  // width shifts the later segments.
  for (size_t i = 0; i < kScenes; ++i) GaugeWidths[i] = f.Int(i + 1, 16);
}

// "MV振動", scene, values: "0" is off, anything else on.
void TvrkMVSys::DefineVibration(const TFields& f) {
  const int32_t scene = f.Int(1, 1);
  if (scene < 1 || scene > kScenes) return;
  auto& track = VibrationTrack[static_cast<size_t>(scene - 1)];
  const size_t count = std::min<size_t>(f.Count() - 2, kTrackFrames);
  // Compared as text, so "00" counts as on. Three values set frames 0 to 2 and leave the rest of
  // the track alone.
  for (size_t i = 0; i < count; ++i) track[i] = f[i + 2] == "0" ? 0 : 1;
}

// "MV音声", slot name, item name: the item is loaded at once.
void TvrkMVSys::DefineSound(const TFields& f) {
  const int32_t slot = SoundSlotOf(f[1]);
  if (slot < 0) return;
  TvrkMVWav& wav = Wavs[static_cast<size_t>(slot)];
  wav.Name = f[2];
  TRMDataList* list = hub_.DataList();
  wav.Index = list ? list->IndexOf(wav.Name) : -1;
  // An unlisted name gets the list's own index check (its message box).
  if (list)
    if (TRMDataListItem* item = list->GetItem(wav.Index)) item->Load();
}

// "MV画像", slot name, item name: the first layer showing that item.
void TvrkMVSys::DefineImage(const TFields& f) {
  const int32_t slot = ImageSlotOf(f[1]);
  if (slot < 0) return;
  TvrkMVImage& image = Images[static_cast<size_t>(slot)];
  image.Name = f[2];
  // Finds only a layer that already shows the item when this line runs.
  image.Layer = hub_.IndexOfLayer(image.Name);
}
