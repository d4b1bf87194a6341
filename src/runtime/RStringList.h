// A string list that loads text files which may be stored packed: a file of
// the same name with the extension ".rsd" holds the text as one zlib stream
// and is preferred. The text is Shift-JIS on disk and UTF-8 in the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Exception.h"
#include "platform/StringList.h"

// A text file saved in UTF-8 rather than Shift-JIS.
class ETextCodePageError : public Exception {
 public:
  using Exception::Exception;
};

class TRStringList : public TStringList {
 public:
  // Replaces the lines with those of FileName (a native path), or of its
  // ".rsd" twin when that exists. Neither file there: EFOpenError; damaged
  // or oversized zlib data: EZDecompressionError; a text in UTF-8 (valid
  // UTF-8 with multi-byte sequences, which Japanese in Shift-JIS never is):
  // ETextCodePageError, naming the file and how to save it. On error the
  // list keeps its lines.
  void LoadTextFile(const std::string& fileName);

  // The byte-level steps of LoadTextFile. LoadText cuts Shift-JIS bytes into
  // lines at CR LF, CR or LF (a final break adds no empty line; a zero byte
  // ends the text) and decodes each line; LoadPackedText inflates first.
  void LoadText(const uint8_t* bytes, size_t size);
  void LoadPackedText(const uint8_t* bytes, size_t size);

  // The most text a packed file may inflate to.
  static constexpr size_t kMaxPackedText = size_t(64) << 20;
};
