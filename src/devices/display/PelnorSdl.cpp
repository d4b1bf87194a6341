// The display-mode component on SDL: the adapter is an SDL display, a
// full-screen device is the SDL window in exclusive full screen in the
// requested display mode, a windowed device the window as it is.
#include <SDL.h>

#include <vector>

#include "devices/display/PelnorBackend.h"

namespace {

// Formats without a counterpart here become D3DFMT_UNKNOWN, and Modes then leaves such display
// modes out.
int32_t FromSdlFormat(Uint32 f) {
  switch (f) {
    case SDL_PIXELFORMAT_RGB888: return D3DFMT_X8R8G8B8;
    case SDL_PIXELFORMAT_ARGB8888: return D3DFMT_A8R8G8B8;
    case SDL_PIXELFORMAT_RGB24: return D3DFMT_R8G8B8;
    case SDL_PIXELFORMAT_RGB565: return D3DFMT_R5G6B5;
    default: return D3DFMT_UNKNOWN;
  }
}

TD3DDisplayMode FromSdlMode(const SDL_DisplayMode& m) {
  return {static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), static_cast<uint32_t>(m.refresh_rate),
          FromSdlFormat(m.format)};
}

// The plain numbers 73, 75, 77 and 79 are the formats that D3DFormatName calls D15S1, D24S8, D24X8
// and D24X4S4.
bool IsDepthFormat(int32_t f) {
  switch (f) {
    case D3DFMT_D16_LOCKABLE: case D3DFMT_D32: case 73: case 75: case 77: case 79: case D3DFMT_D16: return true;
    default: return false;
  }
}

class TSdlSurface : public TPelnorSurface {
 public:
  uint32_t Release() override { return 0; }
};

// Holds the window's full-screen state but does not own the window, which must still exist when
// the device is released. An old full-screen device has to be released before a new one is made on
// the same window, otherwise its Leave would take the new one out of full screen.
class TSdlDevice : public TPelnorDevice {
 public:
  TSdlDevice(SDL_Window* window, bool fullScreen) : window_(window), fullScreen_(fullScreen) {}
  ~TSdlDevice() override { Leave(); }
  int32_t GetBackBuffer(uint32_t, uint32_t, std::unique_ptr<TPelnorSurface>& out) override {
    out = std::make_unique<TSdlSurface>();
    return D3D_OK;
  }
  int32_t GetDepthStencilSurface(std::unique_ptr<TPelnorSurface>& out) override {
    // SDL supplies no depth surface here, so the output is emptied and the not-found code returned
    // even when automatic depth-stencil was requested.
    out.reset();
    return D3DERR_NOTFOUND_;
  }
  uint32_t Release() override {
    Leave();
    return 0;
  }

 private:
  static constexpr int32_t D3DERR_NOTFOUND_ = static_cast<int32_t>(0x88760866u);
  // Releasing a full-screen device gives the desktop its mode back.
  void Leave() {
    // A windowed device leaves the window alone. Clearing the flag afterwards makes the second
    // call, from the destructor after Release, do nothing.
    if (fullScreen_ && window_) SDL_SetWindowFullscreen(window_, 0);
    fullScreen_ = false;
  }
  SDL_Window* window_;
  bool fullScreen_;
};

// Holds one use of SDL's video subsystem from Init until Release. Adapter numbers are passed to
// SDL as display indexes.
class TSdlDirect3D : public TPelnorDirect3D {
 public:
  ~TSdlDirect3D() override { Release(); }

