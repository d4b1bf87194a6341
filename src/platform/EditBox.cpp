/*
 * Keeps one line of UTF-8 text with a caret and an anchor, both byte offsets, and draws it into a
 * 24-bit pixel buffer of its own. Typing, pasting and deleting go through DeleteSelection, which
 * removes whatever lies between the two offsets. Changes set dirty_, and Paint redraws only then
 * or when the buffer does not have the right size. Paint also works out scroll_, which BoundaryAt
 * needs to turn a mouse position into an offset, so clicks are measured against the picture last
 * painted. The composition is never part of text_; it only takes up room at the caret while
 * painting.
 */
#include "platform/EditBox.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Clipboard.h"
#include "platform/TextRenderer.h"
#include "platform/WindowEvents.h"

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx; in valid text any other byte starts a
// character.
bool IsContinuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// Clips the half-open rectangle to the target first, so callers may pass ends outside it; an empty
// or reversed one draws nothing. The colour's lowest byte is stored first: 0x112233 becomes 33 22
// 11.
void Fill(const TPixelTarget24& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, t.Width), y1 = std::min(y1, t.Height);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      uint8_t* p = t.At(x, y);
      p[0] = static_cast<uint8_t>(color), p[1] = static_cast<uint8_t>(color >> 8), p[2] = static_cast<uint8_t>(color >> 16);
    }
}
}  // namespace

// A width and height of at least 1 keep the pixel buffer from being empty.
TEditBox::TEditBox(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t color, uint32_t fontColor)
    : left_(left), top_(top), width_(std::max(width, 1)), height_(std::max(height, 1)), color_(color), fontColor_(fontColor) {}

bool TEditBox::Contains(int32_t x, int32_t y) const {
  // The right and bottom edges are outside: left 10 and width 5 cover 10 to 14. The sums are made
  // in 64 bits, since left_ + width_ could overflow 32.
  return x >= left_ && y >= top_ && int64_t{x} < int64_t{left_} + width_ && int64_t{y} < int64_t{top_} + height_;
}

void TEditBox::SetVisible(bool visible) {
  visible_ = visible;
  // Hiding also ends the composition and a drag, which SetFocused clears.
  if (!visible) SetFocused(false);
}

void TEditBox::SetFocused(bool focused) {
  if (focused_ != focused) dirty_ = true;
  // A hidden box cannot take the focus.
  focused_ = focused && visible_;
  if (!focused_) {
    composition_.clear();
    dragging_ = false;
  }
}

void TEditBox::SetText(std::string text) {
  text_ = std::move(text);
  caret_ = anchor_ = text_.size();
  dirty_ = true;
}

size_t TEditBox::SelStart() const { return std::min(anchor_, caret_); }
size_t TEditBox::SelLength() const { return std::max(anchor_, caret_) - SelStart(); }
std::string TEditBox::SelText() const { return text_.substr(SelStart(), SelLength()); }

void TEditBox::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
  dirty_ = true;
}

// Steps back over continuation bytes to a character's first byte and stays at 0 when already
// there. In the bytes 61 E3 81 82, Prev(4) passes 82 and 81 and returns 1; Next(1) goes the other
// way to 4.
size_t TEditBox::Prev(size_t at) const {
  while (at > 0 && IsContinuation(text_[--at])) {
  }
  return at;
}

size_t TEditBox::Next(size_t at) const {
  if (at < text_.size()) ++at;
  while (at < text_.size() && IsContinuation(text_[at])) ++at;
  return at;
}

// Leaving the anchor behind is what makes or extends a selection; otherwise both offsets meet and
// it is empty.
void TEditBox::MoveCaret(size_t to, bool extend) {
  caret_ = to;
  if (!extend) anchor_ = to;
  dirty_ = true;
}

void TEditBox::DeleteSelection() {
  // Taken before the erase, because the old caret or anchor may lie past the end of the shortened
  // text.
  const size_t from = SelStart();
  text_.erase(from, SelLength());
  caret_ = anchor_ = from;
  dirty_ = true;
}

void TEditBox::InsertText(const std::string& text) {
  std::string clean;
  for (char c : text)
    if (static_cast<uint8_t>(c) >= 0x20 && c != 0x7F) clean += c;  // a single line: no control characters
  // Leaves the caret at the gap, so the insertion below replaces the selection. It also sets
  // dirty_ for this method, even when nothing was selected.
  DeleteSelection();
  text_.insert(caret_, clean);
  caret_ = anchor_ = caret_ + clean.size();
  composition_.clear();
}

void TEditBox::SetComposition(const std::string& text) {
  // An empty text only ends the composition and leaves the selection alone.
  if (!text.empty()) DeleteSelection();
  composition_ = text;
  dirty_ = true;
}

