/*
 * Reads and sets the clipboard's text through SDL, copying SDL's buffer to a string before freeing
 * it.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

std::string ClipboardText() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return {};
  char* text = SDL_GetClipboardText();
  if (!text) return {};
  std::string result = text;
  SDL_free(text);
  return result;
}

void SetClipboardText(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}
