// The program entry: the application object titled "ピヴァナパーラー", the main
// window and its start-up, the hidden debug window, the message loop, and the
// shutdown when the loop ends. A start-up that ended early with an error (the
// error box has shown it) closes the program at once through the same
// shutdown, instead of running frames over a half-made game.
#pragma once

#include <cstdint>
#include <string>

#include "app/SlotMainForm.h"

// The program folder: the one command-line argument when there is exactly
// one, else the executable's folder; native, with a trailing slash.
std::string ProgramFolder(int argc, const char* const* argv);

// Runs the program; answers the process exit code (0, or 1 when the start-up
// failed). MaxFrames > 0 closes the window after that many frames.
int RunProgram(TvrkSlotOptions options, uint64_t maxFrames = 0);
