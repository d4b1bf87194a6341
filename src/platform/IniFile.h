// INI files ("Config.dat"): sections in brackets, "key=value" lines.
// Section and key names compare without regard to ASCII case; the first
// matching section and key win. The file is CP932 on disk and UTF-8 here.
// Reading never raises: a missing file, section or key, or a value that is
// no integer, gives the default. A file that exists but cannot be read reads
// as empty too, but ReadError says why, and the object never writes it: the
// player's records in it would be lost. Writes change the text in memory,
// keeping every other line as it was; UpdateFile writes it back atomically
// (a new file renamed over the old). One object is used by one thread; it
// never holds the file open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TIniFile {
 public:
  // Path is native. Reads the file at once; a missing or unreadable file
  // counts as empty.
  explicit TIniFile(std::string path);
  // Why the file, which exists, could not be read (naming it and the
  // system's reason); empty when it was read or is missing.
  const std::string& ReadError() const { return readError_; }
  // Writes pending changes, but swallows a failure: call UpdateFile to see it.
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Decimal with an optional sign, blanks around it allowed; a value outside
  // 32 bits or anything else gives Def.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
  // True for any non-zero integer.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // Writes the file when something changed; raises EWriteError, also
  // (writing nothing) when the file could not be read.
  void UpdateFile();
  const std::string& FileName() const { return path_; }
  // The text as it stands (UTF-8, CRLF line ends).
  std::string Text() const;

 private:
  // Index of the section's header line, or -1.
  int FindSection(const std::string& section) const;
  // Index of the key's line inside the section starting at Header, or -1.
  int FindKey(int header, const std::string& key) const;

  // A line without its line end: the decoded text, and the bytes it came
  // from, which are written back unchanged (undecodable bytes survive).
  // Parsed once: a header's section name, or a key and its value.
  struct TLine {
    enum TKind { Other, Header, Key };
    std::string text;
    std::string raw;
    TKind kind = Other;
    std::string name;
    std::string value;
  };
  static TLine MakeLine(std::string text, std::string raw);
  void Insert(size_t at, std::string text);

  std::string path_;
  std::string readError_;
  std::vector<TLine> lines_;
  bool dirty_ = false;
};
