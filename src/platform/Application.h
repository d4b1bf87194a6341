// The application object: its title, the standard error box and the message
// loop. The loop hands every waiting event to the event handler, and when
// none waits calls the idle handler; while that answers Done = false the loop
// never waits, otherwise it waits for the next event, at most WaitMs (which
// the handler may shorten: the time until its next frame). An exception that
// leaves a handler is shown in the standard error box and the loop goes on.
// Main thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "platform/WindowEvents.h"

class TWindow;

class TApplication {
 public:
  using TEventHandler = std::function<void(const TWindowEvent&)>;
  using TIdleHandler = std::function<void(bool& done, int32_t& waitMs)>;

  explicit TApplication(std::string title = "") : title_(std::move(title)) {}

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  // The standard error box: the exception's message, captioned with the title.
  void ShowException(const std::exception& e) const;
  // Runs Fn; an exception it raises goes to the error box. Answers whether Fn
  // ran to its end.
  bool Guard(const std::function<void()>& fn) const;

  TEventHandler OnEvent;
  TIdleHandler OnIdle;

  // Runs until Terminate.
  void Run(TWindow& window);
  // One turn of the loop: one waiting event, or the idle handler when none
  // waits (and, when it answers Done, a wait of at most WaitMs, or the
  // shorter time it gives, for an event).
  void HandleMessage(TWindow& window, int32_t waitMs = 100);
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

 private:
  std::string title_;
  bool terminated_ = false;
};
