// The system clipboard's text (UTF-8), through SDL. Needs the video
// subsystem (a window); without it the text is "" and setting does nothing.
// Main thread only.
#pragma once

#include <string>

std::string ClipboardText();
void SetClipboardText(const std::string& text);
