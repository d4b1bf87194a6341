// The input component on SDL virtual joysticks: one pad that rumbles, one
// that does not.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "devices/input/Vindral.h"
#include "devices/input/VindralFFX.h"

namespace {

struct TRumbleLog {
  std::vector<std::pair<Uint16, Uint16>> calls;
};

// SDL passes back the userdata given in the descriptor, so calls land in that pad's own log.
// Returning 0 tells SDL the rumble succeeded.
int SDLCALL Rumble(void* userdata, Uint16 low, Uint16 high) {
  static_cast<TRumbleLog*>(userdata)->calls.push_back({low, high});
  return 0;
}

// Returns SDL's device index, or a negative value on failure. SDL keeps the log's pointer as
// userdata, so the log must outlive the attached pad.
int Attach(const char* name, TRumbleLog* rumble) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 2;
  desc.nbuttons = 4;
  desc.name = name;
  desc.userdata = rumble;
  // A virtual pad can rumble only if it has this callback, which is what makes HasForceFeedback
  // differ between the two pads.
  if (rumble) desc.Rumble = &Rumble;
  return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace

TEST(VindralSdl, VirtualPadsEnumerateAndRumble) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  if (SDL_NumJoysticks() > 0) {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    GTEST_SKIP() << "real controllers attached; the enumeration below counts virtual ones only";
  }
  TRumbleLog rumble;
  // The plain pad is attached first, so the reversed product names below prove that rumbling pads
  // are sorted to the front.
  ASSERT_GE(Attach("Plain Virtual Pad", nullptr), 0) << SDL_GetError();
  ASSERT_GE(Attach("Rumble Virtual Pad", &rumble), 0) << SDL_GetError();
  {
    TVindral v;
    v.SetDebugOption({});
    v.AutoInitialize = false;
    v.BackGround = true;
    v.Loaded();
    v.Initialize();
    ASSERT_EQ(v.JoyCount(), 2);
    EXPECT_EQ(v.ProductNames()[0], "Rumble Virtual Pad");
    EXPECT_EQ(v.ProductNames()[1], "Plain Virtual Pad");
    // Pads are numbered from 2: ProductNames()[0] is device 2.
    EXPECT_TRUE(v.HasForceFeedback(2));
    EXPECT_FALSE(v.HasForceFeedback(3));

    v.SetAutoCenter(2, false);
    TVindralFFX fx(&v);
    fx.SetStyle(0);
    fx.SetDirection(1, 1);
    fx.SetGain(10000);
    fx.SetMagnitude(10000);
    fx.SetSamplePeriod(0);
    fx.Apply(2);
    ASSERT_TRUE(fx.Applied());
    ASSERT_NE(fx.Effect(), nullptr);
    // Drops whatever Apply may have sent, so the next check sees Start alone.
    rumble.calls.clear();
    fx.Start(1, true);
    ASSERT_FALSE(rumble.calls.empty());
    EXPECT_EQ(rumble.calls.back(), (std::pair<Uint16, Uint16>{65535, 65535}));
    fx.SetMagnitude(5000);  // while it runs: at once
    // Half magnitude at full gain: 5000 / 10000 * 65535 = 32767.5, cut to 32767.
    EXPECT_EQ(rumble.calls.back(), (std::pair<Uint16, Uint16>{32767, 32767}));
    fx.Stop();
    EXPECT_EQ(rumble.calls.back(), (std::pair<Uint16, Uint16>{0, 0}));

    // The plain pad takes no effect.
    TVindralFFX plain(&v);
    plain.SetStyle(0);
    plain.Apply(3);
    EXPECT_FALSE(plain.Applied());
  }
  // Runs backwards because detaching a pad shifts the indices after it.
  for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
    if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}
