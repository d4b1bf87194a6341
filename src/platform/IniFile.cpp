/*
 * Holds an INI file as a list of lines, each with its decoded text, its original bytes and the
 * parsed name and value. The constructor splits and decodes the file once; reads then search the
 * list, and writes replace or insert single lines and set dirty_. UpdateFile joins the original
 * bytes again, so lines nobody wrote to come back with the same content. An error met while
 * reading is kept and blocks later writing.
 */
#include "platform/IniFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>

#include "platform/Encoding.h"
#include "platform/Stream.h"

namespace {

// The result is a view into the argument and must not outlive it.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Folds only A to Z; bytes of multi-byte characters must match exactly.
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

}  // namespace

// Sorts a line into header, key or other. The text is moved into the line first and parsed from
// there, as the parameter no longer holds it.
TIniFile::TLine TIniFile::MakeLine(std::string text, std::string raw) {
  TLine line;
  line.text = std::move(text);
  line.raw = std::move(raw);
  const std::string_view t = Trim(line.text);
  if (!t.empty() && t[0] == '[') {
    // Without a closing bracket the rest of the line is the name; text after the bracket is
    // ignored.
    const size_t close = t.find(']');
    line.kind = TLine::Header;
    line.name = Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return line;
  }
  // "key=value"; lines without '=' and comments are kept but never match.
  const size_t eq = t.find('=');
  if (t.empty() || t[0] == ';' || eq == std::string_view::npos) return line;
  line.kind = TLine::Key;
  line.name = Trim(t.substr(0, eq));
  // Only the first '=' separates, so a=b=c has the value b=c. One pair of equal quotes is taken
  // off after trimming, which keeps blanks inside them: k = " x " gives the value with both
  // blanks. A lone quote is too short to be a pair and stays.
  std::string_view value = Trim(t.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  line.value = value;
  return line;
}

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path_);
  } catch (const EStreamError& e) {
    // Only a file that is not there is an empty one.
    struct stat st {};
    // errno is looked at only after stat has failed, so it belongs to that call.
    if (::stat(path_.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) readError_ = e.what();
    return;
  }
  // Splitting the bytes is safe: 0x0A and 0x0D are never part of a CP932
  // character.
  std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // In "a=1\r\nb=2" the first '\n' is at 4; dropping the '\r' leaves 3 bytes, and the next line
  // starts at 5. A line end at the very end of the file adds no empty line.
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    size_t len = end - start;
    if (len > 0 && all[start + len - 1] == '\r') --len;
    std::string raw(all.substr(start, len));
    std::string text = Cp932ToUtf8(raw);
    lines_.push_back(MakeLine(std::move(text), std::move(raw)));
    start = end + 1;
  }
}

TIniFile::~TIniFile() {
  try {
    // UpdateFile may raise, and an exception leaving a destructor would end the program.
    UpdateFile();
  } catch (const std::exception&) {
  }
}

int TIniFile::FindSection(const std::string& section) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == TLine::Header && SameText(lines_[i].name, section)) return static_cast<int>(i);
  return -1;
}

// Stops at the next header, so a second section of the same name is not searched.
int TIniFile::FindKey(int header, const std::string& key) const {
  for (size_t i = static_cast<size_t>(header) + 1; i < lines_.size(); ++i) {
    if (lines_[i].kind == TLine::Header) break;
    if (lines_[i].kind == TLine::Key && SameText(lines_[i].name, key)) return static_cast<int>(i);
  }
  return -1;
}

// The default stands in for a missing key only; a key with an empty value gives "".
std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  int h = FindSection(section);
  if (h < 0) return def;
  int i = FindKey(h, key);
  if (i < 0) return def;
  return lines_[static_cast<size_t>(i)].value;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  // With "" as the default, a missing key and an empty value take the same way out.
  std::string s = ReadString(section, key, "");
  if (s.empty()) return def;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  // from_chars accepts a minus sign but no plus.
  if (*b == '+') ++b;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(b, e, v);
  // The whole value must be used up: "12x" stops before the end and "99999999999" is out of range,
  // so both give the default.
  if (ec != std::errc() || p != e || b == e) return def;
  return v;
}

// A word such as "true" is no integer and therefore gives the default.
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
    // Each call appends at the current end, so the header must be inserted before its key.
    Insert(lines_.size(), "[" + section + "]");
    Insert(lines_.size(), line);
    return;
  }
  int i = FindKey(h, key);
  if (i >= 0) {
    std::string raw = Utf8ToCp932(line);
    // The line is built anew from key and value, so its former spacing and quotes are not kept.
    lines_[static_cast<size_t>(i)] = MakeLine(std::move(line), std::move(raw));
    return;
  }
  // After the section's last non-blank line.
  size_t last = static_cast<size_t>(h);
  // With a header at 0, a key at 1, a blank line at 2 and the next header at 3, last ends as 1 and
  // the new line goes in at 2, before the blank one. In an empty section it follows the header.
  for (size_t j = last + 1; j < lines_.size() && lines_[j].kind != TLine::Header; ++j)
    if (!Trim(lines_[j].text).empty()) last = j;
  Insert(last + 1, line);
}

void TIniFile::Insert(size_t at, std::string text) {
  std::string raw = Utf8ToCp932(text);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), MakeLine(std::move(text), std::move(raw)));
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
  // Comes before the read error check, so an object that was only read never raises here.
  if (!dirty_) return;
  if (!readError_.empty()) throw EWriteError(readError_ + "。読み込めなかったファイルには書き込みません");
  std::string bytes;
  for (const auto& l : lines_) {
    bytes += l.raw;
    bytes += "\r\n";
  }
  WriteWholeFileAtomic(path_, bytes.data(), bytes.size());
  // Cleared only after the write has succeeded; after a failure the changes stay pending and a
  // later call tries again.
  dirty_ = false;
}
