// A plain 24-bit picture for drawing the sample game's artwork
// procedurally: rows top-down, pixels as R, G, B. Converted to the
// program's bitmaps when written out.
#pragma once

#include <cstdint>
#include <vector>

struct TRgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const TRgb&) const = default;
};

class TImage {
 public:
  TImage() = default;
  TImage(int w, int h, TRgb fill = {});

  int Width() const { return w_; }
  int Height() const { return h_; }
  TRgb Get(int x, int y) const;
  void Set(int x, int y, TRgb c);  // clipped
  // Mixes c over the pixel with opacity a (0..255); clipped.
  void Blend(int x, int y, TRgb c, int a);

  void Fill(TRgb c);
  void FillRect(int x, int y, int w, int h, TRgb c);
  void FrameRect(int x, int y, int w, int h, TRgb c, int thickness = 1);
  // Vertical gradient from top to bottom colour over the rectangle.
  void GradientRect(int x, int y, int w, int h, TRgb top, TRgb bottom);
  void FillCircle(int cx, int cy, int radius, TRgb c);
  void Ring(int cx, int cy, int radius, int thickness, TRgb c);
  void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, TRgb c);
  void Line(int x0, int y0, int x1, int y1, TRgb c, int thickness = 1);
  void FillRoundRect(int x, int y, int w, int h, int radius, TRgb c);
  // Copies Source at (x, y); pixels equal to *key are skipped when given.
  void Blit(const TImage& source, int x, int y, const TRgb* key = nullptr);
  // The rectangle of W x H pixels from (x, y) as a picture of its own.
  TImage Crop(int x, int y, int w, int h) const;
  // A seven-segment digit 0-9 in the box.
  void Digit(int digit, int x, int y, int w, int h, TRgb on, TRgb off);

  const std::vector<TRgb>& Pixels() const { return px_; }

 private:
  int w_ = 0, h_ = 0;
  std::vector<TRgb> px_;
};
