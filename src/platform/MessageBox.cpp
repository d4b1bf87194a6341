/*
 * Puts a notice or question before the user and turns the outcome into a result. An installed
 * handler is asked first and its answer is final; otherwise SDL shows a box, and the text goes to
 * standard error when there is no usable display or SDL fails. The handler and the parent window
 * are function-local statics shared by the functions here.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {
TMessageBoxHandler& Handler() {
  static TMessageBoxHandler handler;
  return handler;
}

SDL_Window*& Parent() {
  static SDL_Window* parent = nullptr;
  return parent;
}

bool HaveDisplay() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}
}  // namespace

TMsgResult ShowMessageBox(const std::string& text, const std::string& caption, TMsgButtons buttons) {
  if (Handler()) return Handler()(TMessageBoxRequest{text, caption, buttons});
  TMsgResult fallback = buttons == TMsgButtons::Ok ? TMsgResult::Ok : TMsgResult::Yes;
  if (!HaveDisplay()) {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return fallback;
  }
  SDL_MessageBoxButtonData okButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
  SDL_MessageBoxButtonData ynButtons[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "はい"},
                                          {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "いいえ"}};
  SDL_MessageBoxData data{};
  data.flags = buttons == TMsgButtons::Ok ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_WARNING;
  data.window = Parent();
  data.title = caption.c_str();
  data.message = text.c_str();
  if (buttons == TMsgButtons::Ok) {
    data.numbuttons = 1;
    data.buttons = okButtons;
  } else {
    data.numbuttons = 2;
    data.buttons = ynButtons;
  }
  int hit = -1;
  if (SDL_ShowMessageBox(&data, &hit) != 0) {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return fallback;
  }
  if (buttons == TMsgButtons::Ok) return TMsgResult::Ok;
  // SDL gives back the id of the pressed button, 1 for はい. Anything else, including the -1 of a
  // box closed without a button, counts as No.
  return hit == 1 ? TMsgResult::Yes : TMsgResult::No;
}

void SetMessageBoxParent(void* window) { Parent() = static_cast<SDL_Window*>(window); }
void* MessageBoxParent() { return Parent(); }

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
  TMessageBoxHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

TMessageBoxRecorder::TMessageBoxRecorder(TMsgResult answer) : answer_(answer) {
  // The lambda holds this, so the recorder must stay in place while installed. Nested recorders
  // have to end innermost first, because each puts back the handler it found.
  previous_ = SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
    boxes_.push_back(r);
    return answer_;
  });
}

TMessageBoxRecorder::~TMessageBoxRecorder() { SetMessageBoxHandler(std::move(previous_)); }