// Answers true for a key it knows even when there is nothing to do, such as Ctrl+C without a
// selection or Backspace at the start.
bool TEditBox::KeyDown(uint16_t key, bool shift, bool control) {
  const bool selection = SelLength() > 0;
  if (control) {
    switch (key) {
      case 'A': SelectAll(); return true;
      case 'C':
        if (selection) SetClipboardText(SelText());
        return true;
      case 'X':
        if (selection) {
          SetClipboardText(SelText());
          DeleteSelection();
        }
        return true;
      case 'V': {
        // A single line takes the clipboard's first line.
        const std::string text = ClipboardText();
        InsertText(text.substr(0, text.find_first_of("\r\n")));
        return true;
      }
      // Other keys go on to the switch below, so Ctrl+Left acts like Left.
      default: break;
    }
  }
  switch (key) {
    case vk::Back:
      if (selection) {
        DeleteSelection();
      } else if (caret_ > 0) {
        // Selects the character before the caret, so that DeleteSelection removes it whole.
        anchor_ = Prev(caret_);
        DeleteSelection();
      }
      break;
    case vk::Delete:
      if (selection) {
        DeleteSelection();
      } else if (caret_ < text_.size()) {
        anchor_ = Next(caret_);
        DeleteSelection();
      }
      break;
    // Without Shift an arrow first collapses the selection to its side.
    case vk::Left: MoveCaret(selection && !shift ? SelStart() : Prev(caret_), shift); break;
    case vk::Right: MoveCaret(selection && !shift ? SelStart() + SelLength() : Next(caret_), shift); break;
    case vk::Home: MoveCaret(0, shift); break;
    case vk::End: MoveCaret(text_.size(), shift); break;
    default: return false;
  }
  dirty_ = true;
  return true;
}

size_t TEditBox::BoundaryAt(const TTextRenderer& font, int32_t x) const {
  // Undoes the box position, the 1 pixel margin and the scroll: with left_ 10 and scroll_ -20, x
  // 41 gives 50. If the boundaries then lie at 40, 48 and 56, the distances are 10, 2 and 6, and
  // the one at 48 wins. On a tie the left boundary stays.
  const int32_t local = x - left_ - 1 - scroll_;
  size_t best = 0;
  int32_t bestDistance = std::abs(local);
  for (size_t at = 0; at < text_.size();) {
    at = Next(at);
    const int32_t distance = std::abs(local - font.TextWidth(text_.substr(0, at)));
    if (distance >= bestDistance) break;  // past the nearest: the widths only grow
    best = at;
    bestDistance = distance;
  }
  return best;
}

void TEditBox::MouseDown(const TTextRenderer& font, int32_t x, bool shift) {
  composition_.clear();
  MoveCaret(BoundaryAt(font, x), shift);
  dragging_ = true;
}

void TEditBox::MouseMove(const TTextRenderer& font, int32_t x) {
  if (dragging_) MoveCaret(BoundaryAt(font, x), true);
}

// A different font alone does not cause a repaint; only dirty_ or the buffer size does.
TPixelView24 TEditBox::Paint(const TTextRenderer& font) {
  int32_t pitch = width_ * 3;
  TPixelTarget24 target{nullptr, pitch, width_, height_};
  if (pixels_.size() != static_cast<size_t>(pitch) * static_cast<size_t>(height_)) {
    pixels_.assign(static_cast<size_t>(pitch) * static_cast<size_t>(height_), 0);
    dirty_ = true;
  }
  // Set only now, because assign may have moved the storage.
  target.FirstRow = pixels_.data();
  if (dirty_) {
    dirty_ = false;
    Fill(target, 0, 0, width_, height_, color_);
    const int32_t textY = std::max((height_ - font.LineHeight()) / 2, 0);
    const int32_t compositionW = font.TextWidth(composition_);
    auto xOf = [&](size_t at) { return 1 + font.TextWidth(text_.substr(0, at)); };
    // In a box 100 wide with the caret at 121 and no composition, the scroll becomes min(0, 98 -
    // 121) = -23 and the caret is drawn at 98. While it fits, the scroll stays 0.
    const int32_t caretX = xOf(caret_);
    // Keep the caret inside the box: long text scrolls left.
    scroll_ = std::min(0, width_ - 2 - (caretX + compositionW));
    // The text in three runs: before the selection, the selection (inverted
    // while focused), after it; the composition sits at the caret.
    const size_t selStart = SelStart(), selEnd = selStart + SelLength();
    const bool showSelection = focused_ && selEnd > selStart;
    const int32_t selLeft = xOf(selStart) + scroll_, selRight = xOf(selEnd) + scroll_;
    if (showSelection) Fill(target, selLeft, 1, selRight, height_ - 1, fontColor_);
    auto run = [&](size_t from, size_t to, uint32_t color) {
      // Text from the caret on moves right to make room for the composition: with the caret at 2
      // in "abcd", "ab" stays and "cd" shifts.
      const int32_t x = xOf(from) + scroll_ + (from >= caret_ ? compositionW : 0);
      font.DrawText(target, x, textY, text_.substr(from, to - from), color);
    };
    run(0, selStart, fontColor_);
    run(selStart, selEnd, showSelection ? color_ : fontColor_);
    run(selEnd, text_.size(), fontColor_);
    font.DrawText(target, caretX + scroll_, textY, composition_, fontColor_);
    if (!composition_.empty())
      Fill(target, caretX + scroll_, height_ - 2, caretX + scroll_ + compositionW, height_ - 1, fontColor_);
    // The caret in the colour opposite to what lies under it.
    const int32_t caretAt = caretX + compositionW + scroll_;
    const bool onSelection = showSelection && caretAt >= selLeft && caretAt < selRight;
    if (focused_) Fill(target, caretAt, 2, caretAt + 1, height_ - 2, onSelection ? color_ : fontColor_);
  }
  return target.View();
}
