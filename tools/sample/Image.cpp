/*
 * Implements a software canvas over one row-major pixel vector. Set, Blend and FillRect clip to
 * the picture, and the shapes are built on Set or FillRect, so callers may draw partly or wholly
 * outside it. Apart from Blend, drawing replaces pixels outright, without smoothing; this keeps
 * key colours exact for Blit.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TImage::TImage(int w, int h, TRgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

TRgb TImage::Get(int x, int y) const {
  // Outside the picture the result is black, whatever the fill colour was, so a caller that must
  // tell the two apart has to check the range itself.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
  return px_[static_cast<size_t>(y) * w_ + x];
}

void TImage::Set(int x, int y, TRgb c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[static_cast<size_t>(y) * w_ + x] = c;
}

void TImage::Blend(int x, int y, TRgb c, int a) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  TRgb& p = px_[static_cast<size_t>(y) * w_ + x];
  // The weights add up to 255, so a = 0 keeps the old pixel and a = 255 replaces it. With a = 128,
  // 100 under 200 becomes 38300 / 255 = 150.
  auto mix = [a](uint8_t o, uint8_t n) { return static_cast<uint8_t>((o * (255 - a) + n * a) / 255); };
  p = {mix(p.r, c.r), mix(p.g, c.g), mix(p.b, c.b)};
}

void TImage::Fill(TRgb c) { std::fill(px_.begin(), px_.end(), c); }

void TImage::FillRect(int x, int y, int w, int h, TRgb c) {
  // Clipping the loop bounds leaves nothing to do for a zero or negative size, so such a rectangle
  // draws nothing.
  for (int yy = std::max(0, y); yy < std::min(h_, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(w_, x + w); ++xx) px_[static_cast<size_t>(yy) * w_ + xx] = c;
}

void TImage::FrameRect(int x, int y, int w, int h, TRgb c, int t) {
  FillRect(x, y, w, t, c);
  FillRect(x, y + h - t, w, t, c);
  FillRect(x, y, t, h, c);
  FillRect(x + w - t, y, t, h, c);
}

void TImage::GradientRect(int x, int y, int w, int h, TRgb top, TRgb bottom) {
  for (int i = 0; i < h; ++i) {
    // Dividing by h - 1 makes the last row exactly the bottom colour. A single row uses 1 instead,
    // which avoids a division by zero and gives the top colour.
    int d = h > 1 ? h - 1 : 1;
    auto lerp = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * i / d); };
    FillRect(x, y + i, w, 1, {lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b)});
  }
}

void TImage::FillCircle(int cx, int cy, int r, TRgb c) {
  // Both ends are included, so the circle is 2 * r + 1 pixels across and r = 0 paints one pixel.
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r) Set(cx + x, cy + y, c);
}

void TImage::Ring(int cx, int cy, int r, int t, TRgb c) {
  int inner = std::max(0, r - t);
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x) {
      int d = x * x + y * y;
      // The outer radius is included and the inner one is not, so a disc of radius inner fits
      // inside without overlapping.
      if (d <= r * r && d > inner * inner) Set(cx + x, cy + y, c);
    }
}

void TImage::FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, TRgb c) {
  int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
  int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
  auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
    return static_cast<long>(bx - ax) * (py - ay) - static_cast<long>(by - ay) * (px - ax);
  };
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      long a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y), d = edge(x2, y2, x0, y0, x, y);
      // The three values share a sign inside the triangle, and which sign depends on the corner
      // order. Accepting both lets callers give the corners either way round; zero keeps the
      // edges.
      if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) Set(x, y, c);
    }
}

void TImage::Line(int x0, int y0, int x1, int y1, TRgb c, int t) {
  // Stepping along the longer axis leaves no gaps. Equal end points give 0 steps, and the guards
  // below then stamp a single square.
  int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    int x = steps ? x0 + (x1 - x0) * i / steps : x0;
    int y = steps ? y0 + (y1 - y0) * i / steps : y0;
    FillRect(x - t / 2, y - t / 2, t, t, c);
  }
}

void TImage::FillRoundRect(int x, int y, int w, int h, int r, TRgb c) {
  // Two crossing bars leave the corners open for four circles. A circle spans 2 * r + 1 pixels, so
  // r must be less than half of w and h or the corners stick out of the box.
  FillRect(x + r, y, w - 2 * r, h, c);
  FillRect(x, y + r, w, h - 2 * r, c);
  FillCircle(x + r, y + r, r, c);
  FillCircle(x + w - 1 - r, y + r, r, c);
  FillCircle(x + r, y + h - 1 - r, r, c);
  FillCircle(x + w - 1 - r, y + h - 1 - r, r, c);
}

void TImage::Blit(const TImage& s, int x, int y, const TRgb* key) {
  for (int yy = 0; yy < s.h_; ++yy)
    for (int xx = 0; xx < s.w_; ++xx) {
      TRgb c = s.px_[static_cast<size_t>(yy) * s.w_ + xx];
      if (key && c == *key) continue;
      Set(x + xx, y + yy, c);
    }
}

TImage TImage::Crop(int x, int y, int w, int h) const {
  TImage out(w, h);
  // Areas beyond the source come out black, through Get.
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) out.Set(xx, yy, Get(x + xx, y + yy));
  return out;
}

void TImage::Digit(int digit, int x, int y, int w, int h, TRgb on, TRgb off) {
  // Segments a..g: top, upper right, lower right, bottom, lower left, upper left, middle.
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  // A value outside 0 to 9 lights no segment, but all seven are still painted in the off colour.
  uint8_t mask = digit >= 0 && digit <= 9 ? kSegments[digit] : 0;
  // For a box of 30 x 50, t is 5, m is 3 and half is 25: the upper bars cover rows 8 to 22, the
  // middle one 23 to 27 and the lower ones 27 to 41.
  int t = std::max(2, w / 6);
  int m = std::max(1, w / 10);
  int half = h / 2;
  auto seg = [&](int bit, int sx, int sy, int sw, int sh) { FillRect(sx, sy, sw, sh, (mask >> bit) & 1 ? on : off); };
  seg(0, x + m + t, y + m, w - 2 * (m + t), t);
  seg(1, x + w - m - t, y + m + t, t, half - m - t - t / 2);
  seg(2, x + w - m - t, y + half + t / 2, t, half - m - t - t / 2);
  seg(3, x + m + t, y + h - m - t, w - 2 * (m + t), t);
  seg(4, x + m, y + half + t / 2, t, half - m - t - t / 2);
  seg(5, x + m, y + m + t, t, half - m - t - t / 2);
  seg(6, x + m + t, y + half - t / 2, w - 2 * (m + t), t);
}
