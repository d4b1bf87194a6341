/*
 * Decodes Windows animated cursors, and single icon or cursor images, into 32-bit ARGB pixels, and
 * finds the step to show at a given time. ParseAniCursor first walks the RIFF chunks and keeps
 * views into the caller's bytes, so the rate, sequence and frame chunks may come in any order. It
 * then decodes the frames through ParseIconImage and DecodeDib and builds the parallel Sequence
 * and Rates lists that StepAt reads. A failure returns false, with its reason in error when error
 * is not null.
 */
#include "platform/AniCursor.h"

#include <cstring>

#include "platform/Stream.h"

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// A bounded view over the file's bytes.
struct TSpan {
  const uint8_t* p;
  size_t n;
};

// Expects a header, the palette, the colour rows and then the mask rows. image is filled while
// decoding, so after a false result its contents must not be used.
bool DecodeDib(TSpan dib, int32_t hotX, int32_t hotY, TCursorImage& image, std::string* error) {
  if (dib.n >= 8 && std::memcmp(dib.p, "\x89PNG", 4) == 0) return Fail(error, "PNG frames are not supported");
  if (dib.n < 40) return Fail(error, "frame header truncated");
  uint32_t headerSize = U32(dib.p);
  int32_t width = static_cast<int32_t>(U32(dib.p + 4));
  int32_t height2 = static_cast<int32_t>(U32(dib.p + 8));
  uint16_t bits = U16(dib.p + 14);
  uint32_t compression = U32(dib.p + 16);
  uint32_t colorsUsed = U32(dib.p + 32);
  if (headerSize < 40 || headerSize > dib.n) return Fail(error, "bad frame header size");
  if (compression != 0) return Fail(error, "compressed frame");
  // The stored height counts colour and mask rows together, so a 32 by 32 frame says 64 and an odd
  // value is refused.
  if (width <= 0 || width > AniMaxSide || height2 <= 0 || height2 % 2 != 0 || height2 / 2 > AniMaxSide)
    return Fail(error, "bad frame size");
  int32_t height = height2 / 2;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return Fail(error, "unsupported depth");

  size_t paletteCount = 0;
  if (bits <= 8) {
    paletteCount = colorsUsed != 0 ? colorsUsed : (1u << bits);
    if (paletteCount > (1u << bits)) return Fail(error, "bad palette size");
  }
  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives 16
  // bytes.
  size_t xorPitch = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  size_t andPitch = ((static_cast<size_t>(width) + 31) / 32) * 4;
  size_t paletteAt = headerSize;
  size_t xorAt = paletteAt + paletteCount * 4;
  size_t andAt = xorAt + xorPitch * static_cast<size_t>(height);
  size_t end = andAt + andPitch * static_cast<size_t>(height);
  // 32-bit frames may leave out the AND mask; everything else needs it.
  bool haveMask = end <= dib.n;
  if (!haveMask && !(bits == 32 && andAt <= dib.n)) return Fail(error, "frame pixels truncated");

  image.Width = width;
  image.Height = height;
  image.HotX = hotX < width ? hotX : 0;
  image.HotY = hotY < height ? hotY : 0;
  image.Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  bool anyAlpha = false;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = dib.p + xorAt + xorPitch * static_cast<size_t>(height - 1 - y);  // bottom-up
    uint32_t* out = image.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t b, g, r, a = 0xFF;
      if (bits == 32) {
        const uint8_t* px = row + x * 4;
        b = px[0], g = px[1], r = px[2], a = px[3];
        if (a) anyAlpha = true;
      } else if (bits == 24) {
        const uint8_t* px = row + x * 3;
        b = px[0], g = px[1], r = px[2];
      } else {
        size_t bit = static_cast<size_t>(x) * bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 5 starts at bit 20, so byte
        // 2 is shifted by 8 - 4 - 4 = 0 and the mask keeps its low half.
        uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // A palette may hold fewer entries than the depth allows; an index past it becomes black
        // instead of reading pixel bytes as colours.
        if (index < paletteCount) {
          const uint8_t* pal = dib.p + paletteAt + index * 4;
          b = pal[0], g = pal[1], r = pal[2];
        } else {
          b = g = r = 0;
        }
      }
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // Without an alpha channel the AND mask decides: a set bit is transparent
  // (an inverted screen pixel under Windows; we cannot invert, so we hide it).
  if (bits != 32 || !anyAlpha) {
    // A 32-bit frame may pass the earlier size check without a mask, but with alpha 0 throughout
    // it needs one after all, or it would be invisible.
    if (!haveMask) return Fail(error, "frame mask truncated");
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* row = dib.p + andAt + andPitch * static_cast<size_t>(height - 1 - y);
      uint32_t* out = image.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
      for (int32_t x = 0; x < width; ++x) {
        bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
        out[x] = transparent ? 0 : (out[x] | 0xFF000000u);
      }
    }
  }
  return true;
}

// Finds the chunks of a RIFF list body: calls Fn(id, body) for each.
template <class Fn>
bool WalkChunks(TSpan body, Fn fn, std::string* error) {
  size_t at = 0;
  while (at + 8 <= body.n) {
    const uint8_t* id = body.p + at;
    uint32_t len = U32(body.p + at + 4);
    // Comparing with what is left avoids a sum that could wrap for a huge len; the loop condition
    // keeps the subtraction from going below zero.
    if (len > body.n - at - 8) return Fail(error, "chunk runs past the file");
    if (!fn(id, TSpan{body.p + at + 8, len})) return false;
    at += 8 + static_cast<size_t>(len) + (len & 1);
  }
  return true;
}

}  // namespace

