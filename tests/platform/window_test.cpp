/*
 * Runs the window layer against SDL itself: pixels are copied to the client area and read back,
 * and SDL events are pushed by hand and taken out again through PollEvent or through the
 * application loop. Each test builds its own window, and those that count events empty the queue
 * first, because it is shared by the process and may already hold events. The later tests need no
 * window: the text renderer and the edit box draw into 24-bit memory, where single bytes can be
 * compared.
 */
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/EditBox.h"
#include "platform/MessageBox.h"
#include "platform/TextRenderer.h"

namespace {

// Needs a pending event. On an empty queue the failed expectation is recorded but the test goes
// on, so the caller then checks an event that was not filled in.
TWindowEvent Next(TWindow& w) {
  TWindowEvent e;
  EXPECT_TRUE(w.PollEvent(e));
  return e;
}

// Called after a window is made, since creating one can queue events of its own that would
// otherwise come before the pushed ones.
void Drain(TWindow& w) {
  TWindowEvent e;
  while (w.PollEvent(e)) {
  }
}

// The event is zeroed first, so fields not set here, such as the window ID, are 0. SDL copies the
// event into its queue, so the local may go out of scope, and the push may come from another
// thread.
void PushKey(uint32_t type, SDL_Keycode key, int repeat = 0, uint16_t mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = static_cast<uint8_t>(repeat);
  SDL_PushEvent(&e);
}

TEST(Window, CaptionSizeAndPicture) {
  TWindow w("ピヴァナパーラー", 64, 48);
  EXPECT_EQ(w.Caption(), "ピヴァナパーラー");
  EXPECT_EQ(w.ClientWidth(), 64);
  EXPECT_EQ(w.ClientHeight(), 48);
  EXPECT_GT(w.ScreenWidth(), 0);
  EXPECT_GT(w.ScreenHeight(), 0);

  // A 4 x 3 picture stored bottom-up (negative pitch); pixel (x, y) is red x*60, green y*80, blue 7.
  std::vector<uint8_t> rows(12 * 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      // The top row goes last in memory: y = 0 starts at byte 24 and y = 2 at byte 0. Within a
      // pixel the order is blue, green, red.
      uint8_t* p = rows.data() + (2 - y) * 12 + x * 3;
      p[0] = 7, p[1] = static_cast<uint8_t>(y * 80), p[2] = static_cast<uint8_t>(x * 60);
    }
  // The view starts at the top row, byte 24, and each step down moves back 12 bytes, so y = 2 ends
  // at byte 0 and stays inside the buffer.
  TPixelView24 view{rows.data() + 2 * 12, -12, 4, 3};
  w.CopyToClient(view, 1, 1, 100, 100, 10, 20);  // clipped to the picture: (1,1)-(4,3)
  w.Flush();
  EXPECT_EQ(w.ClientPixel(10, 20), (60u << 16) | (80u << 8) | 7u);
  // Client (12, 21) is 2 right and 1 down from the target corner, so it shows source (3, 2): red
  // 180, green 160. Client x = 13 would need source x = 4, which the picture lacks.
  EXPECT_EQ(w.ClientPixel(12, 21), (180u << 16) | (160u << 8) | 7u);
  EXPECT_EQ(w.ClientPixel(13, 20), 0u) << "outside the copied rectangle";
  EXPECT_EQ(w.ClientPixel(9, 20), 0u);
  // Partly off the client area on the left and bottom: no write outside.
  w.CopyToClient(view, 0, 0, 4, 3, -2, 46);
  // With the target at x = -2 the first two columns are cut off, so client (0, 46) shows source
  // (2, 0), red 120. Rows 46 and 47 take source rows 0 and 1; source row 2 would land on 48, below
  // the client area.
  EXPECT_EQ(w.ClientPixel(0, 46), (120u << 16) | 7u);
  EXPECT_EQ(w.ClientPixel(1, 47), (180u << 16) | (80u << 8) | 7u);
  // The source numbers are edges, not a size: left 3 with right 1 is empty, whereas a width of 1
  // would have copied a column.
  w.CopyToClient(view, 3, 0, 1, 3, 0, 0);  // empty rectangle: nothing
  EXPECT_EQ(w.ClientPixel(0, 0), 0u);

  w.SetClientSize(80, 60);
  EXPECT_EQ(w.ClientWidth(), 80);
  w.SetBorderStyle(TBorderStyle::None);
  EXPECT_EQ(w.BorderStyle(), TBorderStyle::None);
  EXPECT_NE(w.NativeHandle(), nullptr);
}

// The player cannot resize the window: the window manager is told the only
// size it may take. It starts centred, keeps SDL from minimising it when a
// message box takes the focus, and is the parent of the boxes.
TEST(Window, FixedSizeCentredAndParentOfTheBoxes) {
  // There must be no parent before and after the inner block; the block ends the window's life so
  // that its destructor is tested too.
  EXPECT_EQ(MessageBoxParent(), nullptr);
  {
    TWindow w("t", 800, 600);
    EXPECT_EQ(w.Left(), (w.ScreenWidth() - 800) / 2);
    EXPECT_EQ(w.Top(), (w.ScreenHeight() - 600) / 2);
    auto* native = static_cast<SDL_Window*>(w.NativeHandle());
    auto limits = [&] {
      int minW = 0, minH = 0, maxW = 0, maxH = 0;
      SDL_GetWindowMinimumSize(native, &minW, &minH);
      SDL_GetWindowMaximumSize(native, &maxW, &maxH);
      return std::vector<int>{minW, minH, maxW, maxH};
    };
    EXPECT_EQ(limits(), (std::vector<int>{800, 600, 800, 600}));
    // Growing, shrinking, and wider but lower: the limits follow each size.
    for (auto [width, height] : {std::pair{1000, 700}, std::pair{300, 200}, std::pair{640, 100}}) {
      // From 300 x 200 to 640 x 100 one side grows while the other shrinks. Setting the new
      // minimum first would put 640 above the old maximum of 300; setting the new maximum first
      // would put 100 below the old minimum of 200.
      w.SetClientSize(width, height);
      EXPECT_EQ(limits(), (std::vector<int>{width, height, width, height}));
      int cw = 0, ch = 0;
      SDL_GetWindowSize(native, &cw, &ch);
      EXPECT_EQ(cw, width);
      EXPECT_EQ(ch, height);
    }
    // The default passed is true, so a hint nobody had set would fail here; false shows that it
    // was set.
    EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, SDL_TRUE));
    EXPECT_EQ(MessageBoxParent(), w.NativeHandle());
  }
  EXPECT_EQ(MessageBoxParent(), nullptr);
}

