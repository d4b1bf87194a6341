// A list of UTF-8 lines. Indexes are checked: one outside the list raises
// EListError. One thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Exception.h"

class TStringList {
 public:
  int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
  const std::string& operator[](int32_t index) const { return lines_[Checked(index, Count() - 1)]; }
  std::string& operator[](int32_t index) { return lines_[Checked(index, Count() - 1)]; }

  int32_t Add(std::string line) {
    lines_.push_back(std::move(line));
    return Count() - 1;
  }
  // Index may be Count (appends).
  void Insert(int32_t index, std::string line) {
    lines_.insert(lines_.begin() + Checked(index, Count()), std::move(line));
  }
  void Delete(int32_t index) { lines_.erase(lines_.begin() + Checked(index, Count() - 1)); }
  void Clear() { lines_.clear(); }
  void AddStrings(const TStringList& other) { lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end()); }

  // Index of the first line equal to Line (exact, case-sensitive), or -1.
  int32_t IndexOf(const std::string& line) const {
    for (size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i] == line) return static_cast<int32_t>(i);
    return -1;
  }
  // Every line followed by CR LF.
  std::string Text() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\r\n";
    return text;
  }

  std::vector<std::string>::const_iterator begin() const { return lines_.begin(); }
  std::vector<std::string>::const_iterator end() const { return lines_.end(); }

 private:
  static size_t Checked(int32_t index, int32_t last) {
    if (index < 0 || index > last) throw EListError(index);
    return static_cast<size_t>(index);
  }

  std::vector<std::string> lines_;
};
