#include "platform/IniFile.h"

#include <charconv>

#include "platform/Encoding.h"
#include "platform/Stream.h"

namespace {

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The section name of a header line, or false for any other line.
bool HeaderName(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  name = Trim(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

// Splits "key=value"; false for lines without '=' and comments.
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(std::string_view(t).substr(0, eq));
  value = Trim(std::string_view(t).substr(eq + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return true;
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path_);
  } catch (const EStreamError&) {
    return;
  }
  // Splitting the bytes is safe: 0x0A and 0x0D are never part of a CP932
  // character.
  std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    size_t len = end - start;
    if (len > 0 && all[start + len - 1] == '\r') --len;
    std::string raw(all.substr(start, len));
    lines_.push_back({Cp932ToUtf8(raw), raw});
    start = end + 1;
  }
}

TIniFile::~TIniFile() {
  try {
    UpdateFile();
  } catch (const std::exception&) {
  }
}

int TIniFile::FindSection(const std::string& section) const {
  std::string name;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (HeaderName(lines_[i].text, name) && SameText(name, section)) return static_cast<int>(i);
  return -1;
}

int TIniFile::FindKey(int header, const std::string& key) const {
  std::string name, k, v;
  for (size_t i = static_cast<size_t>(header) + 1; i < lines_.size(); ++i) {
    if (HeaderName(lines_[i].text, name)) break;
    if (KeyValue(lines_[i].text, k, v) && SameText(k, key)) return static_cast<int>(i);
  }
  return -1;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  int h = FindSection(section);
  if (h < 0) return def;
  int i = FindKey(h, key);
  if (i < 0) return def;
  std::string k, v;
  KeyValue(lines_[static_cast<size_t>(i)].text, k, v);
  return v;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  std::string s = ReadString(section, key, "");
  if (s.empty()) return def;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (*b == '+') ++b;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e || b == e) return def;
  return v;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  int h = FindSection(section);
  return h >= 0 && FindKey(h, key) >= 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  // A line end inside a name or value would split the line.
  std::string line = key + "=" + value;
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  dirty_ = true;
  int h = FindSection(section);
  if (h < 0) {
    Insert(lines_.size(), "[" + section + "]");
    Insert(lines_.size(), line);
    return;
  }
  int i = FindKey(h, key);
  if (i >= 0) {
    lines_[static_cast<size_t>(i)] = {line, Utf8ToCp932(line)};
    return;
  }
  // After the section's last non-blank line.
  size_t last = static_cast<size_t>(h);
  std::string name;
  for (size_t j = last + 1; j < lines_.size() && !HeaderName(lines_[j].text, name); ++j)
    if (!Trim(lines_[j].text).empty()) last = j;
  Insert(last + 1, line);
}

void TIniFile::Insert(size_t at, std::string text) {
  std::string raw = Utf8ToCp932(text);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), TLine{std::move(text), std::move(raw)});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string TIniFile::Text() const {
  std::string text;
  for (const auto& l : lines_) {
    text += l.text;
    text += "\r\n";
  }
  return text;
}

void TIniFile::UpdateFile() {
  if (!dirty_) return;
  std::string bytes;
  for (const auto& l : lines_) {
    bytes += l.raw;
    bytes += "\r\n";
  }
  WriteWholeFileAtomic(path_, bytes.data(), bytes.size());
  dirty_ = false;
}
