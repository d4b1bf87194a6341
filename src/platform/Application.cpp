#include "platform/Application.h"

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
  bool done = true;
  if (OnIdle) Guard([&] { OnIdle(done); });
  if (done && !terminated_ && window.WaitEvent(event, waitMs) && OnEvent) Guard([&] { OnEvent(event); });
}

void TApplication::Run(TWindow& window) {
  while (!terminated_) HandleMessage(window);
}
