#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "platform/SystemInfo.h"
#include "platform/X11WindowManager.h"
#include "platform/X11WindowName.h"

struct TWindow::TImpl {
  SDL_Window* window = nullptr;
  std::vector<SDL_Rect> pending;  // client rectangles copied since the last Flush
  std::vector<SDL_Cursor*> frames;
  TAniCursor animation;
  SDL_Cursor* hand = nullptr;
  uint32_t animationStart = 0;
  bool animationStarted = false;
  size_t shownStep = SIZE_MAX;
  std::vector<TWindowEvent> queued;  // more events made from one SDL event
  bool frameAwaited = false;  // since the window showed or got its border back

  SDL_Surface* Surface() const { return SDL_GetWindowSurface(window); }
  // SDL places the client area by the window manager's frame, which the
  // manager reports a little after the window shows or gets its border
  // back; a move before that puts the frame where the client should go, and
  // the saved position creeps by the frame's width at every start. Waits up
  // to 100 ms once for the frame; an X11 screen without a window manager
  // gives none, so there the move goes at once.
  void AwaitFrame() {
    if (frameAwaited) return;
    frameAwaited = true;
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN)) return;
    if (X11WindowManager(window) == TWindowManager::Absent) return;
    for (int i = 0; i < 20; ++i) {
      int top = 0, left = 0, bottom = 0, right = 0;
      if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;  // the driver knows no frames
      if (top != 0 || left != 0 || bottom != 0 || right != 0) return;
      SDL_PumpEvents();
      SDL_Delay(5);
    }
  }
  void FreeFrames() {
    for (SDL_Cursor* c : frames)
      if (c) SDL_FreeCursor(c);
    frames.clear();
  }
};

namespace {

SDL_Cursor* MakeCursor(const TCursorImage& image) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.Pixels.data()), image.Width,
                                                      image.Height, 32, image.Width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_Cursor* c = SDL_CreateColorCursor(s, image.HotX, image.HotY);
  SDL_FreeSurface(s);
  return c;
}

// Blue, green, red -> blue, green, red, 0xFF.
void ExpandRow24To32Plain(const uint8_t* src, uint8_t* dst, int w) {
  for (int x = 0; x < w; ++x, src += 3, dst += 4) {
    dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 0xFF;
  }
}

#if defined(__x86_64__) || defined(__i386__)
#define PIVANA_EXPAND_SIMD 1
// Four pixels a step through one byte shuffle; the last loads stop 4 bytes
// short of the row's end so that no load reads past it.
__attribute__((target("ssse3"))) void ExpandRow24To32Ssse3(const uint8_t* src, uint8_t* dst, int w) {
  const __m128i shuffle = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 6 <= w; x += 4, src += 12, dst += 16) {
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_shuffle_epi8(in, shuffle), alpha));
  }
  ExpandRow24To32Plain(src, dst, w - x);
}

// Sixteen pixels a step through one byte permutation of 48 bytes; the row's
// end through masks, so nothing behind either row is read or written.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void ExpandRow24To32Vbmi(const uint8_t* src, uint8_t* dst,
                                                                                 int w) {
  alignas(64) static constexpr uint8_t kSpread[64] = {
      0,  1,  2,  0, 3,  4,  5,  0, 6,  7,  8,  0, 9,  10, 11, 0, 12, 13, 14, 0, 15, 16,
      17, 0,  18, 19, 20, 0, 21, 22, 23, 0, 24, 25, 26, 0, 27, 28, 29, 0, 30, 31, 32, 0,
      33, 34, 35, 0,  36, 37, 38, 0, 39, 40, 41, 0, 42, 43, 44, 0, 45, 46, 47, 0};
  const __m512i spread = _mm512_load_si512(kSpread);
  const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  for (int x = 0; x < w; x += 16, src += 48, dst += 64) {
    const int n = w - x < 16 ? w - x : 16;
    const __mmask64 in = n == 16 ? 0xFFFFFFFFFFFFull : (uint64_t{1} << (3 * n)) - 1;
    const __mmask16 out = static_cast<__mmask16>((1u << n) - 1);
    // (The masked form: GCC 12 warns of the undefined vector in the plain one.)
    const __m512i v = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, spread, _mm512_maskz_loadu_epi8(in, src));
    _mm512_mask_storeu_epi32(dst, out, _mm512_or_si512(v, alpha));
  }
}
#endif

}  // namespace

