/*
 * Turns raw bytes into a list of UTF-8 lines: a file or its packed twin is read, inflated if
 * packed, tested for UTF-8, then cut and decoded. LoadText is the last step for each way in.
 */
#include "runtime/RStringList.h"

#include <string_view>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Path.h"
#include "platform/Stream.h"
#include "platform/ZStream.h"

namespace {

// The text of the bytes: a zero byte ends it.
std::string_view TextOf(const uint8_t* bytes, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  // Without a zero byte, find gives npos and substr takes the whole text.
  return text.substr(0, text.find('\0'));
}

}  // namespace

void TRStringList::LoadText(const uint8_t* bytes, size_t size) {
  const std::string_view text = TextOf(bytes, size);
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < text.size()) {
    size_t start = p;
    while (p < text.size() && text[p] != '\r' && text[p] != '\n') ++p;
    // Cutting before decoding is sound, as no Shift-JIS trail byte equals CR or LF. "a\r\n\nb"
    // gives "a", "" and "b".
    lines.push_back(Cp932ToUtf8(text.substr(start, p - start)));
    if (p < text.size() && text[p] == '\r') ++p;
    if (p < text.size() && text[p] == '\n') ++p;
  }
  // The old lines go only after each new one is decoded, so a throw before this leaves them.
  Clear();
  for (std::string& line : lines) Add(std::move(line));
}

void TRStringList::LoadPackedText(const uint8_t* bytes, size_t size) {
  std::vector<uint8_t> text = ZDecompress(bytes, size, kMaxPackedText);
  LoadText(text.data(), text.size());
}

void TRStringList::LoadTextFile(const std::string& fileName) {
  // The twin is found like every data path: as written, else matching each
  // component without regard to case.
  const std::string packed = NativePath("", ChangeFileExt(fileName, ".rsd"));
  const bool twin = FileExists(packed);
  std::vector<uint8_t> bytes = ReadWholeFile(twin ? packed : fileName);
  if (twin) bytes = ZDecompress(bytes.data(), bytes.size(), kMaxPackedText);
  if (IsMultiByteUtf8(TextOf(bytes.data(), bytes.size())))
    throw ETextCodePageError("ファイル " + (twin ? packed : fileName) +
                             " はUTF-8で保存されています。\n文字コードをShift-JIS (メモ帳では「ANSI」) にして保存し直してください");
  LoadText(bytes.data(), bytes.size());
}
