/*
 * Turns packed pictures and raw sounds into memory objects, raising an exception on damaged input.
 * The loaders that take a path open the file and hand its bytes or a buffered stream to the format
 * readers, which open no file themselves. Raw-wave messages get the path through origin, while the
 * picture readers' messages get it from the rethrow in NameFileInErrors.
 */
#include "runtime/RMediaFiles.h"

#include "platform/Bitmap.h"
#include "platform/Stream.h"
#include "platform/ZStream.h"
#include "runtime/RBufferedStream.h"
#include "runtime/RIXFile.h"

namespace {

// The most a packed picture may inflate to: far above any picture of the
// game, far below what would hurt.
constexpr size_t kMaxRidBytes = size_t(256) << 20;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

TRRawWave ReadRawWave(TStream& stream, int64_t available, const std::string& origin) {
  uint8_t header[20];
  if (available < 20 || stream.Read(header, 20) != 20)
    throw ERawWaveError(origin + ": RWDファイルのヘッダーが短すぎます");
  TRRawWave wave;
  wave.Stereo = U16(header + 2) == 2;
  wave.Rate = U32(header + 4);
  wave.Bits = U16(header + 14);
  uint32_t length = U32(header + 16);
  // Lets through 8, 16, 24 and 32 bits per sample.
  if (wave.Rate == 0 || wave.Bits == 0 || wave.Bits % 8 != 0 || wave.Bits > 32)
    throw ERawWaveError(origin + ": RWDファイルの形式が不正です");
  // Checked before the resize, so a damaged length cannot ask for up to 4 GB. With 100 bytes
  // available, 80 passes and 81 raises.
  if (static_cast<int64_t>(length) > available - 20)
    throw ERawWaveError(origin + ": RWDファイルのデータ長がファイルの大きさを超えています");
  wave.Data.resize(length);
  if (length > 0) stream.ReadBuffer(wave.Data.data(), length);
  return wave;
}

TRRawWave LoadRawWaveFile(const std::string& path) {
  TFileStream file(path, TFileMode::OpenRead);
  int64_t size = file.GetSize();
  TRBufferedStream buffered(file, 4096);
  return ReadRawWave(buffered, size, path);
}

void ReadRidPicture(const uint8_t* bytes, size_t size, TBitmap& picture) {
  // Inflating finishes before the picture is touched, so damaged zlib data leaves it as it was.
  TMemoryStream bmp(ZDecompress(bytes, size, kMaxRidBytes));
  picture.LoadFromStream(bmp);
}

void LoadRidFile(const std::string& path, TBitmap& picture) {
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  NameFileInErrors(path, [&] { ReadRidPicture(bytes.data(), bytes.size(), picture); });
}

// Exceptions of other classes pass through unchanged.
void NameFileInErrors(const std::string& path, const std::function<void()>& read) {
  try {
    read();
  } catch (const EZDecompressionError& e) {
    throw EZDecompressionError(path + ": " + e.what());
  } catch (const EInvalidGraphic& e) {
    throw EInvalidGraphic(path + ": " + e.what());
  } catch (const EInvalidRix& e) {
    throw EInvalidRix(path + ": " + e.what());
  }
}