TEST(Window, WideRowsCopyEveryPixel) {
  TWindow w("t", 64, 8);
  for (int width : {1, 4, 5, 6, 7, 13, 64}) {
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // The factor is odd and a row has at most 192 bytes, so no two bytes of a row are equal and a
    // shifted pixel or swapped channel shows.
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 37 + width);
    // The pitch is exactly three bytes a pixel, with no padding: at width 1 the whole buffer is 3
    // bytes, so a conversion that reads ahead has no room to do so.
    TPixelView24 view{row.data(), width * 3, width, 1};
    w.CopyToClient(view, 0, 0, width, 1, 0, 2);
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row.data() + x * 3;
      EXPECT_EQ(w.ClientPixel(x, 2), (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]) << width << "/" << x;
    }
  }
}

// Every path of the row conversion gives blue, green, red, 0xFF for each
// pixel, over widths around each loop's steps, and writes nothing behind.
TEST(Window, EveryRowConversionPathGivesTheSameBytes) {
  for (TRowPath path : {TRowPath::Widest, TRowPath::Ssse3, TRowPath::Plain}) {
    for (int width = 0; width <= 70; ++width) {
      // The 64 bytes of 0x5A behind the row are a guard. They are copied into the expected result,
      // so comparing whole vectors also catches a write past the last pixel.
      std::vector<uint8_t> src(static_cast<size_t>(width) * 3), dst(static_cast<size_t>(width) * 4 + 64, 0x5A);
      for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 53 + width);
      std::vector<uint8_t> want = dst;
      for (int x = 0; x < width; ++x) {
        std::copy_n(&src[3 * x], 3, &want[4 * x]);
        want[4 * x + 3] = 0xFF;
      }
      ExpandRow24To32(src.data(), dst.data(), width, path);
      // Stops at the first mismatch, which names the path and width, instead of printing vectors
      // for every later width.
      ASSERT_EQ(dst, want) << "path " << static_cast<int>(path) << " width " << width;
    }
  }
}

