// The window's name on X11 as ICCCM window managers read it. SDL writes the
// legacy WM_NAME property in the locale's encoding typed as Latin-1, which
// turns a Japanese title into mojibake; this writes it as compound text
// (UTF-8 typed UTF8_STRING where that conversion fails). Other video drivers:
// nothing. Main thread only; Window is the SDL_Window.
#pragma once

#include <string>

void SetX11WindowName(void* window, const std::string& utf8);
