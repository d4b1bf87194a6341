/*
 * Brings up Direct3D 9 with one device at a time and carries the registered resources across each
 * change of screen mode. Loaded creates the Direct3D object and enters windowed mode; both mode
 * setters go through InitScreenMode, which picks the device type and vertex processing, to
 * CreateDevice. A device is replaced, never reset: ReleaseDevice runs the OnRelease callbacks
 * before the surfaces and the device go, and CreateDevice ends with the OnRestore callbacks.
 * Without a Direct3D object the mode changes do nothing.
 */
#include "devices/display/Pelnor.h"

#include <algorithm>
#include <cfenv>
#include <cstdio>

#include "platform/Exception.h"

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

// A depth list for the mode setters. ChooseDepthStencilFormat takes the first entry the adapter
// accepts, so the order is the order of preference.
const std::vector<int32_t> PelnorDepthFormats = {D3DFMT_D16, D3DFMT_D16_LOCKABLE, D3DFMT_D32};

namespace {

// All floating-point exceptions masked, 64-bit mantissa, round to nearest.
void MaskFloatingPoint() {
  std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
  // 0x3F masks the six exceptions and 0x300 selects the 64-bit mantissa; the rounding bits stay
  // clear. This word governs the x87 unit only.
  fpu_control_t cw = 0x133F;
  _FPU_SETCW(cw);
#endif
  std::fesetround(FE_TONEAREST);
}

// The arguments travel as C varargs, so a std::string must be passed as c_str(). Text beyond 511
// bytes is cut.
std::string Format(const char* fmt, auto... args) {
  char text[512];
  std::snprintf(text, sizeof text, fmt, args...);
  return text;
}

constexpr uint32_t kMaxBackBuffers = 3;

}  // namespace

TPelnor::TPelnor(void* window, std::unique_ptr<TPelnorSystem> system)
    : window_(window),
      system_(system ? std::move(system) : MakePelnorSdlSystem()),
      unit_("Pelnor_DebugLog.txt", TDeviceLogStyle::Indent) {
  // Halt, log and detail are all on from the start, so until the owner narrows the set a failed
  // PelnorCheck ends the process.
  SetDebugOption(TPNDebugOption::All());
}

TPelnor::~TPelnor() {
  try {
    Open("■■■お別れの時がやってまいりました■■■");
    for (auto& r : resources_)
      PelnorDetailLog(Format("ID %d(%s) のPelnorリソースは、明示的に解放されていません", r.Id, r.Name.c_str()));
    // Freeing an object removes its entry, so the device release below calls
    // none of their callbacks.
    resources_.clear();
    PelnorDetailLog("Pelnorオブジェクトの解放に伴い、全ての関連オブジェクトを解放します");
    ReleaseDevice();
    if (direct3D_) {
      PelnorDetailLog("Direct3Dオブジェクトの解放を行います");
      // Release answers with the references still held, so the count serves as the error code: 0
      // is success, anything else means someone still holds the object.
      PelnorCheck(static_cast<int32_t>(direct3D_->Release()), "Direct3Dオブジェクトの解放に失敗しました");
      direct3D_.reset();
    }
    resources_.clear();
    Close("■■■それではごきげんよう■■■");
  } catch (const Exception&) {
    // A log file that cannot be written cannot stop the destruction.
  }
}

void TPelnor::SetDebugOption(TPNDebugOption value) {
  debugOption_ = value;
  unit_.HaltFlag = value.Contains(pnoHaltOnError);
  unit_.LogFlag = value.Contains(pnoDebugMessage);
  unit_.ThirdFlag = value.Contains(pnoDetailedLog);
}

void TPelnor::PelnorWriteLog(std::string_view message) { unit_.WriteLine(message, indent_); }

// Needs two flags: the detail flag here and the log flag inside WriteLine.
void TPelnor::PelnorDetailLog(std::string_view message) {
  if (unit_.ThirdFlag) PelnorWriteLog(message);
}

// Any non-zero code counts as a failure, positive ones included, which is what lets the release
// steps pass a reference count. The line is logged before the halt so that the reason is on disk;
// without the halt flag the code simply goes back to the caller.
int32_t TPelnor::PelnorCheck(int32_t code, std::string_view message) {
  if (code == 0) return 0;
  PelnorWriteLog(std::string(message) + "(Error Code = " + D3DErrorName(code) + ")");
  if (unit_.HaltFlag) unit_.Halt();
  return code;
}