TEST(Window, KeysMapToVirtualKeys) {
  // Letters arrive from SDL in lower case and map to the upper-case code, and both Enter keys
  // share one. A result of 0 means the key has no code.
  struct {
    SDL_Keycode sdl;
    uint16_t vk;
  } table[] = {{SDLK_RETURN, vk::Return}, {SDLK_KP_ENTER, vk::Return}, {SDLK_ESCAPE, vk::Escape},
               {SDLK_SPACE, vk::Space},   {SDLK_UP, vk::Up},          {SDLK_DOWN, vk::Down},
               {SDLK_v, 'V'},             {SDLK_b, 'B'},              {SDLK_n, 'N'},
               {SDLK_F4, vk::F4},         {SDLK_F5, vk::F5},          {SDLK_F12, vk::F12},
               {SDLK_BACKSPACE, vk::Back}, {SDLK_7, '7'},             {SDLK_CAPSLOCK, 0}};
  for (auto t : table) EXPECT_EQ(VirtualKeyFromSdl(t.sdl), t.vk) << t.sdl;
}

TEST(Window, EventsAreTranslated) {
  TWindow w("t", 32, 32);
  Drain(w);
  PushKey(SDL_KEYDOWN, SDLK_CAPSLOCK);  // no code: dropped
  PushKey(SDL_KEYDOWN, SDLK_v);
  // Mixes the left Shift with the right Ctrl, so a test of one side's bit alone would miss one of
  // them.
  PushKey(SDL_KEYDOWN, SDLK_v, 1, KMOD_LSHIFT | KMOD_RCTRL);
  PushKey(SDL_KEYUP, SDLK_v);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 5;
  e.button.y = 6;
  SDL_PushEvent(&e);
  // SDL_Event is a union, so it is cleared between uses; otherwise bytes of the mouse button event
  // would be read as wheel fields.
  e = SDL_Event{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = -2;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MAXIMIZED;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);

  using K = TWindowEvent::TKind;
  // The caps lock event has to be passed over within this one poll: if PollEvent returned false
  // for it, Next would fail although more events wait.
  TWindowEvent ev = Next(w);
  EXPECT_EQ(ev.Kind, K::KeyDown);
  EXPECT_EQ(ev.Key, 'V');
  EXPECT_FALSE(ev.Repeat);
  EXPECT_FALSE(ev.Shift || ev.Control);
  ev = Next(w);
  EXPECT_EQ(ev.Kind, K::KeyDown);
  EXPECT_TRUE(ev.Repeat);
  EXPECT_TRUE(ev.Shift && ev.Control) << "either side's Shift and Ctrl";
  EXPECT_EQ(Next(w).Kind, K::KeyUp);
  ev = Next(w);
  EXPECT_EQ(ev.Kind, K::MouseDown);
  EXPECT_EQ(ev.Button, TMouseButton::Right);
  EXPECT_EQ(ev.X, 5);
  EXPECT_EQ(ev.Y, 6);
  // One SDL wheel event with y = -2 becomes two events, so the second must be kept back until the
  // next poll.
  EXPECT_EQ(Next(w).Kind, K::WheelDown);
  EXPECT_EQ(Next(w).Kind, K::WheelDown) << "one event per notch";
  // The window may ask for painting at any time, so paint events are skipped before the command
  // and the close are checked.
  ev = Next(w);
  while (ev.Kind == K::Paint) ev = Next(w);
  EXPECT_EQ(ev.Kind, K::SysCommand);
  EXPECT_EQ(ev.Command, SC_MAXIMIZE);
  ev = Next(w);
  while (ev.Kind == K::Paint) ev = Next(w);
  EXPECT_EQ(ev.Kind, K::Close);
}

