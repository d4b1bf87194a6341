// The main window on SDL: caption, fixed client size, position, border,
// the picture copied in from 24-bit pixel rows, the cursor, text input and
// the events of WindowEvents.h translated for the game's handlers.
// One window per program; main thread only. Needs a video driver (the dummy
// driver does: it has a window surface but no cursors).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/AniCursor.h"
#include "platform/PixelView.h"
#include "platform/WindowEvents.h"

enum class TCursorKind { Default, HandPoint, Custom1 };
enum class TBorderStyle { Single, None };

class TWindow {
 public:
  // Raises Exception when the video subsystem or the window cannot be made.
  // The window starts centred on the screen; it is the parent of the
  // message boxes while it exists.
  TWindow(const std::string& caption, int32_t clientWidth, int32_t clientHeight);
  ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  void SetCaption(const std::string& caption);
  std::string Caption() const;

  int32_t Left() const;
  int32_t Top() const;
  void SetLeft(int32_t left);
  void SetTop(int32_t top);
  int32_t ClientWidth() const { return clientWidth_; }
  int32_t ClientHeight() const { return clientHeight_; }
  // The player cannot change it; only this call does.
  void SetClientSize(int32_t width, int32_t height);
  TBorderStyle BorderStyle() const { return border_; }
  void SetBorderStyle(TBorderStyle style);
  // Size of the desktop the window is on.
  int32_t ScreenWidth() const;
  int32_t ScreenHeight() const;

  // Copies the rectangle (Left, Top, Right, Bottom; clipped to both) of the
  // pixels to the client area at (DestX, DestY). It shows at the next Flush.
  void CopyToClient(const TPixelView24& pixels, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int32_t destX, int32_t destY);
  void Flush();
  // The colour (0xRRGGBB) of a client pixel as it was last copied; 0 outside.
  uint32_t ClientPixel(int32_t x, int32_t y) const;

  // Takes the next pending event; false when none is waiting.
  bool PollEvent(TWindowEvent& event);
  // Waits at most TimeoutMs for an event.
  bool WaitEvent(TWindowEvent& event, int32_t timeoutMs);

  // Cursors. A missing custom cursor (empty, or no cursors under this
  // driver) shows the default arrow.
  void SetCustomCursor(const TAniCursor& cursor);
  bool HasCustomCursor() const;
  void SetCursorKind(TCursorKind kind);
  TCursorKind CursorKind() const { return cursorKind_; }
  // Shows the step of the animated custom cursor due at NowMs.
  void AnimateCursor(uint32_t nowMs);

  // Text input for an edit box at the given client rectangle, or none.
  void StartTextInput(int32_t x, int32_t y, int32_t width, int32_t height);
  void StopTextInput();

  // The SDL_Window, for the device components (display mode).
  void* NativeHandle() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  int32_t clientWidth_;
  int32_t clientHeight_;
  TBorderStyle border_ = TBorderStyle::Single;
  TCursorKind cursorKind_ = TCursorKind::Default;
};

// Virtual-key code of an SDL key code (0 for keys the game has no code for).
uint16_t VirtualKeyFromSdl(int32_t sdlKeycode);

// The row conversion of CopyToClient for the usual 32-bit surface: Width
// pixels of blue, green, red become blue, green, red, 0xFF; nothing behind
// either row is touched. Every path gives the same bytes: Widest is the
// widest the processor has (AVX-512 byte permutes, else SSSE3 shuffles),
// the others are there for the tests to compare.
enum class TRowPath { Widest, Ssse3, Plain };
void ExpandRow24To32(const uint8_t* src, uint8_t* dst, int32_t width, TRowPath path = TRowPath::Widest);