// The heading is written at the outer level and only then does the indent grow. Close shrinks it
// first, so both lines of a pair stand in the same column. Each Open needs its Close on the same
// path.
void TPelnor::Open(std::string_view message) {
  PelnorDetailLog("");
  PelnorDetailLog(message);
  ++indent_;
}

void TPelnor::Close(std::string_view message) {
  --indent_;
  PelnorDetailLog(message);
  PelnorDetailLog("");
}

void TPelnor::Loaded() {
  device_.reset();
  backBuffers_.clear();
  depthSurface_.reset();
  backBufferCount_ = 0;
  SetDebugOption(debugOption_);
  MaskFloatingPoint();
  // Entries added before Loaded are dropped here without their callbacks, so resources have to be
  // registered afterwards.
  resources_.clear();
  Open("■■■起動時の初期化をします■■■");
  PelnorDetailLog("Direct3Dを生成します");
  direct3D_ = system_->Direct3DCreate9(D3D_SDK_VERSION);
  if (!direct3D_) {
    // The start-up stops here, one level in.
    PelnorCheck(1, "Direct3Dオプジェクトすら生成できません、論外");
    return;
  }
  PelnorDetailLog("ウィンドウのクライアント領域のサイズに合わせて初期化を開始します");
  int w = 0, h = 0;
  system_->GetClientSize(window_, w, h);
  // The clamp keeps a negative size from wrapping to a huge unsigned one. The empty depth list
  // means no automatic depth buffer.
  SetWindowedMode(static_cast<uint32_t>(std::max(w, 0)), static_cast<uint32_t>(std::max(h, 0)), {},
                  D3DPRESENT_INTERVAL_DEFAULT, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
  Close("■■■Pelnor 起動しました■■■");
}

void TPelnor::SetWindowedMode(uint32_t width, uint32_t height, const std::vector<int32_t>& depthFormats,
                              uint32_t presentationInterval, uint32_t swapEffect, uint32_t multiSampleType,
                              uint32_t adapter) {
  if (!direct3D_) return;
  Open("■■■Windowモードへ移行します■■■");
  // First, so that after full screen the adapter is back in the desktop's mode.
  ReleaseDevice();
  // The desktop's mode supplies the back buffer format; only the size is replaced by the caller's.
  TD3DDisplayMode mode = GetAdapterDisplayMode(adapter);
  mode.Width = width;
  mode.Height = height;
  InitScreenMode(adapter, true, mode, multiSampleType, depthFormats, swapEffect, presentationInterval);
  system_->SetClientSize(window_, static_cast<int>(width), static_cast<int>(height));
  Close("■■■Windowモードへ移行しました■■■");
}

void TPelnor::SetFullScreenMode(uint32_t width, uint32_t height, int32_t format,
                                const std::vector<int32_t>& depthFormats, uint32_t refreshRate,
                                uint32_t presentationInterval, uint32_t swapEffect, uint32_t multiSampleType,
                                uint32_t adapter) {
  if (!direct3D_) return;
  Open("■■■フルスクリーンモードへ移行します■■■");
  // The structure takes the refresh rate before the format, the reverse of this method's
  // parameters. No release is needed here, since CreateDevice frees an existing device itself.
  TD3DDisplayMode mode{width, height, refreshRate, format};
  InitScreenMode(adapter, false, mode, multiSampleType, depthFormats, swapEffect, presentationInterval);
  Close("■■■フルスクリーンモードへ移行しました■■■");
}

void TPelnor::InitScreenMode(uint32_t adapter, bool windowed, const TD3DDisplayMode& mode, uint32_t multiSampleType,
                             const std::vector<int32_t>& depthFormats, uint32_t swapEffect,
                             uint32_t presentationInterval) {
  if (!direct3D_) return;
  Open("■■■画面モードを初期化します■■■");
  TD3DPresentParameters pp;
  pp.Windowed = windowed;
  pp.SwapEffect = swapEffect;
  pp.MultiSampleType = multiSampleType;
  pp.PresentationInterval = presentationInterval;
  pp.BackBufferWidth = mode.Width;
  pp.BackBufferHeight = mode.Height;
  pp.BackBufferFormat = mode.Format;

  TD3DAdapterIdentifier id;
  direct3D_->GetAdapterIdentifier(adapter, 0, id);
  PelnorDetailLog("Driver : " + id.Driver);
  PelnorDetailLog("Description : " + id.Description);
  PelnorDetailLog(Format("VendorID : %.8X, DeviceID : %.8X, SubSysID : %.8X, Revision : %.8X", id.VendorId,
                         id.DeviceId, id.SubSysId, id.Revision));
  if (windowed) {
    PelnorDetailLog(Format("ウィンドウモード %dx%dで初期化します", static_cast<int>(mode.Width),
                           static_cast<int>(mode.Height)));
  } else {
    PelnorDetailLog(Format("フルスクリーンモード %dx%d %dHz %s で初期化します", static_cast<int>(mode.Width),
                           static_cast<int>(mode.Height), static_cast<int>(mode.RefreshRate),
                           D3DFormatName(mode.Format).c_str()));
    // Set for full screen only; Direct3D 9 demands 0 for a windowed device.
    pp.FullScreen_RefreshRateInHz = mode.RefreshRate;
  }
  pp.DeviceWindow = window_;
  pp.EnableAutoDepthStencil = !depthFormats.empty();
  // Stored before the depth format is chosen, because ChooseDepthStencilFormat reads these three
  // members and not the local structure. The chosen format goes into the local copy alone.
  request_ = pp;
  requestAdapter_ = adapter;
  requestDepth_ = depthFormats;

  uint32_t caps = 0;
  const int32_t capsResult = direct3D_->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, caps);
  // The reference device is taken when the adapter reports no hardware capabilities or the owner
  // asks for it. The choice rests on this query: a creation that fails later is reported, not
  // retried with another type.
  if (capsResult != 0 || UseREFDevice) {
    PelnorDetailLog("ソフトウェアエミュレーションを利用します");
    pp.AutoDepthStencilFormat = ChooseDepthStencilFormat(D3DDEVTYPE_REF);
    PelnorDetailLog("デプスステンシルサーフェスのフォーマット..." + D3DFormatName(pp.AutoDepthStencilFormat));
    CreateDevice(adapter, D3DDEVTYPE_REF, window_, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp);
  } else {
    PelnorDetailLog("ハードウェアアクセラレーションを利用します");
    pp.AutoDepthStencilFormat = ChooseDepthStencilFormat(D3DDEVTYPE_HAL);
    PelnorDetailLog("デプスステンシルサーフェスのフォーマット..." + D3DFormatName(pp.AutoDepthStencilFormat));
    if ((caps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) && !UseSoftwareVertexProcessing) {
      PelnorDetailLog("ハードウェアT&Lを利用します");
      CreateDevice(adapter, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, pp);
    } else {
      PelnorDetailLog("ソフトウェアT&Lを利用します");
      CreateDevice(adapter, D3DDEVTYPE_HAL, window_, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp);
    }
  }
  Close("■■■画面モードを初期化しました■■■");
}

