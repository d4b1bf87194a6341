// A text memo that keeps lines (the hidden debug window's log). It keeps at
// most MaxLines, dropping the oldest, so a long session cannot eat memory.
// Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

class TMemo {
 public:
  static constexpr size_t MaxLines = 10000;

  void Append(std::string line) {
    lines_.push_back(std::move(line));
    if (lines_.size() > MaxLines) lines_.pop_front();
  }
  void Clear() { lines_.clear(); }
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
};
