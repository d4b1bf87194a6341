// The display-mode component on SDL's dummy video driver, whose one display
// offers only 1024 x 768.
#include <gtest/gtest.h>

#include <SDL.h>

#include "devices/display/Pelnor.h"

namespace {

// Brings up SDL video on the dummy driver with one hidden 640 x 480 window. If either step fails,
// w stays null, so a test must check it before use.
struct TSdlWindow {
  SDL_Window* w = nullptr;
  TSdlWindow() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The driver variable is set before this call because SDL picks its video driver while the
    // subsystem starts.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) w = SDL_CreateWindow("t", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  }
  ~TSdlWindow() {
    // The window belongs to the video subsystem, so it goes first.
    if (w) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

}  // namespace

TEST(PelnorSdl, WindowedStartProbeAndFullScreenSwitch) {
  TSdlWindow win;
  ASSERT_NE(win.w, nullptr) << SDL_GetError();
  {
    // The inner block destroys p while its window still exists.
    TPelnor p(win.w);
    // An empty option set also drops the halt flag, so a refused mode leaves a null device to
    // check instead of ending the process.
    p.SetDebugOption({});
    p.Loaded();
    ASSERT_NE(p.Direct3D(), nullptr);
    ASSERT_NE(p.Device(), nullptr);
    EXPECT_TRUE(p.Windowed());
    EXPECT_EQ(p.Width(), 640u);
    EXPECT_EQ(p.Height(), 480u);

    // The mode probe: count and enumerate by format.
    TPelnorDirect3D* d3d = p.Direct3D();
    ASSERT_GE(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 1u);
    TD3DDisplayMode m;
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, m), D3D_OK);
    EXPECT_EQ(m.Width, 1024u);
    EXPECT_EQ(m.Height, 768u);
    // With a count of 0, even index 0 is out of range and the enumeration below must fail.
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);
    EXPECT_NE(d3d->EnumAdapterModes(0, D3DFMT_R5G6B5, 0, m), D3D_OK);

    // No 800 x 600 mode here: refused, no device, not windowed.
    p.SetFullScreenMode(800, 600, D3DFMT_X8R8G8B8, PelnorDepthFormats, 0, D3DPRESENT_INTERVAL_IMMEDIATE,
                        D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
    EXPECT_EQ(p.Device(), nullptr);
    EXPECT_FALSE(p.Windowed());
    EXPECT_FALSE(SDL_GetWindowFlags(win.w) & SDL_WINDOW_FULLSCREEN);

    // The same object has to recover after the refused switch.
    p.SetFullScreenMode(1024, 768, D3DFMT_X8R8G8B8, PelnorDepthFormats, 0, D3DPRESENT_INTERVAL_IMMEDIATE,
                        D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
    ASSERT_NE(p.Device(), nullptr);
    EXPECT_FALSE(p.Windowed());
    EXPECT_TRUE(SDL_GetWindowFlags(win.w) & SDL_WINDOW_FULLSCREEN);

    p.SetWindowedMode(800, 600, PelnorDepthFormats, D3DPRESENT_INTERVAL_DEFAULT, D3DSWAPEFFECT_DISCARD,
                      D3DMULTISAMPLE_NONE, 0);
    ASSERT_NE(p.Device(), nullptr);
    EXPECT_TRUE(p.Windowed());
    EXPECT_FALSE(SDL_GetWindowFlags(win.w) & SDL_WINDOW_FULLSCREEN);
    // 800 x 600 was refused as a display mode but is valid as a window size.
    int w = 0, h = 0;
    SDL_GetWindowSize(win.w, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(p.BackBufferFormat(), D3DFMT_X8R8G8B8);  // the desktop's
  }
}

TEST(PelnorSdl, NoWindowNoDevice) {
  // Without a window Direct3D is still created, but no device is, and the windowed state is kept.
  TPelnor p(nullptr);
  p.SetDebugOption({});
  p.Loaded();
  ASSERT_NE(p.Direct3D(), nullptr);
  EXPECT_EQ(p.Device(), nullptr);
  EXPECT_TRUE(p.Windowed());
}
