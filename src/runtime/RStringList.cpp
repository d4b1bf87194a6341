#include "runtime/RStringList.h"

#include <string_view>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Path.h"
#include "platform/Stream.h"
#include "platform/ZStream.h"

void TRStringList::LoadText(const uint8_t* bytes, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  if (size_t zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < text.size()) {
    size_t start = p;
    while (p < text.size() && text[p] != '\r' && text[p] != '\n') ++p;
    lines.push_back(Cp932ToUtf8(text.substr(start, p - start)));
    if (p < text.size() && text[p] == '\r') ++p;
    if (p < text.size() && text[p] == '\n') ++p;
  }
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
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (size_t zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
  if (IsMultiByteUtf8(text))
    throw ETextCodePageError("ファイル " + (twin ? packed : fileName) +
                             " はUTF-8で保存されています。\n文字コードをShift-JIS (メモ帳では「ANSI」) にして保存し直してください");
  LoadText(bytes.data(), bytes.size());
}
