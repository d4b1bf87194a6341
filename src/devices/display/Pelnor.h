// The display-mode component: holds a windowed device, or an exclusive
// full-screen device that keeps the display in the requested mode. Nothing
// is drawn through it; the picture reaches the window the same way in both
// modes. The shell uses its adapter object for the mode probe, its Windowed
// flag and the two mode operations for the full-screen switch.
//
// Its log "Pelnor_DebugLog.txt" takes failed checks with pnoDebugMessage,
// and the progress of every operation (indented by nesting) with
// pnoDebugMessage and pnoDetailedLog both. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/common/DebugOptions.h"
#include "devices/common/DeviceUnit.h"
#include "devices/display/PelnorBackend.h"

enum TPNDebugOptionItem { pnoHaltOnError, pnoDebugMessage, pnoDetailedLog };
using TPNDebugOption = TDebugOptionSet<TPNDebugOptionItem>;

// D16, D16_LOCKABLE, D32: the depth formats the shell asks for.
extern const std::vector<int32_t> PelnorDepthFormats;

// A device-dependent resource: released before the device goes, restored
// after a new one is made.
class TPelnorResource {
 public:
  virtual ~TPelnorResource() = default;
};

struct TPelnorResourceEntry {
  int Id = 0;
  std::string Name;
  std::unique_ptr<TPelnorResource> Object;
  std::function<void()> OnRelease;
  std::function<void()> OnRestore;
};

class TPelnor {
 public:
  // Window: the owner window (SDL_Window* for the SDL system). System: the
  // SDL system when empty.
  explicit TPelnor(void* window = nullptr, std::unique_ptr<TPelnorSystem> system = nullptr);
  ~TPelnor();
  TPelnor(const TPelnor&) = delete;
  TPelnor& operator=(const TPelnor&) = delete;

  // Properties, set before Loaded.
  void SetDebugOption(TPNDebugOption value);
  TPNDebugOption DebugOption() const { return debugOption_; }
  bool UseREFDevice = false;
  bool UseSoftwareVertexProcessing = false;
  void SetLogFolder(const std::string& folder) { unit_.SetLogFolder(folder); }

  // Start-up: the adapter object and a windowed device at the window's
  // client size.
  void Loaded();

  void SetWindowedMode(uint32_t width, uint32_t height, const std::vector<int32_t>& depthFormats,
                       uint32_t presentationInterval, uint32_t swapEffect, uint32_t multiSampleType,
                       uint32_t adapter);
  void SetFullScreenMode(uint32_t width, uint32_t height, int32_t format, const std::vector<int32_t>& depthFormats,
                         uint32_t refreshRate, uint32_t presentationInterval, uint32_t swapEffect,
                         uint32_t multiSampleType, uint32_t adapter);
  void InitScreenMode(uint32_t adapter, bool windowed, const TD3DDisplayMode& mode, uint32_t multiSampleType,
                      const std::vector<int32_t>& depthFormats, uint32_t swapEffect, uint32_t presentationInterval);
  int32_t ChooseDepthStencilFormat(uint32_t deviceType);
  void CreateDevice(uint32_t adapter, uint32_t deviceType, void* focusWindow, uint32_t behaviorFlags,
                    TD3DPresentParameters params);
  void ReleaseDevice();
  TD3DDisplayMode GetAdapterDisplayMode(uint32_t adapter);
  TPelnorSurface* GetBackBuffer(uint32_t index) const;
  void ReleaseResources();
  void RestoreResources();
  // Registers a resource (owned from now on); FreeResource frees it and
  // removes its entry.
  void AddResource(TPelnorResourceEntry entry);
  void FreeResource(int id);

  // State.
  TPelnorDirect3D* Direct3D() const { return direct3D_.get(); }
  TPelnorDevice* Device() const { return device_.get(); }
  TPelnorSurface* DepthSurface() const { return depthSurface_.get(); }
  uint32_t BackBufferCount() const { return backBufferCount_; }
  bool Windowed() const { return windowed_; }
  int32_t BackBufferFormat() const { return backBufferFormat_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  void* Window() const { return window_; }
  const TD3DPresentParameters& PresentParameters() const { return presentParameters_; }
  uint32_t Adapter() const { return adapter_; }
  uint32_t DeviceType() const { return deviceType_; }
  const std::vector<TPelnorResourceEntry>& Resources() const { return resources_; }

  // Log routines of the display-mode unit.
  void PelnorWriteLog(std::string_view message);
  void PelnorDetailLog(std::string_view message);
  int32_t PelnorCheck(int32_t code, std::string_view message);
  int PelnorIndentLevel() const { return indent_; }
  TDeviceUnit& Unit() { return unit_; }

 private:
  void Open(std::string_view message);   // empty line, message, one level in
  void Close(std::string_view message);  // one level out, message, empty line

  void* window_;
  std::unique_ptr<TPelnorSystem> system_;
  TDeviceUnit unit_;
  TPNDebugOption debugOption_;
  std::unique_ptr<TPelnorDirect3D> direct3D_;
  std::unique_ptr<TPelnorDevice> device_;
  std::vector<std::unique_ptr<TPelnorSurface>> backBuffers_;
  std::unique_ptr<TPelnorSurface> depthSurface_;
  uint32_t backBufferCount_ = 0;
  bool windowed_ = false;
  int32_t backBufferFormat_ = D3DFMT_UNKNOWN;
  uint32_t width_ = 0, height_ = 0;
  TD3DPresentParameters presentParameters_;
  uint32_t adapter_ = 0, deviceType_ = 0;
  std::vector<TPelnorResourceEntry> resources_;
  int indent_ = 0;
  // The request under way (InitScreenMode).
  TD3DPresentParameters request_;
  uint32_t requestAdapter_ = 0;
  std::vector<int32_t> requestDepth_;
};

// Names of result codes and formats as the Direct3D 9 header spells them.
std::string D3DErrorName(int32_t code);
std::string D3DFormatName(int32_t format);