void ExpandRow24To32(const uint8_t* src, uint8_t* dst, int32_t w, TRowPath path) {
#ifdef PIVANA_EXPAND_SIMD
  static const bool vbmi = CpuHasAvx512Vbmi();
  static const bool ssse3 = CpuHasSsse3();
  if (path == TRowPath::Widest && vbmi) return ExpandRow24To32Vbmi(src, dst, w);
  if ((path == TRowPath::Widest || path == TRowPath::Ssse3) && ssse3) return ExpandRow24To32Ssse3(src, dst, w);
#endif
  (void)path;
  ExpandRow24To32Plain(src, dst, w);
}

namespace {

TMouseButton ButtonOf(uint8_t b) {
  if (b == SDL_BUTTON_RIGHT) return TMouseButton::Right;
  if (b == SDL_BUTTON_MIDDLE) return TMouseButton::Middle;
  return TMouseButton::Left;
}

}  // namespace

uint16_t VirtualKeyFromSdl(int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint16_t>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint16_t>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<uint16_t>(vk::F1 + (k - SDLK_F1));
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vk::Return;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_SPACE: return vk::Space;
    case SDLK_UP: return vk::Up;
    case SDLK_DOWN: return vk::Down;
    case SDLK_LEFT: return vk::Left;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_BACKSPACE: return vk::Back;
    case SDLK_TAB: return vk::Tab;
    case SDLK_DELETE: return vk::Delete;
    case SDLK_HOME: return vk::Home;
    case SDLK_END: return vk::End;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::Control;
    default: return 0;
  }
}

TWindow::TWindow(const std::string& caption, int32_t clientWidth, int32_t clientHeight)
    : impl_(std::make_unique<TImpl>()), clientWidth_(std::max(clientWidth, 1)), clientHeight_(std::max(clientHeight, 1)) {
  // The surface goes to the window system as it is (on X11 shared-memory
  // images of the changed rectangles), not through an OpenGL texture that
  // redraws the whole window every frame, in software where no GPU driver
  // is: under Xvfb that was most of the program's CPU. The environment may
  // still ask for the texture (SDL_FRAMEBUFFER_ACCELERATION).
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // A message box takes the focus from the window; in exclusive full screen
  // SDL would then minimise the game behind the box.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Exception(std::string("SDL video: ") + SDL_GetError());
  // Resizable only so that the window manager offers the maximize button,
  // which the game takes over; the size limits (and, as a last resort, the
  // event loop) keep the size fixed. Hidden until the limits and the name are
  // set, which window managers read when it first shows.
  impl_->window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth_,
                                   clientHeight_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!impl_->window) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Exception("SDL window: " + why);
  }
  // The first surface may make SDL recreate the window (to present through a
  // renderer), which puts it back where it was created and drops its size
  // limits and X11 name; made now, it leaves later moves (the saved
  // position) and what follows in place.
  SDL_GetWindowSurface(impl_->window);
  SDL_SetWindowMinimumSize(impl_->window, clientWidth_, clientHeight_);
  SDL_SetWindowMaximumSize(impl_->window, clientWidth_, clientHeight_);
  SetX11WindowName(impl_->window, caption);
  SDL_ShowWindow(impl_->window);
  SDL_StopTextInput();
  impl_->hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  SetMessageBoxParent(impl_->window);
}

TWindow::~TWindow() {
  if (MessageBoxParent() == impl_->window) SetMessageBoxParent(nullptr);
  SDL_SetCursor(SDL_GetDefaultCursor());
  impl_->FreeFrames();
  if (impl_->hand) SDL_FreeCursor(impl_->hand);
  SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void TWindow::SetCaption(const std::string& caption) {
  SDL_SetWindowTitle(impl_->window, caption.c_str());
  SetX11WindowName(impl_->window, caption);
}
std::string TWindow::Caption() const { return SDL_GetWindowTitle(impl_->window); }

int32_t TWindow::Left() const {
  int x = 0, y = 0;
  SDL_GetWindowPosition(impl_->window, &x, &y);
  return x;
}
int32_t TWindow::Top() const {
  int x = 0, y = 0;
  SDL_GetWindowPosition(impl_->window, &x, &y);
  return y;
}
void TWindow::SetLeft(int32_t left) {
  impl_->AwaitFrame();
  SDL_SetWindowPosition(impl_->window, left, Top());
}
void TWindow::SetTop(int32_t top) {
  impl_->AwaitFrame();
  SDL_SetWindowPosition(impl_->window, Left(), top);
}

void TWindow::SetClientSize(int32_t width, int32_t height) {
  clientWidth_ = std::max(width, 1);
  clientHeight_ = std::max(height, 1);
  // SDL refuses limits that cross (a minimum above the maximum) and clamps
  // the size to them: widen the maximum first, then pin both.
  int maxW = 0, maxH = 0;
  SDL_GetWindowMaximumSize(impl_->window, &maxW, &maxH);
  SDL_SetWindowMaximumSize(impl_->window, std::max(maxW, clientWidth_), std::max(maxH, clientHeight_));
  SDL_SetWindowMinimumSize(impl_->window, clientWidth_, clientHeight_);
  SDL_SetWindowMaximumSize(impl_->window, clientWidth_, clientHeight_);
  SDL_SetWindowSize(impl_->window, clientWidth_, clientHeight_);
}

void TWindow::SetBorderStyle(TBorderStyle style) {
  if (style != border_) impl_->frameAwaited = false;
  border_ = style;
  SDL_SetWindowBordered(impl_->window, style == TBorderStyle::Single ? SDL_TRUE : SDL_FALSE);
}

int32_t TWindow::ScreenWidth() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.w;
}
int32_t TWindow::ScreenHeight() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.h;
}