// Returns an index into Sequence, not a frame number. Rates count sixtieths of a second and the
// animation repeats: with rates 10 and 20, 700 ms is 42 units, 42 % 30 = 12, and 12 - 10 = 2 falls
// in step 1.
size_t TAniCursor::StepAt(uint64_t elapsedMs) const {
  if (Sequence.empty()) return 0;
  uint64_t total = 0;
  for (uint32_t r : Rates) total += r;
  if (total == 0) return 0;
  uint64_t jiffy = (elapsedMs * 60 / 1000) % total;
  for (size_t i = 0; i < Rates.size(); ++i) {
    if (jiffy < Rates[i]) return i;
    jiffy -= Rates[i];
  }
  return Rates.size() - 1;
}

bool ParseIconImage(const uint8_t* data, size_t size, TCursorImage& image, std::string* error) {
  if (size < 6 + 16) return Fail(error, "icon header truncated");
  uint16_t type = U16(data + 2);
  uint16_t count = U16(data + 4);
  if (U16(data) != 0 || (type != 1 && type != 2) || count == 0) return Fail(error, "not an icon or cursor");
  // Only the first directory entry is used, whatever count says. Its words at 4 and 6 are the hot
  // spot in a cursor; in an icon they mean something else, hence 0.
  const uint8_t* entry = data + 6;
  int32_t hotX = type == 2 ? U16(entry + 4) : 0;
  int32_t hotY = type == 2 ? U16(entry + 6) : 0;
  uint32_t length = U32(entry + 8);
  uint32_t offset = U32(entry + 12);
  if (offset > size || length > size - offset) return Fail(error, "icon image outside the file");
  return DecodeDib(TSpan{data + offset, length}, hotX, hotY, image, error);
}

bool ParseAniCursor(const uint8_t* data, size_t size, TAniCursor& cursor, std::string* error) {
  cursor = TAniCursor{};
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "ACON", 4) != 0)
    return Fail(error, "not an animated cursor");
  uint32_t riffLen = U32(data + 4);
  // The RIFF length includes the 4-byte form name. A length below 4 or past the file's end is
  // replaced by the bytes present: of 1000 bytes, 988 follow the 12-byte head.
  size_t bodyLen = riffLen >= 4 && riffLen - 4 <= size - 12 ? riffLen - 4 : size - 12;

  bool haveHeader = false;
  uint32_t frames = 0, steps = 0, rate = 0, flags = 0;
  TSpan rates{nullptr, 0}, seq{nullptr, 0};
  std::vector<TSpan> icons;
  TAniCursor result;

  bool ok = WalkChunks(
      TSpan{data + 12, bodyLen},
      [&](const uint8_t* id, TSpan body) {
        if (std::memcmp(id, "anih", 4) == 0) {
          if (body.n < 36) return Fail(error, "anih chunk truncated");
          frames = U32(body.p + 4);
          steps = U32(body.p + 8);
          rate = U32(body.p + 28);
          flags = U32(body.p + 32);
          haveHeader = true;
        } else if (std::memcmp(id, "rate", 4) == 0) {
          rates = body;
        } else if (std::memcmp(id, "seq ", 4) == 0) {
          seq = body;
        } else if (std::memcmp(id, "LIST", 4) == 0 && body.n >= 4 && std::memcmp(body.p, "fram", 4) == 0) {
          return WalkChunks(
              TSpan{body.p + 4, body.n - 4},
              [&](const uint8_t* fid, TSpan frame) {
                if (std::memcmp(fid, "icon", 4) == 0) {
                  if (icons.size() >= AniMaxFrames) return Fail(error, "too many frames");
                  icons.push_back(frame);
                }
                return true;
              },
              error);
        }
        return true;
      },
      error);
  if (!ok) return false;
  if (!haveHeader) return Fail(error, "no anih chunk");
  if ((flags & 1) == 0) return Fail(error, "raw bitmap frames are not supported");
  // Surplus icons are accepted and left undecoded.
  if (frames == 0 || frames > AniMaxFrames || icons.size() < frames) return Fail(error, "frame count does not match");
  if (steps == 0) steps = frames;
  if (steps > AniMaxSteps) return Fail(error, "too many steps");
  bool sequenced = (flags & 2) != 0 && seq.p != nullptr;
  // Without a usable sequence the frames play once each in file order, so a differing step count
  // is overridden.
  if (!sequenced && steps != frames) steps = frames;

  result.Frames.resize(frames);
  for (uint32_t i = 0; i < frames; ++i)
    if (!ParseIconImage(icons[i].p, icons[i].n, result.Frames[i], error)) return false;
  for (uint32_t s = 0; s < steps; ++s) {
    uint32_t frame = s;
    if (sequenced) {
      if (seq.n < (s + 1) * 4u) return Fail(error, "seq chunk truncated");
      frame = U32(seq.p + s * 4);
      if (frame >= frames) return Fail(error, "seq names a missing frame");
    }
    uint32_t r = rate;
    if (rates.p != nullptr) {
      if (rates.n < (s + 1) * 4u) return Fail(error, "rate chunk truncated");
      r = U32(rates.p + s * 4);
    }
    result.Sequence.push_back(frame);
    // A zero rate becomes 1, so each step lasts at least a sixtieth of a second and the total in
    // StepAt cannot be zero for a parsed cursor.
    result.Rates.push_back(r == 0 ? 1 : r);
  }
  cursor = std::move(result);
  return true;
}

bool LoadAniCursorFile(const std::string& path, TAniCursor& cursor, std::string* error) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const EStreamError& e) {
    // Leaves the same empty cursor that ParseAniCursor leaves on failure, so no earlier animation
    // survives a failed load.
    cursor = TAniCursor{};
    return Fail(error, e.what());
  }
  return ParseAniCursor(bytes.data(), bytes.size(), cursor, error);
}
