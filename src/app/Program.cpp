#include "app/Program.h"

#include "platform/Path.h"

std::string ProgramFolder(int argc, const char* const* argv) {
  if (argc == 2 && argv[1] && *argv[1]) {
    std::string dir = argv[1];
    if (dir.back() != '/') dir += '/';
    return dir;
  }
  return ExecutableFolder();
}

int RunProgram(TvrkSlotOptions options, uint64_t maxFrames) {
  TApplication app;
  app.SetTitle(TvrkSlot_00::kTitle);
  int code = 0;
  bool ran = app.Guard([&] {
    TvrkSlot_00 form(app, std::move(options));
    bool started = form.FormCreate();
    TDebugForm debug;
    form.SetDebugForm(&debug);
    if (started) {
      app.OnEvent = [&](const TWindowEvent& e) { form.HandleEvent(e); };
      app.OnIdle = [&](bool& done, int32_t& waitMs) {
        form.AppEventsIdle(done, waitMs);
        if (maxFrames > 0 && form.FramesRun() >= maxFrames) app.Terminate();
      };
      form.FormPaint();
      app.Run(form.Window());
    } else {
      code = 1;
    }
    // The debug window goes first, so nothing logs during the shutdown.
    form.SetDebugForm(nullptr);
    form.FormDestroy();
  });
  return ran ? code : 1;  // e.g. no video driver: the window could not be made
}