TEST(Window, CursorsWithoutDriverSupportStayTheArrow) {
  TWindow w("t", 32, 32);
  TAniCursor cursor;
  // The pixel vector holds one 32-bit value for each of the 2 x 2 pixels.
  cursor.Frames.push_back(TCursorImage{2, 2, 0, 0, std::vector<uint32_t>(4, 0xFF00FF00u)});
  cursor.Sequence = {0};
  cursor.Rates = {1};
  w.SetCustomCursor(cursor);
  // The dummy driver makes no cursors; whatever the driver, the kinds switch without failing.
  if (SDL_GetCurrentVideoDriver() && std::string(SDL_GetCurrentVideoDriver()) == "dummy") {
    EXPECT_FALSE(w.HasCustomCursor());
  }
  w.SetCursorKind(TCursorKind::Custom1);
  w.AnimateCursor(1000);
  // The kind is remembered even when no cursor could be made for it, so it tells what was asked
  // for, not what is on screen.
  EXPECT_EQ(w.CursorKind(), TCursorKind::Custom1);
  w.SetCursorKind(TCursorKind::Default);
  EXPECT_EQ(w.CursorKind(), TCursorKind::Default);
}

TEST(Application, EventsBetweenIdleCallsAndErrorsGoToTheBox) {
  TWindow w("t", 32, 32);
  Drain(w);
  // Takes the message boxes in place of real ones, so the error raised below can be read back and
  // does not hold up the test.
  TMessageBoxRecorder boxes;
  TApplication app("ピヴァナパーラー");
  std::vector<std::string> trace;
  int idles = 0;
  app.OnEvent = [&](const TWindowEvent& e) {
    trace.push_back(e.Kind == TWindowEvent::TKind::KeyDown ? "key" : "other");
  };
  app.OnIdle = [&](bool& done, int32_t&) {
    // Not done means the loop does not wait for input, so idle calls follow one another at once.
    done = false;
    trace.push_back("idle");
    // The trace entry is made before the throw, so the failed call still counts. The loop must
    // catch the error, show it and go on to idle calls three and four.
    if (++idles == 2) throw std::runtime_error("frame failed");
    if (idles == 4) app.Terminate();
  };
  PushKey(SDL_KEYDOWN, SDLK_a);
  PushKey(SDL_KEYDOWN, SDLK_b);
  // Each call handles one event, or goes idle if none waits: two keys, then the first idle call.
  // Run then takes the third key before idle calls two to four, the last of which ends it.
  app.HandleMessage(w);
  app.HandleMessage(w);
  app.HandleMessage(w);
  PushKey(SDL_KEYDOWN, SDLK_c);
  app.Run(w);
  EXPECT_EQ(trace, (std::vector<std::string>{"key", "key", "idle", "key", "idle", "idle", "idle"}));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "frame failed");
  EXPECT_EQ(boxes.Boxes()[0].caption, "ピヴァナパーラー");
  EXPECT_TRUE(app.Terminated());
}

