// Arbitrary quiz definition lines and command words fed to a quiz over a
// real display hub and media data list, its overlay drawn after every line
// and the layers composed every eighth. The first four bytes seed the
// random generator; the rest is lines separated by newlines.
// Each input stays cheap: a few kilobytes of at most 400 lines; the media,
// the sound component, the list and the hub with its 800 x 600 back buffer
// are made once per process, the list read afresh and the layers added
// anew for every input; the 8-bit board has a palette of 16 colours, so
// that each pixel written into it searches few; the certificate's frames
// that cover the screen show on every fourth line only; question text is
// measured and drawn with the real font at one size, made once. Errors of
// lines are what the error box would show; any other failure is a finding.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../tests/runtime/media_bytes.h"
#include "devices/sound/Kesra.h"
#include "devices/sound/KesraDevice.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/Stream.h"
#include "platform/TextRenderer.h"
#include "quiz/QuizSys.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr int kMaxLines = 400;
constexpr int kShowEvery = 4;
constexpr int kCoveringFrames = 9;

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteWholeFileAtomic(path, bytes.data(), bytes.size());
}

// A 24-bit picture, or an 8-bit one of a 16-colour palette.
std::vector<uint8_t> Bmp(int32_t w, int32_t h, int bits) {
  TRBitmap bmp;
  bmp.SetImageFormat(w, h, bits);
  if (bits == 8) {
    std::vector<TPaletteEntry> palette;
    for (int i = 0; i < 16; ++i)
      palette.push_back(
          {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 17), static_cast<uint8_t>(i * 40), 0});
    bmp.SetPalette(palette);
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bmp.Canvas().SetPixelColor(x, y, static_cast<TColor>(x * 0x10203 + y * 0x30201));
  TMemoryStream out;
  bmp.SaveToStream(out);
  return out.Bytes();
}

// The media, made once per process and removed at its end: a board (also
// as an 8-bit picture), a digit sheet, a certificate larger than the
// screen and one smaller, an illustration, a voice and a damaged picture.
struct TMediaFolder {
  std::string dir;
  TMediaFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz-quizdef-XXXXXX").string();
    dir = std::string(mkdtemp(tmpl.data())) + "/";
    Write(dir + "board.bmp", Bmp(64, 32, 24));
    Write(dir + "board8.bmp", Bmp(12, 8, 8));
    Write(dir + "digits.bmp", Bmp(5, 34, 24));
    Write(dir + "cert.bmp", Bmp(40, 30, 24));
    Write(dir + "wide.bmp", Bmp(900, 4, 24));
    Write(dir + "illus.bmp", Bmp(8, 8, 24));
    Write(dir + "voice.rwd", media_test::RwdBytes(1, 8000, 8, std::vector<uint8_t>(32, 0x90)));
    Write(dir + "bad.bmp", {'B', 'M', 1, 2, 3});
    const std::string list =
        "Pic,board,board.bmp\nPic,board8,board8.bmp\nPic,digits,digits.bmp\nPic,cert,cert.bmp\n"
        "Pic,wide,wide.bmp\nPic,illus,illus.bmp\nWav,voice,voice.wav\nPic,bad,bad.bmp\n";
    Write(dir + "list.txt", std::vector<uint8_t>(list.begin(), list.end()));
  }
  ~TMediaFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

class TOneFontText : public TvrkQuizText {
 public:
  void SetFont(int32_t) override {}
  int32_t TextWidth(const std::string& text) override { return Font().TextWidth(text); }
  void TextOut(TBitmap& target, int32_t x, int32_t y, const std::string& text, TColor color) override {
    Font().DrawText(target, x, y, text, color);
  }

 private:
  static const TTextRenderer& Font() {
    static const TTextRenderer font(14, true);
    return font;
  }
};

// The sound component, the list and the hub, made once per process: a new
// back buffer of 800 x 600 for every input would cost more than its lines.
struct TStage {
  TKesra sound{nullptr, std::make_unique<TKesraFakeDevice>()};
  TRMDataList list{&sound};
  TRGameSys hub{&list, &sound};
  TStage() {
    sound.SetDebugOption({});
    sound.Loaded();
    hub.SetScreenSize(800, 600);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static TMessageBoxRecorder quiet;
  static const TMediaFolder folder;
  static TStage stage;
  quiet.Clear();
  uint32_t seed = 0;
  size_t i = 0;
  for (; i < 4 && i < size; ++i) seed = seed << 8 | data[i];
  TRandom random(seed);
  // Every item listed afresh, unloaded, under new layers.
  TRGameSys& hub = stage.hub;
  TRMDataList& list = stage.list;
  list.LoadFromFile(folder.dir + "list.txt");
  hub.AddLayer("cert", 0, 0, 1, true);
  hub.AddLayer(seed & 1 ? "board8" : "board", 100, 100, 1, true);
  for (int32_t l = 2; l < 8; ++l) hub.AddLayer("illus", l * 10, 10, 1, true);
  {
    TvrkQuizSys quiz(hub, list, random, std::make_unique<TOneFontText>());
    // The certificate's first frames cover the screen: on all but every
    // fourth line the list's pictures are held apart while they draw (as
    // after a failed read), and the quiz only counts the frame.
    std::vector<std::unique_ptr<TRBitmap>> held(static_cast<size_t>(list.Count()));
    auto swapPictures = [&] {
      for (int32_t k = 0; k < list.Count(); ++k) std::swap(list.GetItem(k)->Picture, held[static_cast<size_t>(k)]);
    };
    const std::string text(reinterpret_cast<const char*>(data) + i, size - i);
    size_t start = 0;
    for (int lines = 0; start <= text.size() && lines < kMaxLines; ++lines) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      try {
        quiz.Command(text.substr(start, end - start));
      } catch (const Exception&) {
      }
      const bool hides =
          quiz.CertificateFrame >= 0 && quiz.CertificateFrame < kCoveringFrames && lines % kShowEvery != 0;
      if (hides) swapPictures();
      quiz.DrawFrame();
      if (hides) swapPictures();
      if (lines % 8 == 7) hub.Render();
      start = end + 1;
    }
    if (quiz.QuestionCount >= TvrkQuizSys::RunLength) {
      std::set<int32_t> drawn(quiz.Order.begin(), quiz.Order.end());
      if (drawn.size() != quiz.Order.size()) __builtin_trap();
      if (*drawn.begin() < 0 || *drawn.rbegin() >= quiz.QuestionCount) __builtin_trap();
    } else if (quiz.QuestionCount != 0) {
      __builtin_trap();  // a run of fewer than twenty was taken
    }
    if (quiz.CertificateFrame > 10 || quiz.DigitHeight * TvrkQuizSys::GlyphCount > quiz.Digits->Height())
      __builtin_trap();
    // Released behind the quiz's back: freeing it must not write into the board.
    if (seed & 2) {
      for (int32_t k = 0; k < list.Count(); ++k) list.GetItem(k)->Unload();
    }
  }
  for (int32_t c = 0; c < 8; ++c) hub.StopSound(c);
  // Freed within the input, so that no input looks like a leak.
  hub.ClearLayers();
  list.Clear();
  return 0;
}
