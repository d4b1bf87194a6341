#include "platform/X11WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace {

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window that a WINDOW property of W names, or None. A window that is
// gone (a manager that ended and left its check behind) names none.
Window NamedWindow(Display* display, Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));  // format 32 comes as longs
  if (data) XFree(data);
  return named;
}

}  // namespace

TWindowManager X11WindowManager(void* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window), &info) || info.subsystem != SDL_SYSWM_X11)
    return TWindowManager::Unknown;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return TWindowManager::Unknown;
  const int screen = XScreenNumberOfScreen(attributes.screen);

  // Atoms that no client ever made have no owner and name nothing; asked
  // for only if they exist, so that the probe makes none.
  const std::string selection = "WM_S" + std::to_string(screen);
  Atom owned = XInternAtom(display, selection.c_str(), True);
  if (owned != None && XGetSelectionOwner(display, owned) != None) return TWindowManager::Running;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return TWindowManager::Absent;

  // The named window may be gone: its BadWindow goes to a handler of our
  // own, not to SDL's, which ends the program. Errors of earlier requests
  // reach SDL's handler first.
  XSync(display, False);
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
  Window named = NamedWindow(display, RootWindow(display, screen), check);
  bool running = named != None && NamedWindow(display, named, check) == named;
  XSync(display, False);
  XSetErrorHandler(previous);
  return running ? TWindowManager::Running : TWindowManager::Absent;
}
