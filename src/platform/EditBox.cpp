#include "platform/EditBox.h"

#include <algorithm>

#include "platform/TextRenderer.h"
#include "platform/WindowEvents.h"

namespace {
bool IsContinuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

void Fill(const TPixelTarget24& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, t.Width), y1 = std::min(y1, t.Height);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      uint8_t* p = t.At(x, y);
      p[0] = static_cast<uint8_t>(color), p[1] = static_cast<uint8_t>(color >> 8), p[2] = static_cast<uint8_t>(color >> 16);
    }
}
}  // namespace

TEditBox::TEditBox(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t color, uint32_t fontColor)
    : left_(left), top_(top), width_(std::max(width, 1)), height_(std::max(height, 1)), color_(color), fontColor_(fontColor) {}

void TEditBox::SetVisible(bool visible) {
  visible_ = visible;
  if (!visible) SetFocused(false);
}

void TEditBox::SetFocused(bool focused) {
  if (focused_ != focused) dirty_ = true;
  focused_ = focused && visible_;
  if (!focused_) composition_.clear();
}

void TEditBox::SetText(std::string text) {
  text_ = std::move(text);
  caret_ = text_.size();
  dirty_ = true;
}

void TEditBox::InsertText(const std::string& text) {
  std::string clean;
  for (char c : text)
    if (static_cast<uint8_t>(c) >= 0x20 && c != 0x7F) clean += c;  // a single line: no control characters
  text_.insert(caret_, clean);
  caret_ += clean.size();
  composition_.clear();
  dirty_ = true;
}

void TEditBox::SetComposition(const std::string& text) {
  composition_ = text;
  dirty_ = true;
}

bool TEditBox::KeyDown(uint16_t key) {
  auto prev = [&](size_t at) {
    while (at > 0 && IsContinuation(text_[--at])) {
    }
    return at;
  };
  auto next = [&](size_t at) {
    if (at < text_.size()) ++at;
    while (at < text_.size() && IsContinuation(text_[at])) ++at;
    return at;
  };
  switch (key) {
    case vk::Back:
      if (caret_ > 0) {
        size_t from = prev(caret_);
        text_.erase(from, caret_ - from);
        caret_ = from;
      }
      break;
    case vk::Delete:
      if (caret_ < text_.size()) text_.erase(caret_, next(caret_) - caret_);
      break;
    case vk::Left: caret_ = prev(caret_); break;
    case vk::Right: caret_ = next(caret_); break;
    case vk::Home: caret_ = 0; break;
    case vk::End: caret_ = text_.size(); break;
    default: return false;
  }
  dirty_ = true;
  return true;
}

TPixelView24 TEditBox::Paint(const TTextRenderer& font) {
  int32_t pitch = width_ * 3;
  TPixelTarget24 target{nullptr, pitch, width_, height_};
  if (pixels_.size() != static_cast<size_t>(pitch) * static_cast<size_t>(height_)) {
    pixels_.assign(static_cast<size_t>(pitch) * static_cast<size_t>(height_), 0);
    dirty_ = true;
  }
  target.FirstRow = pixels_.data();
  if (dirty_) {
    dirty_ = false;
    Fill(target, 0, 0, width_, height_, color_);
    std::string before = text_.substr(0, caret_);
    std::string after = text_.substr(caret_);
    int32_t textY = std::max((height_ - font.LineHeight()) / 2, 0);
    int32_t caretX = 1 + font.TextWidth(before);
    int32_t compositionW = font.TextWidth(composition_);
    // Keep the caret inside the box: long text scrolls left.
    int32_t shift = std::min(0, width_ - 2 - (caretX + compositionW));
    font.DrawText(target, 1 + shift, textY, before, fontColor_);
    font.DrawText(target, caretX + shift, textY, composition_, fontColor_);
    font.DrawText(target, caretX + compositionW + shift, textY, after, fontColor_);
    if (!composition_.empty())
      Fill(target, caretX + shift, height_ - 2, caretX + shift + compositionW, height_ - 1, fontColor_);
    if (focused_) Fill(target, caretX + compositionW + shift, 2, caretX + compositionW + shift + 1, height_ - 2, fontColor_);
  }
  return target.View();
}
