// The edit box as players know single-line boxes: selection with Shift and
// the mouse, typing over it, Ctrl+A, and copy, cut and paste through the
// system clipboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Clipboard.h"
#include "platform/EditBox.h"
#include "platform/TextRenderer.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"

namespace {

constexpr uint32_t kColor = 0x262853, kFontColor = 0xFFFF00;

struct TKeyStep {
  uint16_t key;
  bool shift, control;
  const char* text;
  size_t caret, selStart, selLength;
};

void Play(TEditBox& box, std::initializer_list<TKeyStep> steps) {
  for (const TKeyStep& s : steps) {
    EXPECT_TRUE(box.KeyDown(s.key, s.shift, s.control)) << s.key;
    EXPECT_EQ(box.Text(), s.text) << s.key;
    EXPECT_EQ(box.Caret(), s.caret) << s.key;
    EXPECT_EQ(box.SelStart(), s.selStart) << s.key;
    EXPECT_EQ(box.SelLength(), s.selLength) << s.key;
  }
}

TEST(EditBoxSelection, ShiftSelectsAndTypingOrDeletingReplacesTheSelection) {
  TEditBox box(0, 0, 200, 20, kColor, kFontColor);
  box.InsertText("aピbc");  // ピ is three bytes
  Play(box, {
                {vk::Home, false, false, "aピbc", 0, 0, 0},
                {vk::Right, true, false, "aピbc", 1, 0, 1},
                {vk::Right, true, false, "aピbc", 4, 0, 4},   // whole characters
                {vk::Right, false, false, "aピbc", 4, 4, 0},  // collapses to its right side
                {vk::End, true, false, "aピbc", 6, 4, 2},
                {vk::Left, true, false, "aピbc", 5, 4, 1},
                {vk::Left, false, false, "aピbc", 4, 4, 0},   // collapses to its left side
                {vk::Home, true, false, "aピbc", 0, 0, 4},    // the anchor stays, the caret moves
                {vk::Back, false, false, "bc", 0, 0, 0},      // the selection goes, nothing more
                {'A', false, true, "bc", 2, 0, 2},            // Ctrl+A
                {vk::Delete, false, false, "", 0, 0, 0},
            });
  box.InsertText("xyz");
  Play(box, {{vk::Left, true, false, "xyz", 2, 2, 1}});
  box.InsertText("ピ");
  EXPECT_EQ(box.Text(), "xyピ") << "typed text replaces the selection";
  EXPECT_EQ(box.SelLength(), 0u);
  Play(box, {{vk::Home, true, false, "xyピ", 0, 0, 5}});
  box.SetComposition("に");
  EXPECT_EQ(box.Text(), "") << "a composition replaces the selection too";
  box.InsertText("日");
  EXPECT_EQ(box.Text(), "日");
  EXPECT_FALSE(box.KeyDown('A', false, false)) << "a letter without Ctrl is typed text, not a key";
}

TEST(EditBoxSelection, CopyCutAndPasteGoThroughTheSystemClipboard) {
  TWindow window("t", 64, 48);  // the clipboard needs the video subsystem
  TEditBox box(0, 0, 200, 20, kColor, kFontColor);
  box.InsertText("name@mail");
  SetClipboardText("before");
  Play(box, {{'C', false, true, "name@mail", 9, 9, 0}});
  EXPECT_EQ(ClipboardText(), "before") << "nothing selected: nothing copied";
  Play(box, {{vk::Home, false, false, "name@mail", 0, 0, 0},
             {vk::Right, true, false, "name@mail", 1, 0, 1},
             {vk::Right, true, false, "name@mail", 2, 0, 2},
             {vk::Right, true, false, "name@mail", 3, 0, 3},
             {vk::Right, true, false, "name@mail", 4, 0, 4},
             {'C', false, true, "name@mail", 4, 0, 4}});
  EXPECT_EQ(ClipboardText(), "name");
  Play(box, {{vk::End, true, false, "name@mail", 9, 0, 9}, {'X', false, true, "", 0, 0, 0}});
  EXPECT_EQ(ClipboardText(), "name@mail");
  Play(box, {{'V', false, true, "name@mail", 9, 9, 0}, {'V', false, true, "name@mailname@mail", 18, 18, 0}});
  // A single line takes the clipboard's first line, without control characters,
  // in place of the selection.
  SetClipboardText("a\tb\r\nsecond line");
  Play(box, {{'A', false, true, "name@mailname@mail", 18, 0, 18}, {'V', false, true, "ab", 2, 2, 0}});
}

TEST(EditBoxSelection, TheMousePlacesTheCaretAndADragSelects) {
  TTextRenderer font(14);
  ASSERT_TRUE(font.Ok());
  TEditBox box(100, 50, 200, 20, kColor, kFontColor);
  box.InsertText("アイウ");
  box.SetFocused(true);
  box.Paint(font);
  // Text starts one pixel into the box; a press goes to the nearest boundary.
  const int32_t a = 101 + font.TextWidth("ア"), ai = 101 + font.TextWidth("アイ");
  box.MouseDown(font, a + 1, false);
  EXPECT_EQ(box.Caret(), 3u);
  EXPECT_EQ(box.SelLength(), 0u);
  EXPECT_TRUE(box.Dragging());
  box.MouseMove(font, ai - 1);
  EXPECT_EQ(box.SelText(), "イ");
  box.MouseMove(font, 20);  // left of the box: the start
  EXPECT_EQ(box.SelText(), "ア");
  box.MouseUp();
  EXPECT_FALSE(box.Dragging());
  box.MouseMove(font, 290);
  EXPECT_EQ(box.SelText(), "ア") << "a move without the button changes nothing";
  // Shift with a press extends the selection from its anchor.
  box.MouseDown(font, 290, true);
  EXPECT_EQ(box.SelStart(), 3u);
  EXPECT_EQ(box.SelText(), "イウ");
  box.MouseUp();
  // The selection is shown inverted: the font colour behind it.
  TPixelView24 view = box.Paint(font);
  auto colour = [&](int32_t x, int32_t y) {
    const uint8_t* p = view.FirstRow + y * view.Pitch + x * 3;
    return static_cast<uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
  };
  EXPECT_EQ(colour(a - 100 + 1, 1), kFontColor) << "selected";
  EXPECT_EQ(colour(a - 100 - 3, 1), kColor) << "not selected";
  box.SetFocused(false);
  view = box.Paint(font);
  EXPECT_EQ(colour(a - 100 + 1, 1), kColor) << "hidden without the focus";
}

}  // namespace