// An idle handler that is done lets the loop wait for input as long as it
// says (never longer than the loop's own limit); an event ends the wait.
TEST(Application, ADoneIdleHandlerWaitsForInputAtMostItsTime) {
  using namespace std::chrono;
  TWindow w("t", 32, 32);
  Drain(w);
  TApplication app;
  std::vector<uint16_t> keys;
  app.OnEvent = [&](const TWindowEvent& e) { keys.push_back(e.Key); };
  int32_t asked = 0;
  app.OnIdle = [&](bool& done, int32_t& waitMs) {
    asked = waitMs;
    done = true;
    waitMs = 40;
  };
  auto t0 = steady_clock::now();
  app.HandleMessage(w, 1000);
  auto waited = duration_cast<milliseconds>(steady_clock::now() - t0).count();
  EXPECT_EQ(asked, 1000) << "the loop offers its own limit";
  // SDL times the wait in whole milliseconds of its own tick count, which
  // can end it a millisecond or two early by this clock.
  EXPECT_GE(waited, 35) << "the loop did not wait";
  // Well under the 1000 ms limit, so it was the handler's 40 ms that ended the wait.
  EXPECT_LT(waited, 900);
  EXPECT_TRUE(keys.empty());

  app.OnIdle = [&](bool& done, int32_t& waitMs) {
    done = true;
    waitMs = 5000;
  };
  // The main thread is blocked in the wait, so the key has to come from a second thread.
  std::thread pusher([] {
    std::this_thread::sleep_for(milliseconds(50));
    PushKey(SDL_KEYDOWN, SDLK_z);
  });
  t0 = steady_clock::now();
  // The limit lies far above the handler's 5000 ms. A return before 4000 ms can therefore come
  // from neither time, only from the key, which this same call must also deliver.
  app.HandleMessage(w, 100000);
  waited = duration_cast<milliseconds>(steady_clock::now() - t0).count();
  // A thread still joinable when it is destroyed ends the program, so it is joined before leaving
  // the test.
  pusher.join();
  EXPECT_EQ(keys, (std::vector<uint16_t>{'Z'})) << "handled as it came";
  EXPECT_LT(waited, 4000);
}

TEST(TextRenderer, FindsTheJapaneseFontAndDraws) {
  EXPECT_NE(TTextRenderer::FindFontFile("IPAPGothic"), "");
  EXPECT_NE(TTextRenderer::FindFontFile("NoSuchFamilyAtAll"), "") << "falls back to a Japanese font";
  TTextRenderer font(14);
  ASSERT_TRUE(font.Ok());
  EXPECT_LE(font.LineHeight(), 14);
  EXPECT_GT(font.TextWidth("ピヴァナ"), font.TextWidth("ピ"));
  EXPECT_EQ(font.TextWidth(""), 0);

  std::vector<uint8_t> pixels(40 * 16 * 3, 0);
  TPixelTarget24 t{pixels.data(), 40 * 3, 40, 16};
  font.DrawText(t, 2, 1, "ア", 0xFFFF00);
  int yellow = 0, other = 0;  // antialiased: shades of yellow over black
  for (size_t i = 0; i < pixels.size(); i += 3) {
    // Blending yellow over black keeps green equal to red and blue at 0 in every shade. Swapped
    // channels would give cyan, with blue above 0, and be counted as other.
    if (pixels[i] == 0 && pixels[i + 1] > 0 && pixels[i + 1] == pixels[i + 2]) ++yellow;
    else if (pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0) ++other;
  }
  EXPECT_GT(yellow, 10);
  EXPECT_EQ(other, 0);
  font.DrawText(t, -100, -100, "アイウ", 0xFFFFFF);  // wholly outside: nothing, no fault
  font.DrawText(t, 35, 10, "アイウ", 0xFFFFFF);      // clipped at the corner
}

