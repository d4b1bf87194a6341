// The one field-splitting rule and number rule of every line the program
// splits: script lines, media data list lines, machine, viewer, quiz and
// picture-adjust definitions, and the ranking server's replies.
// Works on bytes, so it serves UTF-8 and Shift-JIS text alike (no byte of a
// multi-byte character is a blank, a comma or a double quote).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"

class TFields {
 public:
  TFields() = default;
  explicit TFields(std::string_view line) { Split(line); }

  // Replaces the fields by those of Line.
  void Split(std::string_view line);

  size_t Count() const { return fields_.size(); }
  bool Has(size_t i) const { return i < fields_.size(); }
  // Field I; raises EListError(I) when the line has no such field.
  const std::string& operator[](size_t i) const;
  // Field I, or "" when missing (for optional fields).
  const std::string& Get(size_t i) const;
  // Field I as a number, or Default when it is no number; raises
  // EListError(I) when the field is missing.
  int32_t Int(size_t i, int32_t defaultValue) const;
  // Like Int, but a missing field also gives the default.
  int32_t IntOr(size_t i, int32_t defaultValue) const;

  const std::vector<std::string>& All() const { return fields_; }

 private:
  std::vector<std::string> fields_;
};

std::vector<std::string> SplitFields(std::string_view line);

// The number rule: optional leading blanks (byte 32 only), an optional sign,
// then decimal digits that fit a signed 32-bit integer, or hexadecimal
// digits after "$", "x", "X", "0x" or "0X" up to FFFFFFFF taken as a 32-bit
// pattern; a minus sign negates. Anything else, "" included, is no number.
std::optional<int32_t> ParseNumber(std::string_view field);
inline int32_t NumberOr(std::string_view field, int32_t defaultValue) {
  auto n = ParseNumber(field);
  return n ? *n : defaultValue;
}
