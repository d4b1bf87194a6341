// The window on a real X server. tests/shell/window_manager.sh runs these
// under Xvfb with SDL_VIDEODRIVER=x11 and tells in PIVANA_X11_SCREEN what
// runs there: "bare" (no window manager) or "managed" (openbox). Elsewhere
// they skip.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/X11WindowManager.h"

// Last: Xlib's macros (None, Bool...) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool OnScreen(const char* kind) {
  const char* screen = std::getenv("PIVANA_X11_SCREEN");
  return screen && std::string(screen) == kind;
}

#define NEED_SCREEN(kind) \
  if (!OnScreen(kind)) GTEST_SKIP() << "needs a " kind " X11 screen (tests/shell/window_manager.sh)"

// Another client of the X server playing the parts of a window manager that
// the probe looks at. It undoes them before it leaves, in order with the
// next case's requests.
class TFakeManager {
 public:
  TFakeManager() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    root_ = DefaultRootWindow(display_);
    check_ = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    selection_ = XInternAtom(display_, ("WM_S" + std::to_string(DefaultScreen(display_))).c_str(), False);
  }
  ~TFakeManager() {
    if (!display_) return;
    XSetSelectionOwner(display_, selection_, None, CurrentTime);
    XDeleteProperty(display_, root_, check_);
    for (Window w : windows_) XDestroyWindow(display_, w);
    XSync(display_, False);
    XCloseDisplay(display_);
  }
  TFakeManager(const TFakeManager&) = delete;
  TFakeManager& operator=(const TFakeManager&) = delete;

  bool Connected() const { return display_ != nullptr; }
  Window Root() const { return root_; }
  Window NewWindow() {
    windows_.push_back(XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0));
    return windows_.back();
  }
  void OwnSelection() { XSetSelectionOwner(display_, selection_, NewWindow(), CurrentTime); }
  // The check property of On, naming Named.
  void Check(Window on, Window named) {
    unsigned long value = named;
    XChangeProperty(display_, on, check_, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value),
                    1);
  }
  void Destroy(Window w) {
    XDestroyWindow(display_, w);
    std::erase(windows_, w);
  }
  void Sync() { XSync(display_, False); }

 private:
  Display* display_;
  Window root_ = 0;
  Atom check_ = 0, selection_ = 0;
  std::vector<Window> windows_;
};

const char* Name(TWindowManager m) {
  switch (m) {
    case TWindowManager::Unknown: return "Unknown";
    case TWindowManager::Absent: return "Absent";
    case TWindowManager::Running: return "Running";
  }
  return "?";
}

// Without an X11 display there is no window manager to know of.
TEST(X11WindowManager, OtherDriversKnowNone) {
  EXPECT_EQ(X11WindowManager(nullptr), TWindowManager::Unknown);
  TWindow w("t", 32, 32);
  if (std::string(SDL_GetCurrentVideoDriver()) == "x11") GTEST_SKIP() << "runs on X11";
  EXPECT_EQ(X11WindowManager(w.NativeHandle()), TWindowManager::Unknown);
}

// Either sign of a window manager counts; an EWMH check that does not come
// back to itself (left behind by one that ended) does not, nor breaks the
// program when the window it names is gone.
TEST(BareX11Screen, EitherSignOfAWindowManagerCounts) {
  NEED_SCREEN("bare");
  TWindow w("t", 32, 32);
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  struct {
    const char* what;
    std::function<void(TFakeManager&)> play;
    TWindowManager want;
  } cases[] = {
      {"nothing", [](TFakeManager&) {}, TWindowManager::Absent},
      {"the selection's owner", [](TFakeManager& m) { m.OwnSelection(); }, TWindowManager::Running},
      {"a check that names itself",
       [](TFakeManager& m) {
         Window c = m.NewWindow();
         m.Check(m.Root(), c);
         m.Check(c, c);
       },
       TWindowManager::Running},
      {"a check on the root alone", [](TFakeManager& m) { m.Check(m.Root(), m.NewWindow()); },
       TWindowManager::Absent},
      {"a check that names another window",
       [](TFakeManager& m) {
         Window c = m.NewWindow();
         m.Check(m.Root(), c);
         m.Check(c, m.NewWindow());
       },
       TWindowManager::Absent},
      {"a check whose window is gone",
       [](TFakeManager& m) {
         Window c = m.NewWindow();
         m.Check(m.Root(), c);
         m.Check(c, c);
         m.Destroy(c);
       },
       TWindowManager::Absent},
  };
  for (const auto& c : cases) {
    TFakeManager manager;
    ASSERT_TRUE(manager.Connected()) << "no X server";
    c.play(manager);
    manager.Sync();
    EXPECT_STREQ(Name(X11WindowManager(w.NativeHandle())), Name(c.want)) << c.what;
  }
  // Once more after the last case's manager left: nothing runs.
  EXPECT_STREQ(Name(X11WindowManager(w.NativeHandle())), "Absent");
}

// Without a window manager no frame ever comes: the first move after the
// window shows goes at once, not after the 100 ms that a wait for the frame
// takes.
TEST(BareX11Screen, TheFirstMoveDoesNotWaitForAFrame) {
  NEED_SCREEN("bare");
  using namespace std::chrono;
  milliseconds took{};
  for (int attempt = 0; attempt < 2; ++attempt) {  // once more on a loaded machine
    TWindow w("t", 64, 48);
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    auto start = steady_clock::now();
    w.SetLeft(10);
    took = duration_cast<milliseconds>(steady_clock::now() - start);
    EXPECT_EQ(w.Left(), 10);
    if (took < 80ms) break;
  }
  EXPECT_LT(took.count(), 80) << "the first move waited for a frame";
}

TEST(ManagedX11Screen, TheWindowManagerIsFound) {
  NEED_SCREEN("managed");
  TWindow w("t", 32, 32);
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  EXPECT_STREQ(Name(X11WindowManager(w.NativeHandle())), "Running");
}

}  // namespace
