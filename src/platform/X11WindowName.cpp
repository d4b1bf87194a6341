/*
 * Overwrites the WM_NAME that SDL sets with the title, so callers run it after each title change.
 */
#include "platform/X11WindowName.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

void SetX11WindowName(void* window, const std::string& utf8) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the caller's version is filled in first.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window), &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  Display* display = info.info.x11.display;
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty name{};
  // Success (0) converts every character; a positive count replaced some.
  int status = Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name);
  if (status != Success) {
    // One unconvertible character gives 1 with an allocated value to free; negative errors
    // allocate nothing.
    if (status > 0) XFree(name.value);
    name = XTextProperty{};
    if (Xutf8TextListToTextProperty(display, list, 1, XUTF8StringStyle, &name) != Success) return;
  }
  XSetWMName(display, info.info.x11.window, &name);
  XFree(name.value);
  // Sends the buffered request now, without waiting for later Xlib traffic.
  XFlush(display);
}
