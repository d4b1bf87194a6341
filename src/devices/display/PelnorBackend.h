// What the display-mode component works on: a display adapter object with
// its modes and the device that holds a windowed or an exclusive full-screen
// mode, plus the sizing of the owner window. The SDL backend maps them onto
// SDL display 0 and the SDL window; the fake backend answers from tables.
// Formats and result codes are Direct3D 9 numbers. Windows are opaque
// handles (SDL_Window* for the SDL backend). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Formats.
constexpr int32_t D3DFMT_UNKNOWN = 0;
constexpr int32_t D3DFMT_R8G8B8 = 20;
constexpr int32_t D3DFMT_A8R8G8B8 = 21;
constexpr int32_t D3DFMT_X8R8G8B8 = 22;
constexpr int32_t D3DFMT_R5G6B5 = 23;
constexpr int32_t D3DFMT_D16_LOCKABLE = 70;
constexpr int32_t D3DFMT_D32 = 71;
constexpr int32_t D3DFMT_D16 = 80;

// Result codes.
constexpr int32_t D3D_OK = 0;
constexpr int32_t D3DERR_NOTAVAILABLE = static_cast<int32_t>(0x8876086Au);
constexpr int32_t D3DERR_INVALIDCALL = static_cast<int32_t>(0x8876086Cu);
constexpr int32_t D3DERR_OUTOFVIDEOMEMORY = static_cast<int32_t>(0x8876017Cu);

// Device types, behaviour and capability flags, presentation values.
constexpr uint32_t D3DDEVTYPE_HAL = 1;
constexpr uint32_t D3DDEVTYPE_REF = 2;
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr uint32_t D3DSWAPEFFECT_DISCARD = 1;
constexpr uint32_t D3DMULTISAMPLE_NONE = 0;
constexpr uint32_t D3D_SDK_VERSION = 31;

struct TD3DDisplayMode {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t RefreshRate = 0;
  int32_t Format = D3DFMT_UNKNOWN;
};

struct TD3DAdapterIdentifier {
  std::string Driver;
  std::string Description;
  uint32_t VendorId = 0;
  uint32_t DeviceId = 0;
  uint32_t SubSysId = 0;
  uint32_t Revision = 0;
};

struct TD3DPresentParameters {
  uint32_t BackBufferWidth = 0;
  uint32_t BackBufferHeight = 0;
  int32_t BackBufferFormat = D3DFMT_UNKNOWN;
  uint32_t BackBufferCount = 0;
  uint32_t MultiSampleType = 0;
  uint32_t MultiSampleQuality = 0;
  uint32_t SwapEffect = 0;
  void* DeviceWindow = nullptr;
  bool Windowed = false;
  bool EnableAutoDepthStencil = false;
  int32_t AutoDepthStencilFormat = D3DFMT_UNKNOWN;
  uint32_t Flags = 0;
  uint32_t FullScreen_RefreshRateInHz = 0;
  uint32_t PresentationInterval = 0;
};

// Release answers the references that remain (0 when the object is gone);
// the component drops its object after the call either way.
class TPelnorSurface {
 public:
  virtual ~TPelnorSurface() = default;
  virtual uint32_t Release() = 0;
};

class TPelnorDevice {
 public:
  virtual ~TPelnorDevice() = default;
  virtual int32_t GetBackBuffer(uint32_t swapChain, uint32_t index, std::unique_ptr<TPelnorSurface>& out) = 0;
  virtual int32_t GetDepthStencilSurface(std::unique_ptr<TPelnorSurface>& out) = 0;
  virtual uint32_t Release() = 0;
};

// The adapter object (the Direct3D object).
class TPelnorDirect3D {
 public:
  virtual ~TPelnorDirect3D() = default;
  virtual uint32_t GetAdapterModeCount(uint32_t adapter, int32_t format) = 0;
  virtual int32_t EnumAdapterModes(uint32_t adapter, int32_t format, uint32_t index, TD3DDisplayMode& mode) = 0;
  virtual int32_t GetAdapterDisplayMode(uint32_t adapter, TD3DDisplayMode& mode) = 0;
  virtual int32_t GetAdapterIdentifier(uint32_t adapter, uint32_t flags, TD3DAdapterIdentifier& id) = 0;
  virtual int32_t GetDeviceCaps(uint32_t adapter, uint32_t deviceType, uint32_t& devCaps) = 0;
  virtual int32_t CheckDepthStencilMatch(uint32_t adapter, uint32_t deviceType, int32_t adapterFormat,
                                         int32_t renderTargetFormat, int32_t depthStencilFormat) = 0;
  // May write BackBufferCount back into the parameters.
  virtual int32_t CreateDevice(uint32_t adapter, uint32_t deviceType, void* focusWindow, uint32_t behaviorFlags,
                               TD3DPresentParameters& params, std::unique_ptr<TPelnorDevice>& out) = 0;
  virtual uint32_t Release() = 0;
};

class TPelnorSystem {
 public:
  virtual ~TPelnorSystem() = default;
  // Null when no adapter object can be made.
  virtual std::unique_ptr<TPelnorDirect3D> Direct3DCreate9(uint32_t sdkVersion) = 0;
  virtual void GetClientSize(void* window, int& width, int& height) = 0;
  // Keeps the position; the window ends not topmost and shown.
  virtual void SetClientSize(void* window, int width, int height) = 0;
};

// SDL display 0 and the SDL_Window given as the component's window.
std::unique_ptr<TPelnorSystem> MakePelnorSdlSystem();