TEST(TextRenderer, TheFontCanBeChosenByTheEnvironment) {
  // Looked up before the variable is set; if the font is missing, the test ends here with the
  // environment untouched.
  std::string gothic = TTextRenderer::FindFontFile("IPAGothic");
  ASSERT_NE(gothic, "");
  struct {
    std::string value;
    bool ok;
  } cases[] = {{gothic, true}, {"IPAGothic", true}, {"/nonexistent/font.ttf", false}};
  for (const auto& c : cases) {
    // Set before the renderer is built, replacing the previous case's value. A path that does not
    // exist leaves the renderer without a font, unlike the unknown family name above, which falls
    // back.
    setenv("PIVANA_FONT", c.value.c_str(), 1);
    TTextRenderer font(14);
    EXPECT_EQ(font.Ok(), c.ok) << c.value;
    EXPECT_EQ(font.TextWidth("ア") > 0, c.ok) << c.value;
  }
  // Left set, the last bad path would leave later renderers in this process without a font.
  unsetenv("PIVANA_FONT");
}

TEST(EditBox, EditingKeysWorkOnWholeCharacters) {
  TEditBox box(276, 289, 268, 20, 0x265328, 0xFFFF00);
  box.InsertText("aピb\n");
  EXPECT_EQ(box.Text(), "aピb") << "control characters are dropped";
  // The caret counts bytes of UTF-8 but moves by characters: the middle one takes 3 bytes, so Left
  // goes from 5 to 4 and then to 1, and Delete at 1 removes all three. Back at 0 changes nothing
  // yet still counts as handled.
  struct Step {
    uint16_t key;
    const char* text;
    size_t caret;
  } steps[] = {{vk::Left, "aピb", 4},  {vk::Left, "aピb", 1}, {vk::Delete, "ab", 1}, {vk::Right, "ab", 2},
               {vk::Back, "a", 1},     {vk::Home, "a", 0},   {vk::Back, "a", 0},   {vk::End, "a", 1}};
  for (const auto& s : steps) {
    EXPECT_TRUE(box.KeyDown(s.key));
    EXPECT_EQ(box.Text(), s.text);
    EXPECT_EQ(box.Caret(), s.caret);
  }
  // Space is not an editing key; typed characters come in through InsertText.
  EXPECT_FALSE(box.KeyDown(vk::Space));
  box.SetComposition("にほん");
  EXPECT_EQ(box.Composition(), "にほん");
  // Committed text ends the composition, which until then is kept apart from Text.
  box.InsertText("日本");
  EXPECT_EQ(box.Text(), "a日本");
  EXPECT_EQ(box.Composition(), "");
  box.SetVisible(false);
  box.SetFocused(true);
  EXPECT_FALSE(box.Focused()) << "a hidden box takes no focus";
}

TEST(EditBox, PaintsItsColoursTextAndCaret) {
  TTextRenderer font(14);
  ASSERT_TRUE(font.Ok());
  TEditBox box(0, 0, 60, 20, 0x265328, 0xFFFF00);  // red 38, green 83, blue 40
  auto count = [](TPixelView24 v, uint8_t r, uint8_t g, uint8_t b) {
    int n = 0;
    for (int y = 0; y < v.Height; ++y)
      for (int x = 0; x < v.Width; ++x) {
        // Steps by the view's pitch, so the count holds for rows stored in either direction.
        const uint8_t* p = v.FirstRow + y * v.Pitch + x * 3;
        if (p[0] == b && p[1] == g && p[2] == r) ++n;
      }
    return n;
  };
  TPixelView24 v = box.Paint(font);
  EXPECT_EQ(count(v, 38, 83, 40), 60 * 20) << "empty and unfocused: only the colour";
  box.SetFocused(true);
  v = box.Paint(font);
  // The text is still empty, so these 16 pixels belong to the caret alone. Glyph edges are blended
  // and do not match exactly, hence the looser check after text is inserted.
  EXPECT_EQ(count(v, 255, 255, 0), 16) << "the caret line";
  box.InsertText("WWW");
  v = box.Paint(font);
  EXPECT_GT(count(v, 255, 255, 0), 16);
}

}  // namespace
