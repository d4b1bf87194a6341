/*
 * Builds an animated cursor in memory from ARGB frames. Each frame first becomes a complete
 * one-image cursor file, which is then wrapped in an icon chunk of the frame list, behind the
 * header chunk and inside one RIFF container. Nested parts are filled in their own buffers first,
 * because a part's byte count is written ahead of its bytes.
 */
#include "AniWriter.h"

#include "LittleEndian.h"

#include <cstring>

namespace {

std::vector<uint8_t> CurBytes(const TCursorFrame& f) {
  std::vector<uint8_t> img;
  // BITMAPINFOHEADER: the height counts the colour and the mask rows.
  Put32(img, 40);
  Put32(img, static_cast<uint32_t>(f.width));
  Put32(img, static_cast<uint32_t>(f.height * 2));
  Put16(img, 1);
  Put16(img, 32);
  Put32(img, 0);
  Put32(img, 0);
  Put32(img, 0);
  Put32(img, 0);
  Put32(img, 0);
  Put32(img, 0);
  for (int y = f.height - 1; y >= 0; --y)
    for (int x = 0; x < f.width; ++x) {
      uint32_t p = f.argb[static_cast<size_t>(y) * f.width + x];
      // Little-endian order puts blue first and alpha last: 0x80FF0000 is stored as 00 00 FF 80.
      img.push_back(static_cast<uint8_t>(p));
      img.push_back(static_cast<uint8_t>(p >> 8));
      img.push_back(static_cast<uint8_t>(p >> 16));
      img.push_back(static_cast<uint8_t>(p >> 24));
    }
  // Mask rows are padded to 32 bits: width 33 takes 8 bytes.
  int maskRow = ((f.width + 31) / 32) * 4;
  for (int y = f.height - 1; y >= 0; --y) {
    // A set bit marks a pixel of zero alpha, leftmost in the high bit: x = 10 sets 0x20 in byte 1.
    std::vector<uint8_t> row(static_cast<size_t>(maskRow), 0);
    for (int x = 0; x < f.width; ++x)
      if ((f.argb[static_cast<size_t>(y) * f.width + x] >> 24) == 0) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    img.insert(img.end(), row.begin(), row.end());
  }
  std::vector<uint8_t> b;
  Put16(b, 0);
  Put16(b, 2);  // cursor
  Put16(b, 1);
  b.push_back(static_cast<uint8_t>(f.width));
  b.push_back(static_cast<uint8_t>(f.height));
  b.push_back(0);
  b.push_back(0);
  Put16(b, static_cast<uint32_t>(f.hotX));
  Put16(b, static_cast<uint32_t>(f.hotY));
  Put32(b, static_cast<uint32_t>(img.size()));
  // The image starts after the 6-byte header and the single 16-byte entry.
  Put32(b, 22);
  b.insert(b.end(), img.begin(), img.end());
  return b;
}
}  // namespace

std::vector<uint8_t> AniBytes(const std::vector<TCursorFrame>& frames, uint32_t jiffies) {
  std::vector<uint8_t> body;
  PutTag(body, "ACON");
  PutTag(body, "anih");
  Put32(body, 36);
  Put32(body, 36);
  Put32(body, static_cast<uint32_t>(frames.size()));  // frames
  Put32(body, static_cast<uint32_t>(frames.size()));  // steps
  Put32(body, 0);
  Put32(body, 0);
  Put32(body, 0);
  Put32(body, 0);
  Put32(body, jiffies);
  Put32(body, 1);  // frames are icons/cursors, no sequence chunk
  std::vector<uint8_t> list;
  PutTag(list, "fram");
  for (const auto& f : frames) {
    auto cur = CurBytes(f);
    PutTag(list, "icon");
    Put32(list, static_cast<uint32_t>(cur.size()));
    list.insert(list.end(), cur.begin(), cur.end());
    if (cur.size() % 2) list.push_back(0);
  }
  PutTag(body, "LIST");
  Put32(body, static_cast<uint32_t>(list.size()));
  body.insert(body.end(), list.begin(), list.end());
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  // Counts from ACON on: one 32 x 32 frame gives 4286 cursor bytes, a 4298-byte list and a
  // 4354-byte body.
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
