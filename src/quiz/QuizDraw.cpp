// The quiz's drawing: the question on the board ("QuizDraw") and the overlay
// in the back buffer (DrawFrame), laid out for an 800 x 600 screen.
#include "platform/Rect.h"
#include "quiz/QuizSys.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"

namespace {

constexpr int32_t kScreenW = 800;
constexpr int32_t kScreenH = 600;
// The illustration's layer, and how far it pushes the text to the right.
constexpr int32_t kIllustrationX = 60;
constexpr int32_t kIllustrationY = 160;
constexpr int32_t kIllustrationShift = 204;
// The certificate shrinks to its own size in this many frames.
constexpr int32_t kCertificateFrames = 10;
// The remaining count's two places and the right end of the rate's digits.
constexpr int32_t kCountTensX = 677;
constexpr int32_t kCountUnitsX = 717;
constexpr int32_t kRateRight = 126;
constexpr int32_t kDigitsY = 415;
constexpr int32_t kLeadingOne = 10;  // the glyph of a leading "1"

}  // namespace

void TvrkQuizSys::QuizDraw() {
  if (!run_) return;
  // A question that never came would be a blank board scored as wrong. All
  // N lines must have come, not only the drawn ones, so that a refusal does
  // not depend on the draw; the count only grows within a run, so only its
  // first question can be refused.
  if (QuestionCounter < QuestionCount) {
    run_ = false;
    throw EvrkQuizError("クイズ問題数 " + std::to_string(QuestionCount) + ": クイズ問題の行が足りません (" +
                        std::to_string(QuestionCount) + "行のところ" + std::to_string(QuestionCounter) + "行)");
  }
  if (!InRun()) return;  // after the twentieth answer there is no question
  QuestionShown = true;
  ShowRate = true;
  TRGameImage* layer = hub_.GetLayer(1);
  TRBitmap* found = layer ? list_.LoadedPicture(layer->Index) : nullptr;
  if (!found) return;  // no board to write on
  TRBitmap& board = *found;
  BoardItem = layer->Index;
  if (CleanBoard->Width() < 10) {
    CleanBoard->SetImageFormat(board.Width(), board.Height(), 24);
    CleanBoard->Canvas().Draw(0, 0, board);
  } else {
    board.Canvas().Draw(0, 0, *CleanBoard);  // wipes the previous question
  }
  text_->SetFont(FontHeight);
  const size_t p = static_cast<size_t>(Current);
  int64_t x0 = TextX;
  if (!Illustrations[p].empty()) {
    x0 += kIllustrationShift;
    // Added at every draw of the question, and never removed by the quiz.
    hub_.AddLayer(Illustrations[p], kIllustrationX, kIllustrationY, 1, true);
  }
  // One, two or three lines sit on the same middle.
  const int32_t n = 1 + !Line2[p].empty() + !Line3[p].empty();
  const int64_t gap = FontHeight / 3;
  const int64_t y0 = TextY + (n == 1 ? 4 * gap : n == 2 ? 2 * gap : 0);
  const std::string* lines[3] = {&Line1[p], &Line2[p], &Line3[p]};
  for (int32_t i = 0; i < n; ++i) {
    const std::string& t = *lines[i];
    const int64_t tw = text_->TextWidth(t);
    const int64_t x = x0 + (board.Width() - x0 - tw) / 2;  // centred between x0 and the right edge
    const int64_t y = y0 + (FontHeight + gap) * i;
    text_->TextOut(board, Clamp32(x + 1), Clamp32(y + 1), t, clBlack);
    text_->TextOut(board, Clamp32(x + 1), Clamp32(y + 2), t, clBlack);
    text_->TextOut(board, Clamp32(x), Clamp32(y), t, clWhite);
  }
}

void TvrkQuizSys::DrawFrame() {
  hub_.BackBuffer().Canvas().CopyMode = TCopyMode::SrcCopy;
  if (CertificateFrame >= 0) {
    DrawCertificate();  // alone: neither count nor rate while it shows
    return;
  }
  if (QuestionShown || ShowCount) DrawRemaining();
  if (ShowRate) DrawRate();
}

void TvrkQuizSys::DrawCertificate() {
  const size_t band = static_cast<size_t>(BandOf(CorrectCount));
  // An undefined or unlisted band, or one whose picture was released, shows nothing.
  TRBitmap* picture = certificateDefined_[band] ? list_.LoadedPicture(Certificates[band]) : nullptr;
  TCanvas& back = hub_.BackBuffer().Canvas();
  const int64_t f = CertificateFrame;
  if (f >= kCertificateFrames) {
    if (picture) back.Draw((kScreenW - picture->Width()) / 2, (kScreenH - picture->Height()) / 2, *picture);
    return;
  }
  if (picture) {
    // Each frame moves every edge inward by a quarter of the free margin:
    // twice the margin outside the screen at frame 0, the screen at 8.
    const int64_t m = ((f - 8) * (kScreenW - picture->Width()) * 8) / 32;
    const int64_t v = ((f - 8) * (kScreenH - picture->Height()) * 8) / 32;
    back.CopyRect(TRect{Clamp32(m), Clamp32(v), Clamp32(kScreenW - m), Clamp32(kScreenH - v)}, picture->Canvas(),
                  TRect{0, 0, picture->Width(), picture->Height()});
  }
  ++CertificateFrame;
}

void TvrkQuizSys::DrawRemaining() {
  if (QuestionShown && !ShowCount) {
    // Taken once, when the question first shows; it stays until "CountOff".
    ShowCount = true;
    Remaining = RunLength - 1 - Current;
  }
  if (Remaining >= 10) CopyGlyph(kLeadingOne, kCountTensX, kDigitsY);
  CopyGlyph(Remaining % 10, kCountUnitsX, kDigitsY);
}

void TvrkQuizSys::DrawRate() {
  const int64_t r = LifetimeTries < 1 ? 0 : int64_t{LifetimeCorrect} * 100 / LifetimeTries;
  // Totals edited by hand can give a rate no glyphs exist for: nothing is shown.
  if (r < 0 || r > 100) return;
  const int32_t w = DigitWidth;
  const int32_t rate = static_cast<int32_t>(r);
  if (rate == 100) {
    CopyGlyph(kLeadingOne, kRateRight - 3 * w, kDigitsY);
    CopyGlyph(0, kRateRight - 2 * w, kDigitsY);
    CopyGlyph(0, kRateRight - w, kDigitsY);
  } else if (rate >= 10) {
    CopyGlyph(rate / 10, kRateRight - 2 * w, kDigitsY);
    CopyGlyph(rate % 10, kRateRight - w, kDigitsY);
  } else {
    CopyGlyph(rate, kRateRight - w, kDigitsY);
  }
}

void TvrkQuizSys::CopyGlyph(int32_t glyph, int32_t x, int32_t y) {
  if (glyph < 0 || glyph >= GlyphCount || DigitWidth <= 0 || DigitHeight <= 0) return;
  hub_.BackBuffer().Canvas().CopyRect(TRect{x, y, x + DigitWidth, y + DigitHeight}, Digits->Canvas(),
                                      TRect{0, glyph * DigitHeight, DigitWidth, (glyph + 1) * DigitHeight});
}
