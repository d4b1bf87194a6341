/*
 * Cuts a line of bytes into fields and reads a field as a 32-bit number. SplitFields moves one
 * index from left to right and returns copies, which TFields stores; Int and IntOr pass a stored
 * field through NumberOr to ParseNumber. A reference that operator[] or Get gives to a present
 * field is no longer valid after the next Split.
 */
#include "runtime/Fields.h"

namespace {
// Byte 0 is no blank, so it stays in a field as ordinary text.
bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  const size_t n = line.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlank(static_cast<unsigned char>(line[i]))) ++i;
  };
  skipBlanks();
  // An empty unquoted field arises only at a comma, which the end of the pass then consumes, so
  // each pass advances: "a,,b" gives a, an empty field and b.
  while (i < n) {
    std::string field;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      size_t start = i;
      while (i < n) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        field += line[i++];
      }
      if (!closed) {
        // No closing quote: the rest of the line without its last byte.
        std::string_view rest = line.substr(start, n - start);
        if (!rest.empty()) rest.remove_suffix(1);
        field.clear();
        for (size_t k = 0; k < rest.size(); ++k) {
          field += rest[k];
          if (rest[k] == '"' && k + 1 < rest.size() && rest[k + 1] == '"') ++k;
        }
        i = n;
      }
    } else {
      size_t start = i;
      while (i < n && line[i] != ',' && !IsBlank(static_cast<unsigned char>(line[i]))) ++i;
      field.assign(line.substr(start, i - start));
    }
    out.push_back(std::move(field));
    skipBlanks();
    if (i < n && line[i] == ',') {
      // A comma as the very last byte adds an empty field: "a," gives two fields, but "a, " with a
      // blank behind the comma gives one.
      if (i + 1 == n) out.emplace_back();
      ++i;
      skipBlanks();
    }
  }
  return out;
}

std::optional<int32_t> ParseNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i >= s.size()) return std::nullopt;
  bool hex = false;
  if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') {
    hex = true;
    ++i;
  } else if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size()) return std::nullopt;
  if (hex) {
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
      int d = HexDigit(s[i]);
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<uint64_t>(d);
      if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    uint32_t pattern = static_cast<uint32_t>(v);
    // Negation is modulo 2 to the 32: "-$1" becomes FFFFFFFF, which is -1.
    if (negative) pattern = 0u - pattern;
    return static_cast<int32_t>(pattern);
  }
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    // Checked after each digit, so v cannot overflow; 2147483648 passes here because it is in
    // range only with a minus sign, which is settled below.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return std::nullopt;
  return static_cast<int32_t>(v);
}

void TFields::Split(std::string_view line) { fields_ = SplitFields(line); }

const std::string& TFields::operator[](size_t i) const {
  if (i >= fields_.size()) throw EListError(static_cast<long>(i));
  return fields_[i];
}

const std::string& TFields::Get(size_t i) const {
  static const std::string empty;
  return i < fields_.size() ? fields_[i] : empty;
}

int32_t TFields::Int(size_t i, int32_t defaultValue) const { return NumberOr((*this)[i], defaultValue); }

int32_t TFields::IntOr(size_t i, int32_t defaultValue) const {
  return i < fields_.size() ? NumberOr(fields_[i], defaultValue) : defaultValue;
}
