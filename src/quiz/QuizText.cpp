#include "quiz/QuizText.h"

#include "platform/TextRenderer.h"

namespace {

class TQuizFontText : public TvrkQuizText {
 public:
  void SetFont(int32_t height) override {
    // Finding and opening the font costs; a script sets one size and keeps it.
    if (font_ && height == height_) return;
    height_ = height;
    font_ = std::make_unique<TTextRenderer>(height, true);
  }
  int32_t TextWidth(const std::string& text) override { return font_ ? font_->TextWidth(text) : 0; }
  void TextOut(TBitmap& target, int32_t x, int32_t y, const std::string& text, TColor color) override {
    if (font_) font_->DrawText(target, x, y, text, color);
  }

 private:
  int32_t height_ = 0;
  std::unique_ptr<TTextRenderer> font_;
};

}  // namespace

std::unique_ptr<TvrkQuizText> MakeQuizFontText() { return std::make_unique<TQuizFontText>(); }
