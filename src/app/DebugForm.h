// The hidden debug window: a memo that keeps the slot machine's log lines.
// Nothing shows it; the lines are there for a debugger or a test to read.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Memo.h"

class TDebugForm {
 public:
  std::string Caption = "DebugForm";
  int32_t Width = 349;
  int32_t Height = 292;
  bool Visible = false;
  TMemo Memo;
};