void TWindow::CopyToClient(const TPixelView24& pixels, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           int32_t destX, int32_t destY) {
  SDL_Surface* surface = impl_->Surface();
  if (!surface || !pixels.FirstRow) return;
  // Clip to the source, then to the surface.
  int64_t l = std::max(left, 0), t = std::max(top, 0);
  int64_t r = std::min(right, pixels.Width), b = std::min(bottom, pixels.Height);
  int64_t dx = destX + (l - left), dy = destY + (t - top);
  if (dx < 0) l -= dx, dx = 0;
  if (dy < 0) t -= dy, dy = 0;
  r = std::min<int64_t>(r, l + (surface->w - dx));
  b = std::min<int64_t>(b, t + (surface->h - dy));
  if (r <= l || b <= t) return;
  int w = static_cast<int>(r - l), h = static_cast<int>(b - t);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  auto* dst = static_cast<uint8_t*>(surface->pixels) + dy * surface->pitch + dx * surface->format->BytesPerPixel;
  // Row by row, as the source pitch may be negative. The usual 32-bit
  // surface (blue, green, red, pad in memory) gets a loop of its own.
  const SDL_PixelFormat* f = surface->format;
  bool xrgb = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = pixels.FirstRow + (t + y) * static_cast<int64_t>(pixels.Pitch) + l * 3;
    uint8_t* row = dst + y * surface->pitch;
    if (xrgb) {
      ExpandRow24To32(src, row, w);
    } else {
      SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_BGR24, src, w * 3, f->format, row, surface->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  impl_->pending.push_back(SDL_Rect{static_cast<int>(dx), static_cast<int>(dy), w, h});
}

void TWindow::Flush() {
  if (impl_->pending.empty()) return;
  SDL_UpdateWindowSurfaceRects(impl_->window, impl_->pending.data(), static_cast<int>(impl_->pending.size()));
  impl_->pending.clear();
}

uint32_t TWindow::ClientPixel(int32_t x, int32_t y) const {
  SDL_Surface* surface = impl_->Surface();
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
  uint32_t value = 0;
  std::memcpy(&value, p, surface->format->BytesPerPixel);
  uint8_t r, g, b;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

bool TWindow::PollEvent(TWindowEvent& out) {
  for (;;) {
    if (!impl_->queued.empty()) {
      out = std::move(impl_->queued.front());
      impl_->queued.erase(impl_->queued.begin());
      return true;
    }
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    TWindowEvent ev;
    switch (e.type) {
      case SDL_QUIT: ev.Kind = TWindowEvent::TKind::Close; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        ev.Key = VirtualKeyFromSdl(e.key.keysym.sym);
        if (ev.Key == 0) continue;
        ev.Kind = e.type == SDL_KEYDOWN ? TWindowEvent::TKind::KeyDown : TWindowEvent::TKind::KeyUp;
        ev.Repeat = e.key.repeat != 0;
        ev.Shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        ev.Control = (e.key.keysym.mod & KMOD_CTRL) != 0;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT &&
            e.button.button != SDL_BUTTON_MIDDLE)
          continue;
        ev.Kind = e.type == SDL_MOUSEBUTTONDOWN ? TWindowEvent::TKind::MouseDown : TWindowEvent::TKind::MouseUp;
        ev.Button = ButtonOf(e.button.button);
        ev.X = e.button.x;
        ev.Y = e.button.y;
        ev.Shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
        ev.Control = (SDL_GetModState() & KMOD_CTRL) != 0;
        break;
      case SDL_MOUSEMOTION:
        ev.Kind = TWindowEvent::TKind::MouseMove;
        ev.X = e.motion.x;
        ev.Y = e.motion.y;
        break;
      case SDL_MOUSEWHEEL: {
        int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (y == 0) continue;
        TWindowEvent notch;
        notch.Kind = y > 0 ? TWindowEvent::TKind::WheelUp : TWindowEvent::TKind::WheelDown;
        for (int i = 1; i < std::abs(y); ++i) impl_->queued.push_back(notch);
        ev = notch;
        break;
      }
      case SDL_TEXTINPUT:
        ev.Kind = TWindowEvent::TKind::TextInput;
        ev.Text = e.text.text;
        break;
      case SDL_TEXTEDITING:
        ev.Kind = TWindowEvent::TKind::TextEditing;
        ev.Text = e.edit.text;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED: ev.Kind = TWindowEvent::TKind::Paint; break;
          case SDL_WINDOWEVENT_MAXIMIZED:
            SDL_RestoreWindow(impl_->window);
            ev.Kind = TWindowEvent::TKind::SysCommand;
            ev.Command = SC_MAXIMIZE;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (e.window.data1 != clientWidth_ || e.window.data2 != clientHeight_) {
              if ((SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) == 0)
                SDL_SetWindowSize(impl_->window, clientWidth_, clientHeight_);
            }
            ev.Kind = TWindowEvent::TKind::Paint;
            break;
          case SDL_WINDOWEVENT_CLOSE: ev.Kind = TWindowEvent::TKind::Close; break;
          default: continue;
        }
        break;
      default: continue;
    }
    out = std::move(ev);
    return true;
  }
}

