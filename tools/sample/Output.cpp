/*
 * Turns pictures, sounds, movies and text into files under the game's data folder and builds the
 * media list beside them. Each method encodes its input in memory, maps the Windows-style name
 * through DataPath and hands the bytes to Write. Picture, Sound and Movie then append one line to
 * the shared list, so its order is the order of the calls, and an exception before that point
 * leaves the item unlisted. Text writes its file without touching the list.
 */
#include "Output.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "platform/Bitmap.h"
#include "platform/Encoding.h"
#include "platform/Stream.h"
#include "platform/TextRenderer.h"
#include "platform/ZStream.h"
#include "runtime/RIXFile.h"

namespace fs = std::filesystem;

// "pic\ranking\today.bmp" becomes root/data/pic/ranking/today.bmp. The name must be relative:
// joining a path that starts with a separator would drop root.
fs::path TOutput::DataPath(const std::string& windowsPath) const {
  std::string p = windowsPath;
  for (char& c : p)
    if (c == '\\') c = '/';
  return root / "data" / p;
}

void TOutput::Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  WriteWholeFileAtomic(path.string(), bytes.data(), bytes.size());
}

namespace {

// One renderer a size: finding and opening the font is the slow part.
const TTextRenderer& Font(int size) {
  static std::map<int, std::unique_ptr<TTextRenderer>> fonts;
  // A new size yields a null entry, filled below. If the constructor throws, the entry stays null
  // and the next call tries again. The map owns the renderers, so returned references stay valid
  // as further sizes are added.
  std::unique_ptr<TTextRenderer>& font = fonts[size];
  if (!font) font = std::make_unique<TTextRenderer>(size);
  return *font;
}

// Every label has a black shadow this far right and down.
constexpr int kShadow = 2;

// A label drawn past an edge of its picture is cut off there unseen (a
// centred one wider than the picture loses both ends), so the game is not
// written with it.
void CheckInside(const std::string& file, const std::string& name, const TImage& img, const TLabel& l, int x,
                 const TTextRenderer& font) {
  // The right and bottom limits are exclusive, so a shadow ending exactly at the edge passes. With
  // a line height of 40, a label at y 560 on a picture 600 high gives 602 and throws.
  const int right = x + font.TextWidth(l.text) + kShadow, bottom = l.y + font.LineHeight() + kShadow;
  if (x >= 0 && l.y >= 0 && right <= img.Width() && bottom <= img.Height()) return;
  auto n = [](int v) { return std::to_string(v); };
  throw std::runtime_error(file + " (" + name + "): the text \"" + l.text + "\" at size " + n(l.size) +
                           " is drawn over x " + n(x) + " to " + n(right) + ", y " + n(l.y) + " to " + n(bottom) +
                           ", outside the picture of " + n(img.Width()) + " x " + n(img.Height()));
}

}  // namespace

void TOutput::Picture(const std::string& name, const std::string& file, const TImage& img, TPack pack, int bits,
                      const std::vector<TLabel>& labels) {
  TBitmap bmp;
  bmp.SetPixelFormat(TPixelFormat::Bit24);
  bmp.SetSize(img.Width(), img.Height());
  for (int y = 0; y < img.Height(); ++y) {
    uint8_t* row = bmp.ScanLine(y);
    for (int x = 0; x < img.Width(); ++x) {
      TRgb c = img.Get(x, y);
      // Bitmap rows store blue first, the reverse of TRgb.
      row[x * 3] = c.b;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.r;
    }
  }
  // Labels go on while the bitmap is still 24-bit, because TPixelTarget24 addresses three-byte
  // pixels; the reduction to 8 bits has to come after.
  for (const TLabel& l : labels) {
    const TTextRenderer& font = Font(l.size);
    TPixelTarget24 target{bmp.ScanLine(0), bmp.RowPitch(), bmp.Width(), bmp.Height()};
    int x = l.x < 0 ? (img.Width() - font.TextWidth(l.text)) / 2 : l.x;
    CheckInside(file, name, img, l, x, font);
    // The shadow goes first so that the text covers it where they overlap.
    font.DrawText(target, x + kShadow, l.y + kShadow, l.text, 0x000000);
    font.DrawText(target, x, l.y, l.text, l.colour);
  }
  if (bits == 8) bmp.SetPixelFormat(TPixelFormat::Bit8);
  TMemoryStream bytes;
  bmp.SaveToStream(bytes);
  std::string out = file;
  if (pack == TPack::Packed) {
    out = out.substr(0, out.rfind('.')) + ".rid";
    Write(DataPath(out), ZCompress(bytes.Memory(), bytes.Bytes().size(), 9));
  } else {
    Write(DataPath(out), bytes.Bytes());
  }
  // The list keeps the name as passed, even when the file on disk has the extension .rid.
  list += "画像," + name + "," + file + "\n";
}

