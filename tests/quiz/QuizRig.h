// A quiz over a real display hub and media data list on small generated
// media: an 800 x 600 screen, a background on layer 0, the board on layer 1,
// ten tiles on layers 2..11, a digit sheet, five certificates, an
// illustration and twelve voices. Question text goes to a recorder that
// measures every character as 10 pixels and marks what it draws with a
// filled rectangle, so layouts are exact.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/sound/Kesra.h"
#include "devices/sound/KesraDevice.h"
#include "devices/sound/KesraWave.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "quiz/QuizSys.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "runtime/media_files.h"

namespace quizrig {

using namespace media_test;

struct TTextCall {
  int32_t x, y;
  std::string text;
  TColor color;
  bool operator==(const TTextCall&) const = default;
};

inline int32_t CodePoints(const std::string& s) {
  int32_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

class TRecordingText : public TvrkQuizText {
 public:
  static constexpr int32_t kCharWidth = 10;
  void SetFont(int32_t height) override { heights.push_back(height); }
  int32_t TextWidth(const std::string& text) override { return CodePoints(text) * kCharWidth; }
  void TextOut(TBitmap& target, int32_t x, int32_t y, const std::string& text, TColor color) override {
    calls.push_back({x, y, text, color});
    target.Canvas().BrushColor = color;
    auto end = [](int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); };
    target.Canvas().FillRect(TRect{x, y, end(int64_t{x} + TextWidth(text)), end(int64_t{y} + 4)});
  }
  std::vector<int32_t> heights;
  std::vector<TTextCall> calls;
};

// Pictures: each a colour of its own, so what reaches the screen tells which.
inline constexpr int32_t kBoardW = 300, kBoardH = 120;
inline constexpr TColor kBoardColor = RGBToColor(90, 90, 90);
inline constexpr int32_t kGlyphW = 6, kGlyphH = 7;
inline TColor GlyphColor(int32_t g) { return RGBToColor(static_cast<uint8_t>(20 + 20 * g), 140, 60); }
inline TColor CertificateColor(int32_t band) { return RGBToColor(200, static_cast<uint8_t>(10 + band), 30); }
inline const char* const kBandNames[] = {"20", "15", "10", "5", "0"};

class TQuizRig {
 public:
  explicit TQuizRig(uint32_t seed = 1, std::unique_ptr<TvrkQuizText> font = nullptr) : random(seed) {
    std::string list;
    dir.PutBmp("data/bg.bmp", 16, 16, Solid(RGBToColor(0, 0, 50)));
    dir.PutBmp("data/board.bmp", kBoardW, kBoardH, Solid(kBoardColor));
    dir.PutBmp("data/tile.bmp", 20, 20, Solid(RGBToColor(0, 80, 0)));
    dir.PutBmp("data/illus.bmp", 100, 100, Solid(RGBToColor(250, 250, 0)));
    dir.PutBmp("data/digits.bmp", kGlyphW, kGlyphH * 11 + 3, [](int32_t, int32_t y) { return GlyphColor(y / kGlyphH); });
    list += "Pic,bg,bg.bmp\nPic,board,board.bmp\nPic,tile,tile.bmp\nPic,illus,illus.bmp\nPic,digits,digits.bmp\n";
    for (int b = 0; b < 5; ++b) {
      std::string name = "cert" + std::to_string(b);
      dir.PutBmp("data/" + name + ".bmp", 40, 30, Solid(CertificateColor(b)));
      list += "Pic," + name + "," + name + ".bmp\n";
    }
    for (int v = 0; v < TvrkQuizSys::VoiceCount; ++v) {
      std::string name = "voice" + std::to_string(v);
      dir.Put("data/" + name + ".rwd", RwdBytes(1, 8000, 8, std::vector<uint8_t>(400, 0x90)));
      list += "Wav," + name + "," + name + ".wav\n";
    }
    dir.PutText("data/list.txt", list);
    auto device = std::make_unique<TKesraFakeDevice>();
    kesra = std::make_unique<TKesra>(nullptr, std::move(device));
    kesra->SetDebugOption({});
    kesra->Loaded();
    this->list = std::make_unique<TRMDataList>(kesra.get());
    this->list->LoadFromFile(dir.Path("data/list.txt"));
    hub = std::make_unique<TRGameSys>(this->list.get(), kesra.get());
    hub->SetScreenSize(800, 600);
    hub->AddLayer("bg", 0, 0, 1, true);
    hub->AddLayer("board", 100, 50, 1, true);
    for (int i = 2; i <= 11; ++i) hub->AddLayer("tile", 20 * i, 500, 1, true);
    if (!font) {
      auto recorder = std::make_unique<TRecordingText>();
      text = recorder.get();
      font = std::move(recorder);
    }
    quiz = std::make_unique<TvrkQuizSys>(*hub, *this->list, random, std::move(font));
  }

  void Lines(const std::vector<std::string>& lines) {
    for (const auto& l : lines) quiz->Command(l);
  }
  // The digit sheet, the five certificates and the twelve voices.
  void DefineMedia() {
    quiz->Command("クイズ数字,digits");
    for (int b = 0; b < 5; ++b) quiz->Command(std::string("クイズ賞状,") + kBandNames[b] + ",cert" + std::to_string(b));
    for (int v = 0; v < TvrkQuizSys::VoiceCount; ++v)
      quiz->Command(std::string("クイズ音声,") + TvrkQuizSys::VoiceNames()[v] + ",voice" + std::to_string(v));
  }
  // A run of N questions; question k reads "Q<k>", its answer field from Answer(k).
  void DefineRun(int32_t n, const std::function<std::string(int32_t)>& answer = nullptr) {
    quiz->Command("クイズ問題数," + std::to_string(n));
    for (int32_t k = 0; k < n; ++k)
      quiz->Command("クイズ問題," + (answer ? answer(k) : std::string("O")) + ",,Q" + std::to_string(k) + ",,");
  }

  // The voice kind channel 2 plays, or -1 when it is silent.
  int32_t VoicePlaying() const {
    TKesraChannel* ch = hub->GetChannel(2);
    if (!ch || ch->GetStatus() == 0) return -1;
    for (int v = 0; v < TvrkQuizSys::VoiceCount; ++v) {
      const TRMDataListItem* item = list->GetItem(list->IndexOf("voice" + std::to_string(v)));
      if (item->Wave && ch->Wave() == item->Wave.get()) return v;
    }
    return -2;  // something else
  }
  void Silence() { hub->StopSound(2); }

  TRBitmap& Back() const { return hub->BackBuffer(); }
  void FillBack(TColor c) {
    Back().Canvas().BrushColor = c;
    Back().Canvas().FillRect({0, 0, 800, 600});
  }
  TRMDataListItem& Item(const std::string& name) const { return *list->GetItem(list->IndexOf(name)); }
  TRBitmap& Board() const { return *Item("board").Picture; }

  TMessageBoxRecorder boxes;
  TMediaFolder dir;
  TRandom random;
  std::unique_ptr<TKesra> kesra;
  std::unique_ptr<TRMDataList> list;
  std::unique_ptr<TRGameSys> hub;
  TRecordingText* text = nullptr;  // owned by the quiz
  std::unique_ptr<TvrkQuizSys> quiz;
};

}  // namespace quizrig