bool TWindow::WaitEvent(TWindowEvent& event, int32_t timeoutMs) {
  if (PollEvent(event)) return true;
  if (!SDL_WaitEventTimeout(nullptr, timeoutMs)) return false;
  return PollEvent(event);
}

void TWindow::SetCustomCursor(const TAniCursor& cursor) {
  impl_->FreeFrames();
  impl_->animation = TAniCursor{};
  for (const TCursorImage& image : cursor.Frames) {
    SDL_Cursor* c = MakeCursor(image);
    if (!c) {  // no cursors under this driver: keep the arrow
      impl_->FreeFrames();
      return;
    }
    impl_->frames.push_back(c);
  }
  impl_->animation = cursor;
  impl_->shownStep = SIZE_MAX;
  impl_->animationStarted = false;
}

bool TWindow::HasCustomCursor() const { return !impl_->frames.empty(); }

void TWindow::SetCursorKind(TCursorKind kind) {
  if (kind == cursorKind_) return;
  cursorKind_ = kind;
  impl_->shownStep = SIZE_MAX;
  if (kind == TCursorKind::HandPoint && impl_->hand) {
    SDL_SetCursor(impl_->hand);
  } else if (kind == TCursorKind::Custom1 && HasCustomCursor()) {
    impl_->animationStarted = false;
    SDL_SetCursor(impl_->frames[impl_->animation.Sequence.empty() ? 0 : impl_->animation.Sequence[0]]);
    impl_->shownStep = 0;
  } else {
    SDL_SetCursor(SDL_GetDefaultCursor());
  }
}

void TWindow::AnimateCursor(uint32_t nowMs) {
  if (cursorKind_ != TCursorKind::Custom1 || !HasCustomCursor()) return;
  if (!impl_->animationStarted) {
    impl_->animationStarted = true;
    impl_->animationStart = nowMs;
  }
  size_t step = impl_->animation.StepAt(static_cast<uint32_t>(nowMs - impl_->animationStart));
  if (step == impl_->shownStep || step >= impl_->animation.Sequence.size()) return;
  impl_->shownStep = step;
  SDL_SetCursor(impl_->frames[impl_->animation.Sequence[step]]);
}

void TWindow::StartTextInput(int32_t x, int32_t y, int32_t width, int32_t height) {
  SDL_Rect r{x, y, width, height};
  SDL_SetTextInputRect(&r);
  SDL_StartTextInput();
}

void TWindow::StopTextInput() { SDL_StopTextInput(); }

void* TWindow::NativeHandle() const { return impl_->window; }
