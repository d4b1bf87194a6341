// A single-line edit box drawn by us: a plain rectangle in its colour with
// the text in the font colour, a caret and the selection (shown inverted)
// while it has the focus, and the input method's composition shown
// underlined at the caret. Text is UTF-8 and enters through committed text
// input; the caret keys, Backspace and Delete work on whole characters,
// Shift and the mouse select, and Ctrl+A, C, X and V select all, copy, cut
// and paste through the system clipboard. The box paints into its own
// pixels, which the window copies over the picture at (Left, Top).
// Main thread only.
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
  // Whether the client point (X, Y) lies on the box.
  bool Contains(int32_t x, int32_t y) const;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Focused() const { return focused_; }
  void SetFocused(bool focused);

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // Byte offsets on character boundaries: the caret, and the selection from
  // the anchor to the caret (in either order; empty when they meet).
  size_t Caret() const { return caret_; }
  size_t SelStart() const;
  size_t SelLength() const;
  std::string SelText() const;
  void SelectAll();
  const std::string& Composition() const { return composition_; }

  // Committed text: replaces the selection at the caret, the composition ends.
  void InsertText(const std::string& text);
  // The input method's text in progress ("" ends it); it replaces the selection.
  void SetComposition(const std::string& text);
  // Back, Delete, Left, Right, Home, End (Shift extends the selection) and
  // Ctrl+A, C, X, V; answers whether the key was one of them.
  bool KeyDown(uint16_t key, bool shift = false, bool control = false);

  // The left button at client X: a press puts the caret at the nearest
  // character boundary (with Shift it extends the selection), moves while it
  // is held select up to the boundary under the mouse, the release ends it.
  // Font is the one the box is painted with.
  void MouseDown(const TTextRenderer& font, int32_t x, bool shift);
  void MouseMove(const TTextRenderer& font, int32_t x);
  void MouseUp() { dragging_ = false; }
  bool Dragging() const { return dragging_; }

  // The box's pixels, painted anew when something changed since the last call.
  TPixelView24 Paint(const TTextRenderer& font);

 private:
  size_t Prev(size_t at) const;
  size_t Next(size_t at) const;
  void MoveCaret(size_t to, bool extend);
  void DeleteSelection();
  size_t BoundaryAt(const TTextRenderer& font, int32_t x) const;

  int32_t left_, top_, width_, height_;
  uint32_t color_, fontColor_;
  bool visible_ = true;
  bool focused_ = false;
  bool dragging_ = false;
  std::string text_;
  std::string composition_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  int32_t scroll_ = 0;  // the text's shift left at the last paint (0 or less)
  bool dirty_ = true;
  std::vector<uint8_t> pixels_;
};
