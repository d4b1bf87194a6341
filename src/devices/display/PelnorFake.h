// A display system for tests: modes, capabilities and results come from
// its public fields, and every device request is recorded. A full-screen
// device puts the adapter in its mode until the device is released.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "devices/display/PelnorBackend.h"

// The system, the adapter object and the devices hold a reference to this state, so it must
// outlive them. A field changed in mid-test takes effect at the next call that reads it.
struct TPelnorFakeState {
  bool direct3DFails = false;
  std::vector<TD3DDisplayMode> modes{{800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
  TD3DDisplayMode desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
  TD3DAdapterIdentifier identifier{"fake.dll", "Fake Adapter", 0x10DE, 0x1234, 0xABCD, 0xA1};
  int32_t capsResult = D3D_OK;
  uint32_t caps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  std::vector<int32_t> depthAccepted{D3DFMT_D16, D3DFMT_D16_LOCKABLE, D3DFMT_D32};
  int32_t createResult = D3D_OK;  // forced result of CreateDevice, when not 0
  uint32_t backBufferCount = 1;   // written back by CreateDevice
  bool hasDepthSurface = true;  // with automatic depth-stencil
  // Counts answered by the Release methods, which free nothing themselves. With deviceRelease at 2
  // the caller is told that two references remain, yet the device still ends when its owner drops
  // it.
  uint32_t deviceRelease = 0, backBufferRelease = 0, depthRelease = 0, direct3DRelease = 0;
  int clientWidth = 640, clientHeight = 480;

  // One CreateDevice request, refused ones included. The parameters are copied last: after success
  // BackBufferCount is the state's count, after a refusal still the requested one.
  struct TCreate {
    uint32_t adapter, deviceType, behavior;
    void* focus;
    TD3DPresentParameters params;
    bool created;
  };
  std::vector<TCreate> creates;
  std::vector<std::pair<int, int>> sizes;  // SetClientSize calls
  int devicesAlive = 0;
  bool fullScreenHeld = false;
};

class TPelnorFakeSurface : public TPelnorSurface {
 public:
  explicit TPelnorFakeSurface(uint32_t count) : count_(count) {}
  uint32_t Release() override { return count_; }

 private:
  uint32_t count_;
};

// The destructor, not Release, ends the device for the state. It clears fullScreenHeld outright,
// so a full-screen device has to be destroyed before the next one is made, or the flag drops while
// the new one lives.
class TPelnorFakeDevice : public TPelnorDevice {
 public:
  TPelnorFakeDevice(TPelnorFakeState& s, bool fullScreen, bool depth) : s_(s), fullScreen_(fullScreen), depth_(depth) {
    ++s_.devicesAlive;
    if (fullScreen_) s_.fullScreenHeld = true;
  }
  ~TPelnorFakeDevice() override {
    --s_.devicesAlive;
    if (fullScreen_) s_.fullScreenHeld = false;
  }
  int32_t GetBackBuffer(uint32_t, uint32_t, std::unique_ptr<TPelnorSurface>& out) override {
    out = std::make_unique<TPelnorFakeSurface>(s_.backBufferRelease);
    return D3D_OK;
  }
  int32_t GetDepthStencilSurface(std::unique_ptr<TPelnorSurface>& out) override {
    // Needs both the state's permission and a device created with EnableAutoDepthStencil; on
    // refusal the output stays as it was.
    if (!s_.hasDepthSurface || !depth_) return static_cast<int32_t>(0x88760866u);
    out = std::make_unique<TPelnorFakeSurface>(s_.depthRelease);
    return D3D_OK;
  }
  uint32_t Release() override { return s_.deviceRelease; }

 private:
  TPelnorFakeState& s_;
  bool fullScreen_;
  bool depth_;
};

class TPelnorFakeDirect3D : public TPelnorDirect3D {
 public:
  explicit TPelnorFakeDirect3D(TPelnorFakeState& s) : s_(s) {}
  uint32_t GetAdapterModeCount(uint32_t, int32_t format) override {
    return static_cast<uint32_t>(std::count_if(s_.modes.begin(), s_.modes.end(),
                                               [&](const TD3DDisplayMode& m) { return m.Format == format; }));
  }
  int32_t EnumAdapterModes(uint32_t, int32_t format, uint32_t index, TD3DDisplayMode& mode) override {
    // The index counts down on modes of the asked format only, because the right side of && runs
    // after a match. With the default list and index 1, the first mode lowers it to 0 and the
    // second is answered; index 2 runs off the end and fails.
    for (const auto& m : s_.modes)
      if (m.Format == format && index-- == 0) {
        mode = m;
        return D3D_OK;
      }
    return D3DERR_INVALIDCALL;
  }
  int32_t GetAdapterDisplayMode(uint32_t, TD3DDisplayMode& mode) override {
    // The current mode has a meaning only while a full-screen device lives; after that the desktop
    // mode is answered again.
    mode = s_.fullScreenHeld ? current_ : s_.desktop;
    return D3D_OK;
  }
  int32_t GetAdapterIdentifier(uint32_t, uint32_t, TD3DAdapterIdentifier& id) override {
    id = s_.identifier;
    return D3D_OK;
  }
  int32_t GetDeviceCaps(uint32_t, uint32_t, uint32_t& devCaps) override {
    devCaps = s_.caps;
    return s_.capsResult;
  }
  int32_t CheckDepthStencilMatch(uint32_t, uint32_t, int32_t adapterFormat, int32_t, int32_t ds) override {
    // An unknown adapter format is refused whatever depthAccepted holds.
    if (adapterFormat == D3DFMT_UNKNOWN) return D3DERR_NOTAVAILABLE;
    return std::find(s_.depthAccepted.begin(), s_.depthAccepted.end(), ds) != s_.depthAccepted.end()
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
  }
  int32_t CreateDevice(uint32_t adapter, uint32_t type, void* focus, uint32_t behavior, TD3DPresentParameters& pp,
                       std::unique_ptr<TPelnorDevice>& out) override {
    // A forced result skips the parameter checks below, so the caller gets exactly that code and
    // no device.
    int32_t code = s_.createResult;
    if (code == 0 && pp.EnableAutoDepthStencil && pp.AutoDepthStencilFormat == D3DFMT_UNKNOWN) code = D3DERR_INVALIDCALL;
    if (code == 0 && !pp.Windowed) {
      // The refresh rate is not compared. In the default list 800x600 in X8R8G8B8 is found, while
      // 640x480 ends in D3DERR_INVALIDCALL.
      auto it = std::find_if(s_.modes.begin(), s_.modes.end(), [&](const TD3DDisplayMode& m) {
        return m.Width == pp.BackBufferWidth && m.Height == pp.BackBufferHeight && m.Format == pp.BackBufferFormat;
      });
      if (it == s_.modes.end()) code = D3DERR_INVALIDCALL;
      else current_ = *it;
    }
    if (code == 0) {
      pp.BackBufferCount = s_.backBufferCount;
      out = std::make_unique<TPelnorFakeDevice>(s_, !pp.Windowed, pp.EnableAutoDepthStencil);
    }
    s_.creates.push_back({adapter, type, behavior, focus, pp, code == 0});
    return code;
  }
  uint32_t Release() override { return s_.direct3DRelease; }

 private:
  TPelnorFakeState& s_;
  TD3DDisplayMode current_;
};

class TPelnorFakeSystem : public TPelnorSystem {
 public:
  explicit TPelnorFakeSystem(TPelnorFakeState& s) : s_(s) {}
  std::unique_ptr<TPelnorDirect3D> Direct3DCreate9(uint32_t) override {
    if (s_.direct3DFails) return nullptr;
    return std::make_unique<TPelnorFakeDirect3D>(s_);
  }
  void GetClientSize(void*, int& w, int& h) override {
    w = s_.clientWidth;
    h = s_.clientHeight;
  }
  // The size is stored as well as recorded, so the next GetClientSize answers it.
  void SetClientSize(void*, int w, int h) override {
    s_.sizes.push_back({w, h});
    s_.clientWidth = w;
    s_.clientHeight = h;
  }

 private:
  TPelnorFakeState& s_;
};
