// Modal message boxes. With a display, an SDL message box that blocks until
// answered; without one (no video, or the dummy driver) the box is written
// to standard error and answers its default (OK, or Yes). Tests install a
// handler that records the boxes and answers for the user.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class TMsgButtons { Ok, YesNo };
enum class TMsgResult { Ok, Yes, No };

struct TMessageBoxRequest {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  TMsgButtons buttons;
};

using TMessageBoxHandler = std::function<TMsgResult(const TMessageBoxRequest&)>;

TMsgResult ShowMessageBox(const std::string& text, const std::string& caption, TMsgButtons buttons = TMsgButtons::Ok);

// The window (an SDL_Window) that real boxes belong to, so that the window
// manager keeps them above it, also in full screen; null for none. The main
// window sets itself.
void SetMessageBoxParent(void* window);
void* MessageBoxParent();

// Installs a handler in place of the real boxes; an empty one restores them.
// Answers the previous handler.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);

// Installs a recorder for the life of a scope (tests).
class TMessageBoxRecorder {
 public:
  explicit TMessageBoxRecorder(TMsgResult answer = TMsgResult::Ok);
  ~TMessageBoxRecorder();
  const std::vector<TMessageBoxRequest>& Boxes() const { return boxes_; }
  void SetAnswer(TMsgResult answer) { answer_ = answer; }
  void Clear() { boxes_.clear(); }

 private:
  std::vector<TMessageBoxRequest> boxes_;
  TMsgResult answer_;
  TMessageBoxHandler previous_;
};
