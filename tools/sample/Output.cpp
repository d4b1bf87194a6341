#include "Output.h"

#include <map>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Encoding.h"
#include "platform/Stream.h"
#include "platform/TextRenderer.h"
#include "platform/ZStream.h"
#include "runtime/RIXFile.h"

namespace fs = std::filesystem;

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
  std::unique_ptr<TTextRenderer>& font = fonts[size];
  if (!font) font = std::make_unique<TTextRenderer>(size);
  return *font;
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
      row[x * 3] = c.b;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.r;
    }
  }
  for (const TLabel& l : labels) {
    const TTextRenderer& font = Font(l.size);
    TPixelTarget24 target{bmp.ScanLine(0), bmp.RowPitch(), bmp.Width(), bmp.Height()};
    int x = l.x < 0 ? (img.Width() - font.TextWidth(l.text)) / 2 : l.x;
    font.DrawText(target, x + 2, l.y + 2, l.text, 0x000000);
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

void TOutput::Movie(const std::string& name, const std::string& file, const std::vector<TImage>& frames, int fps) {
  TRIXFile rix;
  rix.Width = static_cast<uint32_t>(frames.front().Width());
  rix.Height = static_cast<uint32_t>(frames.front().Height());
  rix.FrameCount = static_cast<uint16_t>(frames.size());
  rix.Fps = static_cast<uint16_t>(fps);
  std::vector<uint8_t> data;
  const int bw = (frames.front().Width() + 7) / 8, bh = (frames.front().Height() + 7) / 8;
  for (size_t f = 0; f < frames.size(); ++f) {
    rix.FrameOffsets.push_back(static_cast<int64_t>(data.size()));
    const TImage& img = frames[f];
    for (int by = 0; by < bh; ++by)
      for (int bx = 0; bx < bw; ++bx) {
        bool same = f > 0, flat = true;
        TRgb first = img.Get(bx * 8, by * 8);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            TRgb c = img.Get(bx * 8 + x, by * 8 + y);
            if (!(c == first)) flat = false;
            if (f > 0 && !(c == frames[f - 1].Get(bx * 8 + x, by * 8 + y))) same = false;
          }
        if (same) {
          data.push_back(0x80);
        } else if (flat) {
          data.insert(data.end(), {0x10, first.b, first.g, first.r});
        } else {
          data.push_back(0x00);
          for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
              TRgb c = img.Get(bx * 8 + x, by * 8 + y);
              data.insert(data.end(), {c.b, c.g, c.r});
            }
        }
      }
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
