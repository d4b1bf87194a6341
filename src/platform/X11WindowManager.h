// Whether a window manager runs on the X11 screen of a window: another
// client owns the ICCCM selection WM_S<screen>, or the root window's
// _NET_SUPPORTING_WM_CHECK names a window whose own property names itself
// (EWMH); either counts. Other video drivers: Unknown. Main thread only;
// Window is the SDL_Window.
#pragma once

enum class TWindowManager { Unknown, Absent, Running };

TWindowManager X11WindowManager(void* window);