void TOutput::Sound(const std::string& name, const std::string& file, const TPcm& pcm, TPack pack) {
  std::string base = file.substr(0, file.rfind('.'));
  if (pack == TPack::Packed)
    Write(DataPath(base + ".rwd"), RwdBytes(pcm));
  else
    Write(DataPath(base + ".wav"), WavBytes(pcm));
  list += "音声," + name + "," + file + "\n";
}

namespace {

// The palette entries that hold the key colours of a block of 2, 3 or 4
// colours (the other entries are worked out from them and not used).
constexpr int kKeyEntries[5][4] = {{}, {}, {5, 9}, {5, 7, 9}, {3, 5, 7, 9}};

// One 8 x 8 block: a copy where it did not change since the previous frame,
// a fill where it is one colour, palette indices where it has two to four
// colours, raw pixels otherwise.
void PutBlock(std::vector<uint8_t>& data, const TImage& img, const TImage* previous, int bx, int by) {
  // False from the start for a first frame, which also keeps the null previous from being
  // dereferenced below.
  bool same = previous != nullptr;
  TRgb colours[4];
  int count = 0;
  uint8_t index[64];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const TRgb c = img.Get(bx * 8 + x, by * 8 + y);
      if (same && !(c == previous->Get(bx * 8 + x, by * 8 + y))) same = false;
      int k = 0;
      while (k < count && !(colours[k] == c)) ++k;
      // Colours are numbered in order of first appearance; once four are stored, count stays at 4
      // and further colours get index 4.
      if (k == count && count < 4) colours[count++] = c;
      index[y * 8 + x] = static_cast<uint8_t>(k < count ? k : 4);  // 4: a fifth colour
    }
  bool fewColours = true;
  for (uint8_t i : index) fewColours = fewColours && i < 4;
  if (same) {
    data.push_back(0x80);
  } else if (count == 1) {
    data.insert(data.end(), {0x10, colours[0].b, colours[0].g, colours[0].r});
  } else if (fewColours) {
    // The code carries the colour count: 0x34, 0x38 or 0x3C for two, three or four. Two pixels
    // share a byte, the left one in the low half: with two colours, indices 0 and 1 give entries 5
    // and 9, hence 0x95.
    data.push_back(static_cast<uint8_t>(0x30 + ((count - 1) << 2)));
    for (int k = 0; k < count; ++k) data.insert(data.end(), {colours[k].b, colours[k].g, colours[k].r});
    for (int i = 0; i < 64; i += 2)
      data.push_back(static_cast<uint8_t>(kKeyEntries[count][index[i]] | kKeyEntries[count][index[i + 1]] << 4));
  } else {
    data.push_back(0x00);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const TRgb c = img.Get(bx * 8 + x, by * 8 + y);
        data.insert(data.end(), {c.b, c.g, c.r});
      }
  }
}

}  // namespace

// Needs at least one frame, and all of one size, since the first sets the dimensions and block
// grid for the rest.
void TOutput::Movie(const std::string& name, const std::string& file, const std::vector<TImage>& frames, int fps) {
  TRIXFile rix;
  rix.Width = static_cast<uint32_t>(frames.front().Width());
  rix.Height = static_cast<uint32_t>(frames.front().Height());
  rix.FrameCount = static_cast<uint16_t>(frames.size());
  rix.Fps = static_cast<uint16_t>(fps);
  std::vector<uint8_t> data;
  // Rounded up, so a width of 100 takes 13 blocks.
  const int bw = (frames.front().Width() + 7) / 8, bh = (frames.front().Height() + 7) / 8;
  for (size_t f = 0; f < frames.size(); ++f) {
    // Taken before the frame's blocks are added, so it is the position of its first byte within
    // the data.
    rix.FrameOffsets.push_back(static_cast<int64_t>(data.size()));
    for (int by = 0; by < bh; ++by)
      for (int bx = 0; bx < bw; ++bx) PutBlock(data, frames[f], f > 0 ? &frames[f - 1] : nullptr, bx, by);
  }
  rix.Data.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  TMemoryStream bytes;
  rix.SaveToStream(bytes);
  Write(DataPath(file), bytes.Bytes());
  list += "動画," + name + "," + file + "\n";
}

void TOutput::Text(const std::string& windowsPath, const std::string& utf8, TPack pack) {
  std::string sjis = Utf8ToCp932(utf8);
  if (pack == TPack::Packed) {
    std::string base = windowsPath.substr(0, windowsPath.rfind('.'));
    Write(DataPath(base + ".rsd"), ZCompress(sjis.data(), sjis.size(), 9));
  } else {
    Write(DataPath(windowsPath), std::vector<uint8_t>(sjis.begin(), sjis.end()));
  }
}