int32_t TPelnor::ChooseDepthStencilFormat(uint32_t deviceType) {
  if (direct3D_ && request_.EnableAutoDepthStencil) {
    // The back buffer format stands for both the adapter and the render target format. With D16
    // refused and D32 accepted, a list of the two gives D32.
    for (int32_t f : requestDepth_)
      if (direct3D_->CheckDepthStencilMatch(requestAdapter_, deviceType, request_.BackBufferFormat,
                                            request_.BackBufferFormat, f) == 0)
        return f;
  }
  // Also reached when no depth buffer was requested, so this log line need not mean a failure.
  PelnorDetailLog("希望のデプスステンシルサーフェスのフォーマットが見つかりませんでした");
  return D3DFMT_UNKNOWN;
}

void TPelnor::CreateDevice(uint32_t adapter, uint32_t deviceType, void* focusWindow, uint32_t behaviorFlags,
                           TD3DPresentParameters params) {
  if (!direct3D_) return;
  // Leaving full screen for a window finds no device here, as SetWindowedMode has already released
  // it, and the OnRelease callbacks do not run twice.
  if (device_) {
    PelnorDetailLog("新しいデバイスの生成の前に、全ての関連オブジェクトを解放します");
    ReleaseDevice();
  }
  PelnorDetailLog("Direct3DDeviceオブジェクトの生成を行います");
  std::unique_ptr<TPelnorDevice> device;
  const int32_t code = direct3D_->CreateDevice(adapter, deviceType, focusWindow, behaviorFlags, params, device);
  PelnorCheck(code, "Direct3DDeviceオブジェクトの生成に失敗しました");
  if (code == 0 && device) {
    device_ = std::move(device);
    backBufferCount_ = std::min(params.BackBufferCount, kMaxBackBuffers);
    for (uint32_t i = 0; i < backBufferCount_; ++i) {
      std::unique_ptr<TPelnorSurface> s;
      device_->GetBackBuffer(0, i, s);
      backBuffers_.push_back(std::move(s));
    }
    std::unique_ptr<TPelnorSurface> depth;
    // Fails when the device was made without a depth buffer; the member then stays empty.
    if (device_->GetDepthStencilSurface(depth) == 0) depthSurface_ = std::move(depth);
  }
  presentParameters_ = params;
  adapter_ = adapter;
  deviceType_ = deviceType;
  windowed_ = params.Windowed;
  width_ = params.BackBufferWidth;
  height_ = params.BackBufferHeight;
  backBufferFormat_ = params.BackBufferFormat;
  // Reached after a failed creation too when the halt flag is off, so an OnRestore callback cannot
  // take a device for granted.
  RestoreResources();
}

