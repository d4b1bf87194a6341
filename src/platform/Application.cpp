/*
 * Runs a window's event loop by polling one event or doing one idle pass per turn, with every
 * handler call routed through an exception guard.
 */
#include "platform/Application.h"

#include <algorithm>

#include "platform/MessageBox.h"
#include "platform/Window.h"

void TApplication::ShowException(const std::exception& e) const { ShowMessageBox(e.what(), title_, TMsgButtons::Ok); }

bool TApplication::Guard(const std::function<void()>& fn) const {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    ShowException(e);
  }
  return false;
}

void TApplication::HandleMessage(TWindow& window, int32_t waitMs) {
  TWindowEvent event;
  if (window.PollEvent(event)) {
    if (OnEvent) Guard([&] { OnEvent(event); });
    return;
  }
  // Starts true, so without an idle handler, or with one that throws before clearing it, the turn
  // may still wait for an event.
  bool done = true;
  int32_t wait = waitMs;
  if (OnIdle) Guard([&] { OnIdle(done, wait); });
  wait = std::min(wait, waitMs);
  if (done && !terminated_ && wait > 0 && window.WaitEvent(event, wait) && OnEvent) Guard([&] { OnEvent(event); });
}

void TApplication::Run(TWindow& window) {
  while (!terminated_) HandleMessage(window);
}
