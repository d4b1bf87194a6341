// Arbitrary quiz definition lines and command words fed to a quiz over a
// real display hub and media data list, its overlay drawn after every line
// and the layers composed every eighth. The first four bytes seed the
// random generator; the rest is lines separated by newlines (at most 2000).
// Question text is measured and drawn with the real font at one size, made
// once, so an input stays cheap. Errors of lines are what the error box
// would show; any other failure is a finding.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteWholeFileAtomic(path, bytes.data(), bytes.size());
}

std::vector<uint8_t> Bmp(int32_t w, int32_t h, int bits) {
  TRBitmap bmp;
  bmp.SetImageFormat(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bmp.Canvas().SetPixelColor(x, y, static_cast<TColor>(x * 0x10203 + y * 0x30201));
  if (bits != 24) bmp.SetImageFormat(-1, -1, bits);
  TMemoryStream out;
  bmp.SaveToStream(out);
  return out.Bytes();
}

std::vector<uint8_t> RawWave() {
  std::vector<uint8_t> v = {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 32, 0, 0, 0};
  v.insert(v.end(), 32, 0x90);
  return v;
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
    Write(dir + "voice.rwd", RawWave());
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMessageBoxRecorder quiet;
  static const TMediaFolder folder;
  quiet.Clear();
  uint32_t seed = 0;
  size_t i = 0;
  for (; i < 4 && i < size; ++i) seed = seed << 8 | data[i];
  TRandom random(seed);
  TKesra sound(nullptr, std::make_unique<TKesraFakeDevice>());
  sound.SetDebugOption({});
  sound.Loaded();
  TRMDataList list(&sound);
  list.LoadFromFile(folder.dir + "list.txt");
  TRGameSys hub(&list, &sound);
  hub.SetScreenSize(800, 600);
  hub.AddLayer("cert", 0, 0, 1, true);
  hub.AddLayer(seed & 1 ? "board8" : "board", 100, 100, 1, true);
  for (int32_t l = 2; l < 8; ++l) hub.AddLayer("illus", l * 10, 10, 1, true);
  {
    TvrkQuizSys quiz(hub, list, random, std::make_unique<TOneFontText>());
    const std::string text(reinterpret_cast<const char*>(data) + i, size - i);
    size_t start = 0;
    for (int lines = 0; start <= text.size() && lines < 2000; ++lines) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      try {
        quiz.Command(text.substr(start, end - start));
      } catch (const Exception&) {
      }
      quiz.DrawFrame();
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
  return 0;
}
