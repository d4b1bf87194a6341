// A single-line edit box drawn by us: a plain rectangle in its colour with
// the text in the font colour, a caret while it has the focus, and the input
// method's composition shown underlined at the caret. Text is UTF-8 and
// enters through committed text input; the editing keys move the caret and
// delete whole characters. The box paints into its own pixels, which the
// window copies over the picture at (Left, Top). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PixelView.h"

class TTextRenderer;

class TEditBox {
 public:
  TEditBox(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t color, uint32_t fontColor);

  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  uint32_t Color() const { return color_; }
  uint32_t FontColor() const { return fontColor_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Focused() const { return focused_; }
  void SetFocused(bool focused);

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  size_t Caret() const { return caret_; }  // byte offset, on a character boundary
  const std::string& Composition() const { return composition_; }

  // Committed text: inserted at the caret, the composition ends.
  void InsertText(const std::string& text);
  // The input method's text in progress ("" ends it).
  void SetComposition(const std::string& text);
  // Back, Delete, Left, Right, Home, End; answers whether the key was one of them.
  bool KeyDown(uint16_t key);

  // The box's pixels, painted anew when something changed since the last call.
  TPixelView24 Paint(const TTextRenderer& font);

 private:
  int32_t left_, top_, width_, height_;
  uint32_t color_, fontColor_;
  bool visible_ = true;
  bool focused_ = false;
  std::string text_;
  std::string composition_;
  size_t caret_ = 0;
  bool dirty_ = true;
  std::vector<uint8_t> pixels_;
};