// The order matters: resources and surfaces hold references to the device, and one left over would
// keep the device's own count above 0 and fail the last check.
void TPelnor::ReleaseDevice() {
  Open("■■■Direct3Dデバイスを解放します■■■");
  ReleaseResources();
  if (depthSurface_) {
    PelnorDetailLog("デプスステンシルサーフェスを解放します");
    uint32_t left = depthSurface_->Release();
    // Emptied before the check, since a halt handler may throw out of it and the member must not
    // keep a released surface.
    depthSurface_.reset();
    PelnorCheck(static_cast<int32_t>(left), "デプスステンシルサーフェスの解放に失敗しました");
  }
  if (!backBuffers_.empty()) {
    PelnorDetailLog("バックバッファを解放します");
    for (size_t i = 0; i < backBuffers_.size(); ++i) {
      // A slot is empty when its GetBackBuffer call gave nothing; it is skipped, so the numbers in
      // the log still match the buffer indices.
      if (!backBuffers_[i]) continue;
      uint32_t left = backBuffers_[i]->Release();
      backBuffers_[i].reset();
      PelnorCheck(static_cast<int32_t>(left), "バックバッファ #" + std::to_string(i) + "　の解放に失敗しました");
    }
    backBuffers_.clear();
  }
  if (device_) {
    PelnorDetailLog("Direct3DDeviceオブジェクトの解放を行います");
    uint32_t left = device_->Release();
    device_.reset();
    PelnorCheck(static_cast<int32_t>(left), "Direct3DDeviceオブジェクトの解放に失敗しました");
  }
  Close("■■■Direct3Dデバイスを解放しました■■■");
}

TD3DDisplayMode TPelnor::GetAdapterDisplayMode(uint32_t adapter) {
  TD3DDisplayMode mode;
  if (direct3D_) direct3D_->GetAdapterDisplayMode(adapter, mode);
  return mode;
}

// The pointer is borrowed and lasts until the next ReleaseDevice; an index past the last buffer
// gives null.
TPelnorSurface* TPelnor::GetBackBuffer(uint32_t index) const {
  return index < backBuffers_.size() ? backBuffers_[index].get() : nullptr;
}

void TPelnor::ReleaseResources() {
  PelnorDetailLog("全てのPelnorリソースを解放します");
  // Runs in order of registration, as does the restore. A callback must not add or free entries,
  // which would invalidate this loop's iterator.
  for (auto& r : resources_)
    if (r.OnRelease) r.OnRelease();
}

void TPelnor::RestoreResources() {
  PelnorDetailLog("全てのPelnorリソースを再構築します");
  for (auto& r : resources_)
    if (r.OnRestore) r.OnRestore();
}

// Runs no callback: a resource added while a device exists has to build its own device objects.
void TPelnor::AddResource(TPelnorResourceEntry entry) { resources_.push_back(std::move(entry)); }

// Drops the entry without calling OnRelease, so the owner frees its device objects itself. An
// unknown ID changes nothing.
void TPelnor::FreeResource(int id) {
  resources_.erase(std::remove_if(resources_.begin(), resources_.end(), [id](const auto& r) { return r.Id == id; }),
                   resources_.end());
}
