// What the main window receives from the platform: virtual-key codes and
// mouse buttons as the game's handlers name them, and one event record.
// Positions are client coordinates.
#pragma once

#include <cstdint>
#include <string>

// Virtual-key codes (the values the handlers compare with).
namespace vk {
constexpr uint16_t Back = 0x08;
constexpr uint16_t Tab = 0x09;
constexpr uint16_t Return = 0x0D;
constexpr uint16_t Shift = 0x10;
constexpr uint16_t Control = 0x11;
constexpr uint16_t Escape = 0x1B;
constexpr uint16_t Space = 0x20;
constexpr uint16_t End = 0x23;
constexpr uint16_t Home = 0x24;
constexpr uint16_t Left = 0x25;
constexpr uint16_t Up = 0x26;
constexpr uint16_t Right = 0x27;
constexpr uint16_t Down = 0x28;
constexpr uint16_t Delete = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
constexpr uint16_t F1 = 0x70;  // F1..F12 are 0x70..0x7B
constexpr uint16_t F4 = 0x73;
constexpr uint16_t F5 = 0x74;
constexpr uint16_t F12 = 0x7B;
}  // namespace vk

enum class TMouseButton { Left, Right, Middle };

// The maximize system command.
constexpr uint32_t SC_MAXIMIZE = 0xF030;

struct TWindowEvent {
  enum class TKind {
    None,
    KeyDown,     // Key; Repeat for the platform's automatic repetition
    KeyUp,       // Key
    MouseDown,   // Button, X, Y
    MouseUp,     // Button, X, Y
    MouseMove,   // X, Y
    WheelDown,   // one event per notch
    WheelUp,
    TextInput,   // Text (UTF-8): committed text for the focused edit box
    TextEditing, // Text: the input method's composition, not yet committed
    Paint,       // the window needs its whole picture again
    SysCommand,  // Command (SC_MAXIMIZE when the maximize button was used)
    Close,       // the player closed the window
  };
  TKind Kind = TKind::None;
  uint16_t Key = 0;
  bool Repeat = false;
  // Key and mouse button events: whether Shift or Ctrl was held.
  bool Shift = false;
  bool Control = false;
  TMouseButton Button = TMouseButton::Left;
  int32_t X = 0;
  int32_t Y = 0;
  uint32_t Command = 0;
  std::string Text;
};