  uint32_t GetAdapterModeCount(uint32_t adapter, int32_t format) override {
    return static_cast<uint32_t>(Modes(adapter, format).size());
  }
  int32_t EnumAdapterModes(uint32_t adapter, int32_t format, uint32_t index, TD3DDisplayMode& mode) override {
    // The list is built anew and filtered on each call, so the index refers to modes of this
    // format, in SDL's order, and matches the count from GetAdapterModeCount.
    auto modes = Modes(adapter, format);
    if (index >= modes.size()) return D3DERR_INVALIDCALL;
    mode = FromSdlMode(modes[index]);
    return D3D_OK;
  }
  int32_t GetAdapterDisplayMode(uint32_t adapter, TD3DDisplayMode& mode) override {
    SDL_DisplayMode m;
    // SDL reports the desktop's own mode here, even while a full-screen window has changed the
    // resolution.
    if (SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &m) != 0) return D3DERR_INVALIDCALL;
    mode = FromSdlMode(m);
    return D3D_OK;
  }
  int32_t GetAdapterIdentifier(uint32_t adapter, uint32_t, TD3DAdapterIdentifier& id) override {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* name = SDL_GetDisplayName(static_cast<int>(adapter));
    // SDL may answer null for either name, which a std::string must not be given. The numeric
    // fields keep what the caller put there.
    id.Driver = driver ? driver : "";
    id.Description = name ? name : "";
    return D3D_OK;
  }
  int32_t GetDeviceCaps(uint32_t adapter, uint32_t, uint32_t& devCaps) override {
    // SDL answers a negative number when it cannot count displays, so adapter 0 is refused then as
    // well.
    if (static_cast<int>(adapter) >= SDL_GetNumVideoDisplays()) return D3DERR_INVALIDCALL;
    devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    return D3D_OK;
  }
  int32_t CheckDepthStencilMatch(uint32_t, uint32_t, int32_t adapterFormat, int32_t renderTargetFormat,
                                 int32_t depthStencilFormat) override {
    if (adapterFormat == D3DFMT_UNKNOWN || renderTargetFormat == D3DFMT_UNKNOWN) return D3DERR_NOTAVAILABLE;
    return IsDepthFormat(depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }
  int32_t CreateDevice(uint32_t adapter, uint32_t, void* focusWindow, uint32_t, TD3DPresentParameters& params,
                       std::unique_ptr<TPelnorDevice>& out) override {
    // The device window takes precedence over the focus window; without either there is nothing to
    // hold the mode.
    SDL_Window* window = static_cast<SDL_Window*>(params.DeviceWindow ? params.DeviceWindow : focusWindow);
    if (!window) return D3DERR_INVALIDCALL;
    if (params.EnableAutoDepthStencil && !IsDepthFormat(params.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
    // A request for 0 back buffers means one, and the caller sees the corrected count in its own
    // parameters.
    if (params.BackBufferCount == 0) params.BackBufferCount = 1;
    if (params.Windowed) {
      // SDL's desktop full screen includes this flag bit, so a window in either kind of full
      // screen is brought back.
      if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
      out = std::make_unique<TSdlDevice>(window, false);
      return D3D_OK;
    }
    if (params.BackBufferFormat == D3DFMT_UNKNOWN) return D3DERR_INVALIDCALL;
    const SDL_DisplayMode* chosen = nullptr;
    // The chosen pointer refers into this vector, so the vector must stay alive and unchanged
    // until SDL has taken the mode.
    auto modes = Modes(adapter, params.BackBufferFormat);
    for (const SDL_DisplayMode& m : modes) {
      if (static_cast<uint32_t>(m.w) != params.BackBufferWidth || static_cast<uint32_t>(m.h) != params.BackBufferHeight)
        continue;
      // A rate of 0 accepts any rate, so the first mode of the right size wins. A request for 60
      // passes over a 75 Hz mode and fails when no 60 Hz mode is listed.
      if (params.FullScreen_RefreshRateInHz != 0 && static_cast<uint32_t>(m.refresh_rate) != params.FullScreen_RefreshRateInHz)
        continue;
      chosen = &m;
      break;
    }
    if (!chosen) return D3DERR_INVALIDCALL;
    // The mode must be set before the switch, because SDL uses the window's stored mode when it
    // enters exclusive full screen. The device is made only after both calls succeed, so a failure
    // leaves the output untouched.
    if (SDL_SetWindowDisplayMode(window, chosen) != 0) return D3DERR_NOTAVAILABLE;
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) return D3DERR_NOTAVAILABLE;
    out = std::make_unique<TSdlDevice>(window, true);
    return D3D_OK;
  }
  uint32_t Release() override {
    // SDL counts the uses of a subsystem, so each successful Init must be paired with one quit.
    // The flag ensures that when Release is followed by the destructor, and after a failed Init
    // nothing is given back.
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_ = false;
    return 0;
  }

  bool Init() { return video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

 private:
  static std::vector<SDL_DisplayMode> Modes(uint32_t adapter, int32_t format) {
    std::vector<SDL_DisplayMode> modes;
    const int n = SDL_GetNumDisplayModes(static_cast<int>(adapter));
    // A negative count from SDL means failure; the loop then does not run and the list is empty.
    for (int i = 0; i < n; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(static_cast<int>(adapter), i, &m) == 0 && FromSdlFormat(m.format) == format &&
          format != D3DFMT_UNKNOWN)
        modes.push_back(m);
    }
    return modes;
  }
  bool video_ = false;
};

class TSdlSystem : public TPelnorSystem {
 public:
  std::unique_ptr<TPelnorDirect3D> Direct3DCreate9(uint32_t sdkVersion) override {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    auto d = std::make_unique<TSdlDirect3D>();
    if (!d->Init()) return nullptr;
    return d;
  }
  void GetClientSize(void* window, int& width, int& height) override {
    // Zeroed first, so a missing window answers 0 x 0 and not the caller's old values.
    width = height = 0;
    if (window) SDL_GetWindowSize(static_cast<SDL_Window*>(window), &width, &height);
  }
  void SetClientSize(void* window, int width, int height) override {
    if (!window) return;
    auto* w = static_cast<SDL_Window*>(window);
    SDL_SetWindowSize(w, width, height);
    SDL_SetWindowAlwaysOnTop(w, SDL_FALSE);
    SDL_ShowWindow(w);
  }
};

}  // namespace

std::unique_ptr<TPelnorSystem> MakePelnorSdlSystem() { return std::make_unique<TSdlSystem>(); }
