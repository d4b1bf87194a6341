// The movie theatre: the scene viewer plays five generated scenes through
// its camera into the screen picture, with their sub-window movies, sounds
// and vibration tracks. Everything the viewer shows is a layer the script
// adds and binds to a slot: the scene movies and the gauge's three source
// pictures stand off the screen (the viewer hides them and only reads
// them); indicators that light behind a button are added before it, so
// that when one is put out the button over it is drawn again. The settings'
// theatre page binds a smaller screen, the same pips and quality strip and
// the same sounds, to change the viewer's quality and volumes.
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "PixelFont.h"
#include "ScreenArt.h"
#include "Screens.h"

namespace {

using screen::TBox;
using screen::TButton;
using TFrames = std::vector<TImage>;

constexpr int kW = 640, kH = 480, kFrames = 60, kFps = 30;
constexpr int kScenes = 5;
constexpr TBox kScreen{8, 8, kW, kH};
constexpr TBox kGauge{8, 494, kW, 14};
constexpr TBox kSubWindow{472, 356, 160, 120};
constexpr TBox kPreviewScreen{60, 176, 320, 240};
constexpr TBox kPreviewGauge{60, 422, 320, 10};
constexpr int kPreviewVolumeY = 450;
constexpr int kPreviewQualityX = 420, kPreviewQualityY = 176;
constexpr TRgb kAccent{230, 80, 90};
constexpr TRgb kLampColour{255, 230, 90};

std::string Num(int v) { return std::to_string(v); }
std::string Scene(const char* stem, int scene) { return std::string(stem) + Num(scene + 1); }

// A small hash for the scenes' scattered things.
uint32_t Hash(uint32_t a, uint32_t b = 0) {
  uint32_t h = a * 2654435761u ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 2246822519u;
  return h ^ (h >> 13);
}

// ---- the scenes, 60 frames of 640 x 480 in few flat colours

TFrames NightCity() {
  TFrames frames;
  const TRgb sky[4] = {{8, 10, 40}, {14, 18, 60}, {22, 28, 80}, {34, 40, 100}};
  for (int f = 0; f < kFrames; ++f) {
    TImage img(kW, kH);
    for (int b = 0; b < 4; ++b) img.FillRect(0, b * 90, kW, 90, sky[b]);
    for (int i = 0; i < 40; ++i)
      if ((Hash(i, f / 6) & 7) != 0) img.FillRect(Hash(i) % kW, Hash(i, 99) % 220, 2, 2, {250, 250, 220});
    img.FillCircle(540, 80, 36, {240, 230, 180});
    img.FillRect(0, 400, kW, 80, {30, 30, 36});
    for (int i = 0; i < 10; ++i) img.FillRect((i * 80 + kW - f * 8 % 80) % (kW + 80) - 40, 440, 40, 6, {230, 200, 60});
    for (int b = 0; b < 9; ++b) {
      const int x = b * 72, w = 60, h = 120 + static_cast<int>(Hash(b, 7) % 200);
      img.FillRect(x, 400 - h, w, h, {static_cast<uint8_t>(40 + b * 6), 44, 60});
      for (int wy = 400 - h + 12; wy < 392; wy += 24)
        for (int wx = x + 8; wx < x + w - 8; wx += 16)
          if (Hash(wx * 31 + wy, f / 10) % 3 == 0) img.FillRect(wx, wy, 8, 12, {250, 220, 110});
    }
    // Off the screen at both ends of the loop.
    const int car = (f * 13) % 780 - 120;
    img.FillRoundRect(car, 410, 100, 28, 8, {210, 40, 50});
    img.FillCircle(car + 22, 440, 9, {20, 20, 20});
    img.FillCircle(car + 78, 440, 9, {20, 20, 20});
    img.FillRect(car + 96, 418, 8, 6, {255, 250, 200});
    frames.push_back(std::move(img));
  }
  return frames;
}

TFrames Seaside() {
  TFrames frames;
  for (int f = 0; f < kFrames; ++f) {
    TImage img(kW, kH);
    img.FillRect(0, 0, kW, 100, {110, 170, 240});
    img.FillRect(0, 100, kW, 100, {140, 190, 245});
    img.FillRect(0, 200, kW, 80, {170, 210, 250});
    img.FillCircle(480, 120, 44, {255, 170, 60});
    img.FillRect(0, 280, kW, 150, {30, 90, 170});
    for (int k = 0; k < 5; ++k) {
      const int y0 = 292 + k * 28, dir = k % 2 ? 1 : -1;
      for (int x = 0; x < kW; x += 4)
        img.FillRect(x, y0 + static_cast<int>(6 * std::sin((x + dir * f * 8) * 2 * 3.14159265 / 160)), 4, 3, {230, 240, 255});
    }
    img.FillRect(0, 430, kW, 50, {230, 210, 150});
    const int boat = 60 + f * 6;
    img.FillRect(boat, 300, 90, 16, {120, 60, 30});
    img.FillTriangle(boat + 45, 220, boat + 45, 296, boat + 95, 296, {250, 250, 250});
    const int bird = 600 - f * 9, flap = f % 10 < 5 ? 8 : -4;
    img.Line(bird, 60, bird + 14, 60 + flap, {40, 40, 40}, 3);
    img.Line(bird + 14, 60 + flap, bird + 28, 60, {40, 40, 40}, 3);
    frames.push_back(std::move(img));
  }
  return frames;
}

struct TBurst {
  int x, y, start;
  TRgb colour;
};
constexpr TBurst kBursts[] = {{200, 160, 0, {255, 80, 80}},
                              {450, 130, 15, {90, 255, 120}},
                              {320, 220, 30, {255, 220, 80}},
                              {520, 250, 45, {120, 160, 255}}};
constexpr int kBurstFrames = 30;

TFrames Fireworks() {
  TFrames frames;
  for (int f = 0; f < kFrames; ++f) {
    TImage img(kW, kH, {6, 6, 20});
    for (int x = 0; x < kW; x += 8) img.FillRect(x, 420 - static_cast<int>(30 * std::sin(x / 90.0)), 8, 90, {14, 20, 16});
    for (const TBurst& b : kBursts) {
      const int age = (f - b.start + kFrames) % kFrames;
      if (age >= kBurstFrames) continue;
      const int r = 10 + age * 5, size = age < 20 ? 8 : 5;
      const TRgb c = art::Scale(b.colour, 100 - age * 2);
      for (int i = 0; i < 32; ++i) {
        const double a = i * 3.14159265 / 16;
        img.FillRect(b.x + static_cast<int>(r * std::cos(a)) - size / 2, b.y + static_cast<int>(r * std::sin(a)) - size / 2,
                     size, size, c);
      }
      if (age < 4) img.FillCircle(b.x, b.y, 16 - age * 3, {255, 255, 240});
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

TFrames StarSea() {
  TFrames frames;
  for (int f = 0; f < kFrames; ++f) {
    TImage img(kW, kH, {0, 0, 8});
    for (int i = 0; i < 90; ++i) {
      const double a = (Hash(i) % 6283) / 1000.0;
      // Each star comes back to where it began after the 60 frames.
      const int d = static_cast<int>((Hash(i, 3) % 300 + f * (5 + Hash(i, 5) % 3) * 5) % 300);
      const int size = 1 + d / 100;
      img.FillRect(320 + static_cast<int>(d * std::cos(a)), 240 + static_cast<int>(d * std::sin(a)), size, size,
                   {220, 230, 255});
    }
    img.FillCircle(110, 380, 70, {90, 60, 170});
    img.FillRect(30, 376, 160, 8, {200, 180, 240});
    img.FillCircle(110, 380, 60, {90, 60, 170});
    frames.push_back(std::move(img));
  }
  return frames;
}

// A reel symbol, 140 x 110, by kind.
void ReelSymbol(TImage& img, int x, int y, int kind) {
  switch (kind % 5) {
    case 0:  // seven: a red disc
      img.FillCircle(x + 70, y + 55, 40, {220, 30, 40});
      img.FillRect(x + 50, y + 35, 40, 10, {255, 255, 255});
      img.FillRect(x + 76, y + 35, 10, 44, {255, 255, 255});
      break;
    case 1:  // bell
      img.FillCircle(x + 70, y + 50, 34, {240, 190, 40});
      img.FillRect(x + 36, y + 50, 68, 30, {240, 190, 40});
      break;
    case 2:  // cherries
      img.FillCircle(x + 50, y + 66, 22, {200, 20, 60});
      img.FillCircle(x + 92, y + 62, 22, {200, 20, 60});
      img.Line(x + 50, y + 44, x + 74, y + 14, {40, 140, 40}, 4);
      img.Line(x + 92, y + 40, x + 74, y + 14, {40, 140, 40}, 4);
      break;
    case 3:  // BAR
      img.FillRect(x + 20, y + 30, 100, 50, {30, 30, 30});
      img.FillRect(x + 28, y + 40, 84, 30, {250, 250, 250});
      break;
    default:  // replay
      img.FillRoundRect(x + 16, y + 30, 108, 50, 12, {40, 120, 220});
      break;
  }
}

TFrames Reels() {
  TFrames frames;
  constexpr int kCell = 110, kCycle = 5 * kCell;
  for (int f = 0; f < kFrames; ++f) {
    TImage img(kW, kH, {90, 10, 20});
    img.FillRect(40, 50, 560, 380, {200, 160, 60});
    for (int r = 0; r < 3; ++r) {
      const int x = 60 + r * 180;
      TImage reel(140, 340, {250, 248, 235});
      // Whole turns in the 60 frames, so that the movie loops seamlessly.
      const int offset = f * kCycle * (r + 2) / kFrames;
      for (int k = -1; k < 5; ++k) {
        const int y = k * kCell - offset % kCell;
        ReelSymbol(reel, 0, y, k + offset / kCell + r);
      }
      img.Blit(reel, x, 70);
    }
    img.FillRect(40, 236, 560, 4, {255, 60, 60});
    frames.push_back(std::move(img));
  }
  return frames;
}

// The curtain that opens before the theatre: two halves drawn apart over
// the dark stage, in a second.
TFrames Curtain() {
  TFrames frames;
  for (int f = 0; f < 24; ++f) {
    TImage img(800, 600, {10, 6, 8});
    DrawPixelText(img, 400 - PixelTextWidth("PIVANA THEATRE", 4) / 2, 280, "PIVANA THEATRE", {230, 190, 80}, 4);
    const int open = f * f * 400 / (23 * 23);
    for (int side = 0; side < 2; ++side) {
      const int x = side ? 400 + open : 0, w = 400 - open;
      for (int fold = 0; fold < w; fold += 40)
        img.FillRect(side ? x + fold : x + w - fold - 40, 0, std::min(40, w - fold), 600,
                     fold / 40 % 2 ? TRgb{150, 20, 30} : TRgb{120, 10, 24});
    }
    img.FillRect(0, 0, 800, 40, {90, 8, 16});
    frames.push_back(std::move(img));
  }
  return frames;
}

// Every other pixel of every other row, twice: a quarter-size copy for the
// sub-window that keeps the scene's flat colours, in a frame that shows where
// to take it, also over the dark scenes.
TFrames Shrink(const TFrames& frames) {
  TFrames small;
  for (const TImage& f : frames) {
    TImage s(f.Width() / 4, f.Height() / 4);
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) s.Set(x, y, f.Get(x * 4 + 1, y * 4 + 1));
    s.FrameRect(0, 0, s.Width(), s.Height(), {230, 190, 90}, 2);
    small.push_back(std::move(s));
  }
  return small;
}

// The frames of each scene's movie in which the pad vibrates.
std::vector<int> VibrationTrack(int scene) {
  std::vector<int> on(kFrames, 0);
  auto set = [&](int from, int to) {
    for (int i = from; i <= to; ++i) on[static_cast<size_t>(i)] = 1;
  };
  switch (scene) {
    case 0: set(30, 34); break;               // the car's horn
    case 1:  // breakers
      set(10, 13);
      set(40, 43);
      break;
    case 2:
      for (const TBurst& b : kBursts) set(b.start, b.start + 4);
      break;
    case 3: set(0, 2); break;
    default:
      for (int i = 0; i < 3; ++i) set(i * 20, i * 20 + 3);
      break;
  }
  return on;
}

// ---- sounds: two voice tracks, an effect and an ambience, each a loop of
// the movie's two seconds.

TPcm Voice(int scene, bool second) {
  static const double kRoots[kScenes] = {220.0, 261.6, 293.7, 196.0, 246.9};
  const double root = kRoots[scene] * (second ? 1.5 : 1.0);
  const double steps[8] = {1.0, 1.125, 1.25, 1.5, 1.25, 1.125, 1.0, 0.75};
  TPcm p;
  for (int i = 0; i < 8; ++i)
    if ((i + second) % 2 == 0 || scene % 2) p.Tone(i * 0.25, 0.22, root * steps[(i + scene) % 8], 0.18, 2.5);
  p.samples.resize(static_cast<size_t>(2.0 * p.rate), 0);
  return p;
}

TPcm Effect(int scene) {
  TPcm p;
  for (int i = 0; i < 4; ++i) p.Noise(i * 0.5, 0.3, 0.15 + 0.05 * scene, 100u + static_cast<uint32_t>(scene * 8 + i));
  p.samples.resize(static_cast<size_t>(2.0 * p.rate), 0);
  return p;
}

TPcm Ambience(int scene) {
  TPcm p;
  p.Tone(0, 2.0, 55.0 + 11.0 * scene, 0.12, 0.3);
  p.Tone(0, 2.0, 82.5 + 11.0 * scene, 0.08, 0.3);
  p.samples.resize(static_cast<size_t>(2.0 * p.rate), 0);
  return p;
}

// ---- pictures of the controls

// The gauge's pictures: segments off, on, and the progress fill, each with
// its scene's number, so that the lit one tells which scene plays.
TImage Gauge(int w, int h, int kind) {
  const TRgb colours[3] = {{50, 50, 60}, {90, 160, 200}, {255, 220, 80}};
  const TRgb numbers[3] = {{150, 150, 170}, {20, 40, 60}, {90, 60, 0}};
  TImage img(w, h, {10, 10, 10});
  const int segment = w / kScenes;
  for (int s = 0; s < kScenes; ++s) {
    img.FillRect(s * segment + 1, 1, segment - 2, h - 2, colours[kind]);
    const std::string n = Num(s + 1);
    DrawPixelText(img, s * segment + (segment - PixelTextWidth(n, 1)) / 2, (h - 7) / 2, n, numbers[kind], 1);
  }
  return img;
}

// A highlight that lights behind a button: a bright rounded frame around it.
TImage Highlight(int w, int h) {
  TImage img(w, h, art::kKey);
  img.FillRoundRect(0, 0, w, h, 8, kLampColour);
  img.Set(0, h - 1, art::kKey);
  return img;
}

// The quality strip, one frame a quality.
TImage QualityStrip() {
  TImage img(136, 3 * 28, {20, 10, 14});
  for (int q = 0; q < 3; ++q) {
    img.FrameRect(0, q * 28, 136, 28, kAccent, 2);
    for (int k = 0; k <= q; ++k) img.FillRect(92 + k * 14, q * 28 + 7, 10, 14, kLampColour);
  }
  return img;
}

// ---- layout

struct TBank {
  const char* label;
  const char* pips;  // the slot names' stem: 音量V1 .. 音量V5
  const char* down;
  const char* up;
};
constexpr TBank kBanks[3] = {{"声", "音量V", "VVolD", "VVolU"}, {"効果", "音量S", "SVolD", "SVolU"},
                             {"環境", "音量B", "BVolD", "BVolU"}};

// Bank B's group on the volume row at Y: label, minus, five pips, plus.
int BankX(int bank) { return 8 + bank * 210; }
TBox PipBox(int bank, int pip, int y) { return {BankX(bank) + 80 + pip * 18, y + 4, 14, 22}; }

std::vector<TButton> VolumeButtons(int y) {
  std::vector<TButton> b;
  for (int k = 0; k < 3; ++k) {
    const TRgb c{90, 70, 120};
    b.push_back({Scene("シアター音量下", k), "−", {BankX(k) + 44, y, 30, 30}, c, kBanks[k].down, 20});
    b.push_back({Scene("シアター音量上", k), "+", {BankX(k) + 170, y, 30, 30}, c, kBanks[k].up, 20});
  }
  return b;
}

// The quality switch with its strip under it, at (X, Y).
TButton QualityButton(int x, int y) { return {"シアター画質ボタン", "画質", {x, y, 136, 36}, kAccent, "QualityChange"}; }
TBox QualityStripBox(int x, int y) { return {x, y + 42, 136, 28}; }

// The columns of the right panel: scenes, cameras, timers.
TBox Cell(int column, int row) { return {660 + column * 48, 40 + row * 50, 42, 40}; }
TBox Behind(const TBox& b) { return {b.x - 3, b.y - 3, b.w + 6, b.h + 6}; }
// The voice track buttons along the bottom, and the sub-window's switch.
TBox VoiceBox(int i) { return {110 + i * 90, 556, 80, 34}; }
constexpr TBox kSubWindowButton{660, 386, 90, 36};

const std::vector<TButton>& TheatreButtons() {
  static const std::vector<TButton> b = [] {
    std::vector<TButton> v;
    const TRgb scene{150, 60, 70}, camera{70, 100, 150}, timer{80, 130, 80}, voice{120, 80, 140};
    const char* cameraLabels[5] = {"1", "2", "3", "4", "自動"};
    const char* cameraLines[5] = {"Camera1", "Camera2", "Camera3", "Camera4", "CameraA"};
    const char* timerLabels[5] = {"10", "20", "30", "60", "∞"};
    const char* timerLines[5] = {"Timer10", "Timer20", "Timer30", "Timer60", "Timer8"};
    for (int i = 0; i < 5; ++i) {
      v.push_back({Scene("シアター場面", i), Num(i + 1), Cell(0, i), scene, "Enable" + Num(i + 1), 20});
      v.push_back({Scene("シアターカメラ", i), cameraLabels[i], Cell(1, i), camera, cameraLines[i], 17});
      v.push_back({Scene("シアター時間", i), timerLabels[i], Cell(2, i), timer, timerLines[i], 18});
    }
    v.push_back(QualityButton(660, 300));
    v.push_back({"シアター小窓ボタン", "小窓", kSubWindowButton, voice, "SubWinVis"});
    v.push_back({"シアター戻る", "タイトルへ", {660, 440, 136, 44}, {90, 110, 150}, "ジャンプ,@シアター終了"});
    const char* voiceLabels[3] = {"声 1", "声 2", "両方"};
    const char* voiceLines[3] = {"VoiceCh1", "VoiceCh2", "VoiceChAll"};
    for (int i = 0; i < 3; ++i) v.push_back({Scene("シアター声", i), voiceLabels[i], VoiceBox(i), voice, voiceLines[i], 20});
    for (const TButton& button : VolumeButtons(516)) v.push_back(button);
    return v;
  }();
  return b;
}

// The indicators behind buttons, each with its viewer slot.
struct TIndicator {
  std::string item, slot;
  TBox box;
};
std::vector<TIndicator> Indicators() {
  std::vector<TIndicator> v;
  const char* cameras[5] = {"カメラ1", "カメラ2", "カメラ3", "カメラ4", "カメラA"};
  const char* timers[5] = {"タイマー10", "タイマー20", "タイマー30", "タイマー60", "タイマー8"};
  for (int i = 0; i < 5; ++i) {
    v.push_back({Scene("シアターカメラ印", i), cameras[i], Behind(Cell(1, i))});
    v.push_back({Scene("シアター時間印", i), timers[i], Behind(Cell(2, i))});
  }
  const char* voices[3] = {"声Ch1", "声Ch2", "声All"};
  for (int i = 0; i < 3; ++i) v.push_back({Scene("シアター声印", i), voices[i], Behind(VoiceBox(i))});
  v.push_back({"シアター小窓印", "小窓ON", Behind(kSubWindowButton)});
  return v;
}

// The layers both pages share: the scene movies and the gauge's sources
// off the screen, then the screen and the gauge.
std::string ViewerLayers(const std::string& screen, const TBox& at, const std::string& gauge, const TBox& gaugeAt) {
  std::string s;
  for (int i = 0; i < kScenes; ++i) s += screen::LayerLine(Scene("本編動画", i), 800, 0);
  for (const char* kind : {"無効", "有効", "進行"}) s += screen::LayerLine(gauge + kind, 800, 0);
  s += screen::LayerLine(screen, at.x, at.y);
  s += screen::LayerLine(gauge, gaugeAt.x, gaugeAt.y);
  return s;
}

// The pips of the three banks and the quality strip.
std::string LevelLayers(int volumeY, const TBox& strip) {
  std::string s;
  for (int k = 0; k < 3; ++k)
    for (int pip = 0; pip < 5; ++pip) {
      const TBox b = PipBox(k, pip, volumeY);
      s += screen::LayerLine(std::string("シアター") + kBanks[k].pips + Num(pip + 1), b.x, b.y);
    }
  s += screen::LayerLine("シアター画質", strip.x, strip.y, 3);
  return s;
}

// The viewer: created, its slots bound, its camera paths, gauge widths and
// vibration tracks defined, and started.
std::string ViewerLines(const std::string& screen, const std::string& gauge, int gaugeSegment, bool subWindows) {
  std::string s = "ビュー起動\n";
  s += "MV画像,ゲージ," + gauge + "\n";
  for (const char* kind : {"無効", "有効", "進行"}) s += std::string("MV画像,ゲージ") + kind + "," + gauge + kind + "\n";
  s += "MV画像,スクリーン," + screen + "\n";
  for (int i = 0; i < kScenes; ++i) s += "MV画像," + Scene("本編", i) + "," + Scene("本編動画", i) + "\n";
  if (subWindows) {
    for (int i = 0; i < kScenes; ++i) s += "MV画像," + Scene("本編小窓", i) + "," + Scene("本編小窓動画", i) + "\n";
    for (const TIndicator& i : Indicators()) s += "MV画像," + i.slot + "," + i.item + "\n";
  }
  for (const TBank& b : kBanks)
    for (int pip = 1; pip <= 5; ++pip)
      s += std::string("MV画像,") + b.pips + Num(pip) + ",シアター" + b.pips + Num(pip) + "\n";
  s += "MV画像,画質,シアター画質\n";
  for (int i = 0; i < kScenes; ++i) {
    s += "MV音声," + Scene("声Ch1_", i) + "," + Scene("シアター声A", i) + "\n";
    s += "MV音声," + Scene("声Ch2_", i) + "," + Scene("シアター声B", i) + "\n";
    s += "MV音声," + Scene("効果音", i) + "," + Scene("シアター効果", i) + "\n";
    s += "MV音声," + Scene("環境音", i) + "," + Scene("シアター環境", i) + "\n";
  }
  s += "MVゲージ幅";
  for (int i = 0; i < kScenes; ++i) s += "," + Num(gaugeSegment);
  s += "\n";
  // Four paths in movie pixels (Left, Top, Right, Bottom, frames of each key):
  // the whole picture and its middle; a pan at twice the size; the four
  // quarters; a slow pull back.
  s += "MVカメラ,1,0,0,640,480,60,160,120,480,360,60\n";
  s += "MVカメラ,2,0,120,320,360,40,320,120,640,360,40\n";
  s += "MVカメラ,3,0,0,320,240,30,320,0,640,240,30,320,240,640,480,30,0,240,320,480,30\n";
  s += "MVカメラ,4,240,180,400,300,45,120,90,520,390,45,0,0,640,480,45\n";
  for (int i = 0; i < kScenes; ++i) {
    s += "MV振動," + Num(i + 1);
    for (int v : VibrationTrack(i)) s += v ? ",1" : ",0";
    s += "\n";
  }
  s += "ビュー設定終了\n";
  return s;
}

}  // namespace

void WriteTheatre(TOutput& out) {
  TFrames (*scenes[kScenes])() = {NightCity, Seaside, Fireworks, StarSea, Reels};
  for (int i = 0; i < kScenes; ++i) {
    const TFrames frames = scenes[i]();
    out.Movie(Scene("本編動画", i), "mov\\theatre\\scene" + Num(i + 1) + ".rcx", frames, kFps);
    out.Movie(Scene("本編小窓動画", i), "mov\\theatre\\small" + Num(i + 1) + ".rcx", Shrink(frames), kFps);
    out.Sound(Scene("シアター声A", i), "se\\theatre\\voice1_" + Num(i + 1) + ".wav", Voice(i, false), TPack::Plain);
    out.Sound(Scene("シアター声B", i), "se\\theatre\\voice2_" + Num(i + 1) + ".wav", Voice(i, true), TPack::Packed);
    out.Sound(Scene("シアター効果", i), "se\\theatre\\effect" + Num(i + 1) + ".wav", Effect(i), TPack::Plain);
    out.Sound(Scene("シアター環境", i), "se\\theatre\\ambience" + Num(i + 1) + ".wav", Ambience(i), TPack::Packed);
  }

  out.Movie("シアター幕", "mov\\theatre\\curtain.rcx", Curtain(), 24);

  // The theatre's background: the screen's frame, the panels' labels and
  // the scenes' names by their buttons.
  TImage back(800, 600, {40, 8, 14});
  back.GradientRect(0, 0, 800, 600, {60, 10, 20}, {24, 4, 8});
  back.FillRect(kScreen.x - 4, kScreen.y - 4, kScreen.w + 8, kScreen.h + 8, {200, 160, 60});
  back.FillRect(kScreen.x, kScreen.y, kScreen.w, kScreen.h, {0, 0, 0});
  std::vector<TLabel> labels{{660, 14, 16, 0xFFE0E0, "場面"}, {705, 14, 16, 0xFFE0E0, "カメラ"},
                             {756, 14, 16, 0xFFE0E0, "秒"}, {8, 562, 20, 0xFFFFFF, "声の種類"},
                             {380, 562, 16, 0xFFD0D0, "小窓は画面の上でドラッグして動かせます"}};
  for (int k = 0; k < 3; ++k) labels.push_back({BankX(k), 521, 18, 0xFFFFFF, kBanks[k].label});
  out.Picture("シアター背景", "pic\\theatre\\back.bmp", back, TPack::Packed, 24, labels);
  out.Picture("シアター画面", "pic\\theatre\\screen.bmp", TImage(kW, kH), TPack::Packed);
  out.Picture("設定シアター画面", "pic\\theatre\\preview.bmp", TImage(kPreviewScreen.w, kPreviewScreen.h), TPack::Plain);
  const char* kinds[3] = {"無効", "有効", "進行"};
  for (int k = 0; k < 3; ++k) {
    out.Picture(std::string("シアターゲージ") + kinds[k], "pic\\theatre\\gauge" + Num(k) + ".bmp", Gauge(kGauge.w, kGauge.h, k),
                TPack::Plain);
    out.Picture(std::string("設定ゲージ") + kinds[k], "pic\\theatre\\smallgauge" + Num(k) + ".bmp",
                Gauge(kPreviewGauge.w, kPreviewGauge.h, k), TPack::Plain);
  }
  out.Picture("シアターゲージ", "pic\\theatre\\gauge.bmp", Gauge(kGauge.w, kGauge.h, 0), TPack::Plain);
  out.Picture("設定ゲージ", "pic\\theatre\\smallgauge.bmp", Gauge(kPreviewGauge.w, kPreviewGauge.h, 0), TPack::Plain);
  for (const TIndicator& i : Indicators())
    out.Picture(i.item, "pic\\theatre\\lamp" + Num(i.box.w) + "x" + Num(i.box.h) + ".bmp", Highlight(i.box.w, i.box.h),
                TPack::Plain);
  for (const TBank& b : kBanks)
    for (int pip = 1; pip <= 5; ++pip) {
      TImage p(14, 22, {30, 20, 10});
      p.FillRect(2, 2, 10, 18, kLampColour);
      out.Picture(std::string("シアター") + b.pips + Num(pip), "pic\\theatre\\pip.bmp", p, TPack::Plain);
    }
  out.Picture("シアター画質", "pic\\theatre\\quality.bmp", QualityStrip(), TPack::Plain, 24,
              {{8, 4, 18, 0xFFFFFF, "標準"}, {8, 32, 18, 0xFFFFFF, "きれい"}, {8, 60, 18, 0xFFFFFF, "最高"}});
  screen::WriteButtons(out, TheatreButtons(), "theatre");
  out.Picture("シアターマップ", "pic\\theatre\\map.bmp", screen::ClickMap(TheatreButtons()), TPack::Packed);
}

std::string TheatreScript() {
  std::string s = R"(# シアター: ビューアが五つの場面をカメラで映す
@シアター
レイヤー消去
クリックポイント消去
音声停止,2
# 幕が開ききるまで待つ: 動画が最後のコマに着くと待機が終わる
レイヤー追加,シアター幕,0,0,1,固定
待機,-1,クリック無効,シアター幕
レイヤー消去
レイヤー追加,シアター背景,0,0,1,固定
)";
  s += ViewerLayers("シアター画面", kScreen, "シアターゲージ", kGauge);
  for (int i = 0; i < kScenes; ++i) s += screen::LayerLine(Scene("本編小窓動画", i), kSubWindow.x, kSubWindow.y);
  s += "# 印はボタンの後ろに置く: 消えたところは背景から戻り、上のボタンが描き直される\n";
  for (const TIndicator& i : Indicators()) s += screen::LayerLine(i.item, i.box.x, i.box.y, 1, true);
  s += LevelLayers(516, QualityStripBox(660, 300));
  s += screen::ButtonLines(TheatreButtons(), "シアターマップ");
  s += ViewerLines("シアター画面", "シアターゲージ", kGauge.w / kScenes, true);
  s += screen::FadeIn(400);
  s += R"(@シアター待ち
待機,-1,クリック無効
ジャンプ,@シアター待ち
@シアター終了
# ビューアを閉じても音は止まらない
ビュー停止
音声停止,1
音声停止,2
音声停止,3
音声停止,4
ジャンプ,@タイトル
)";
  return s;
}

std::vector<screen::TButton> TheatrePreviewButtons() {
  std::vector<TButton> b = VolumeButtons(kPreviewVolumeY);
  b.push_back(QualityButton(kPreviewQualityX, kPreviewQualityY));
  return b;
}

std::string TheatrePreviewLayers() {
  return ViewerLayers("設定シアター画面", kPreviewScreen, "設定ゲージ", kPreviewGauge) +
         LevelLayers(kPreviewVolumeY, QualityStripBox(kPreviewQualityX, kPreviewQualityY));
}

std::vector<TLabel> TheatrePreviewLabels() {
  std::vector<TLabel> labels;
  for (int k = 0; k < 3; ++k) labels.push_back({BankX(k), kPreviewVolumeY + 5, 18, 0xFFFFFF, kBanks[k].label});
  return labels;
}

std::string TheatrePreviewViewer() { return ViewerLines("設定シアター画面", "設定ゲージ", kPreviewGauge.w / kScenes, false); }
