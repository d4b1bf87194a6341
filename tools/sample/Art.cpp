/*
 * Builds each picture by filling a TImage with shapes, gradients and pixel text, then returns it
 * by value, so the functions share no mutable state. Positions come from the tables in layout,
 * which the click maps read as well, so a face and its clickable area stay on the same box.
 * Multi-frame pictures stack their frames downwards in one image, while movies and the cursor
 * return a vector of frames. Scale derives the dimmed, lit and highlighted variants from one base
 * colour. Drawing order matters throughout, because later shapes overwrite earlier ones.
 */
#include "Art.h"

#include <algorithm>
#include <cmath>

#include "PixelFont.h"

namespace art {

TRgb Scale(TRgb c, int percent) {
  // The product is computed as int and capped before the cast, so brightening saturates instead of
  // wrapping: 190 at 160 percent is 304, stored as 255.
  auto s = [percent](uint8_t v) { return static_cast<uint8_t>(std::min(255, v * percent / 100)); };
  return {s(c.r), s(c.g), s(c.b)};
}

namespace {

constexpr TRgb kBlack{0, 0, 0};
constexpr TRgb kWhite{255, 255, 255};
constexpr TRgb kGold{230, 190, 60};
constexpr TRgb kRed{220, 30, 40};
constexpr TRgb kDarkRed{90, 10, 20};

void CentredText(TImage& img, int cx, int y, const std::string& text, TRgb c, int scale) {
  DrawPixelText(img, cx - PixelTextWidth(text, scale) / 2, y, text, c, scale);
}

std::vector<std::string> Lines(const std::string& text) {
  // Starting with one empty line means the result is never empty, so callers can use n - 1 without
  // a check. A trailing '\n' yields an empty last line that still takes up height.
  std::vector<std::string> lines{""};
  for (char c : text) {
    if (c == '\n') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

// The largest scale, 2 or 1, at which the lines fit the box with a margin.
int FittingScale(const std::string& text, int w, int h) {
  const std::vector<std::string> lines = Lines(text);
  const int n = static_cast<int>(lines.size());
  // At scale 2 a line is 14 pixels high with a gap of 4. Two lines need 2 * 14 + 4 = 32, which
  // fits a box 40 high (limit 36) but not one 30 high (limit 26).
  bool fits = n * 14 + (n - 1) * 4 <= h - 4;
  for (const std::string& line : lines) fits = fits && PixelTextWidth(line, 2) < w;
  return fits ? 2 : 1;
}

// Lines of text centred in the box, across and down.
void CentredLines(TImage& img, int x, int y, int w, int h, const std::string& text, TRgb c, int scale) {
  const std::vector<std::string> lines = Lines(text);
  // A step is 7 glyph rows plus 2 blank ones, times the scale. The gap after the last line is
  // taken off again when centring: two lines at scale 2 occupy 2 * 18 - 4 = 32 rows, so a box 40
  // high starts them 4 rows down.
  const int n = static_cast<int>(lines.size()), step = 9 * scale;
  int top = y + (h - (n * step - 2 * scale)) / 2;
  for (const std::string& line : lines) {
    CentredText(img, x + w / 2, top, line, c, scale);
    top += step;
  }
}

// A raised button face; Rim defaults to a darker edge of its colour.
void ButtonFace(TImage& img, int x, int y, int w, int h, TRgb c, const std::string& label, int scale,
                const TRgb* rim = nullptr) {
  // The rim is a full-size shape that the face, inset by 2 pixels, mostly covers. The face must
  // therefore come second, and the label last so that the highlight does not hide it.
  img.FillRoundRect(x, y, w, h, std::min(8, h / 3), rim ? *rim : Scale(c, 45));
  img.FillRoundRect(x + 2, y + 2, w - 4, h - 4, std::min(7, h / 3), c);
  img.GradientRect(x + 6, y + 4, w - 12, h / 3, Scale(c, 160), c);
  CentredLines(img, x, y, w, h, label, kBlack, scale);
}
void ButtonFace(TImage& img, const layout::TBox& b, TRgb c, const std::string& label) {
  ButtonFace(img, b.x, b.y, b.w, b.h, c, label, FittingScale(label, b.w, b.h));
}

// Symbols of the reel strip, drawn into a 100 x 80 cell.
void Symbol(TImage& img, int x, int y, int s, int light) {
  // Every colour goes through L, so a symbol keeps exactly the same shape at each light level and
  // only its brightness changes.
  auto L = [light](TRgb c) { return Scale(c, light); };
  int cx = x + 50, cy = y + 40;
  switch (s) {
    case 0:  // 7
      img.FillRect(cx - 26, cy - 32, 54, 13, L(kRed));
      img.FillRect(cx - 26, cy - 32, 11, 22, L(kRed));
      img.Line(cx + 20, cy - 24, cx - 6, cy + 30, L(kRed), 13);
      img.FillRect(cx - 23, cy - 29, 48, 3, L({255, 150, 150}));
      break;
    case 1:  // BAR
      img.FillRect(cx - 36, cy - 20, 72, 40, L(kBlack));
      img.FillRect(cx - 32, cy - 16, 64, 32, L(kWhite));
      DrawPixelText(img, cx - PixelTextWidth("BAR", 3) / 2, cy - 10, "BAR", L(kBlack), 3);
      break;
    case 2:  // bell
      img.FillCircle(cx, cy - 6, 22, L(kGold));
      img.FillRect(cx - 22, cy - 6, 44, 22, L(kGold));
      img.FillRect(cx - 28, cy + 14, 56, 6, L({200, 150, 30}));
      img.FillCircle(cx, cy + 24, 6, L({200, 150, 30}));
      break;
    case 3:  // grapes
      // Rows hold 3, 2 and 1 grapes. Each row starts 10 pixels further right than the one above,
      // which centres it: cx - 20, cx and cx + 20, then cx - 10 and cx + 10, then cx.
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col <= 2 - row; ++col)
          img.FillCircle(cx - (2 - row) * 10 + col * 20, cy - 14 + row * 16, 10, L({120, 40, 170}));
      img.FillRect(cx - 2, cy - 34, 4, 12, L({40, 140, 40}));
      break;
    case 4:  // cherry
      // Both stalks meet at (cx + 4, cy - 26). They are drawn before the fruit so that the circles
      // cover their lower ends.
      img.Line(cx - 14, cy + 10, cx + 4, cy - 26, L({40, 140, 40}), 3);
      img.Line(cx + 16, cy + 6, cx + 4, cy - 26, L({40, 140, 40}), 3);
      img.FillCircle(cx - 14, cy + 14, 13, L({230, 20, 60}));
      img.FillCircle(cx + 16, cy + 10, 13, L({230, 20, 60}));
      break;
    // Takes 5 and also every value outside 0 to 4; OpeningMovie can pass -1 and relies on this.
    default:  // replay
      img.FillRoundRect(cx - 38, cy - 18, 76, 36, 10, L({40, 120, 220}));
      DrawPixelText(img, cx - PixelTextWidth("REPLAY", 2) / 2, cy - 7, "REPLAY", L(kWhite), 2);
      break;
  }
}

}  // namespace

TImage Title() {
  TImage img(800, 600);
  img.GradientRect(0, 0, 800, 600, {30, 0, 60}, {200, 40, 90});
  // Stars only where nothing else will stand: the Japanese lettering is
  // written over this picture afterwards and would show stars between its
  // strokes.
  const layout::TBox& m = layout::kTitleMovie;
  // Grown by 4 pixels on each side, so the gold frame of thickness 3 lies wholly outside the
  // movie's own area with 1 pixel to spare.
  const layout::TBox framedMovie{m.x - 4, m.y - 4, m.w + 8, m.h + 8};
  const layout::TBox grid{0, layout::TitleCell(0, 0).y - 8, 800, 600};
  for (int i = 0; i < 120; ++i) {
    // Multiplying and taking the remainder scatters the stars without a random generator, so the
    // picture is identical on every run. For i = 1 the star is at (137, 71) with radius 3; its box
    // lies inside the lettering and it is dropped.
    const int x = (i * 137) % 800, y = (i * 71) % 390, r = 2 + i % 3;
    const layout::TBox star{x - r, y - r, 2 * r + 1, 2 * r + 1};
    bool clear = true;
    for (const layout::TBox& b : {layout::kTitleLettering, layout::kTitleSevens, framedMovie, grid})
      clear = clear && !star.Overlaps(b);
    if (clear) img.FillCircle(x, y, r, {255, 240, 200});
  }
  CentredText(img, 400, layout::kTitleLettering.y + 8, "PIVANA PARLOUR", kGold, 6);
  for (int s = 0; s < 3; ++s) {
    // Three cells of 100 x 80 fill kTitleSevens exactly; changing that box's size means changing
    // these numbers too.
    const int x = layout::kTitleSevens.x + s * 100, y = layout::kTitleSevens.y;
    img.FillRect(x, y, 100, 80, {250, 245, 230});
    Symbol(img, x, y, 0, 100);
  }
  img.FrameRect(framedMovie.x, framedMovie.y, framedMovie.w, framedMovie.h, kGold, 3);
  return img;
}

TImage TitleMap() {
  // Black marks the area without a button, so no button's mapColour may be black, and no two may
  // be equal if they are to be told apart.
  TImage img(800, 600, kBlack);
  for (const layout::TTitleButton& b : layout::TitleButtons())
    img.FillRect(b.box.x, b.box.y, b.box.w, b.box.h, b.mapColour);
  return img;
}

TImage Button(const std::string& label, TRgb colour) {
  const layout::TBox cell = layout::TitleCell(0, 0);
  const int w = cell.w, h = cell.h;
  // The frames are stacked, normal above hover. The rounded corners stay in the key colour,
  // including the bottom-left pixel that defines it.
  TImage img(w, 2 * h, kKey);
  ButtonFace(img, 0, 0, w, h, colour, label, 3);
  // The hover frame is the same rounded shape with a white rim: a keyed
  // frame is drawn over what the screen shows, so any pixel that only the
  // normal frame leaves out would keep the hover frame's colour.
  ButtonFace(img, 0, h, w, h, Scale(colour, 140), label, 3, &kWhite);
  return img;
}

TImage LoadingBackground() {
  TImage img(800, 600);
  img.GradientRect(0, 0, 800, 600, {0, 20, 40}, {0, 60, 90});
  CentredText(img, 400, 380, "NOW LOADING", kWhite, 4);
  return img;
}

TImage LoadingBar() {
  TImage img(400, 30, kKey);
  // The 2 pixel border left around the bar keeps the bottom-left pixel in the key colour.
  img.GradientRect(2, 2, 396, 26, {255, 220, 80}, {220, 100, 0});
  return img;
}

TImage Cabinet() {
  TImage img(800, 600);
  img.GradientRect(0, 0, 800, 600, kDarkRed, {40, 0, 10});
  CentredText(img, 400, 14, "PIVANA", kGold, 4);
  img.FillRect(100, 56, 600, 68, {20, 20, 30});  // display panel well
  img.FrameRect(100, 56, 600, 68, kGold, 3);
  img.FillRect(226, 136, 348, 268, {10, 10, 10});  // reel window
  img.FrameRect(226, 136, 348, 268, kGold, 4);
  // The win lamp unlit, where the lit one blinks in bonus games.
  const layout::TBox& win = layout::kWinLamp;
  // Drawing it through Lamp gives the same circle and label position as a lit frame of the same
  // size. The key keeps the cabinet visible around the circle.
  img.Blit(Lamp(win.w, win.h, "WIN", kWinPink, {false}, true), win.x, win.y, &kKey);
  // Every button's face, seen wherever its lamp is out.
  for (const layout::TCabinetButton& b : layout::CabinetButtons())
    if (!b.label.empty()) ButtonFace(img, b.box, b.face, b.label);
  // The lever.
  img.FillRect(676, 300, 8, 100, {180, 180, 190});
  // The knob and then the base are painted over the two ends of the shaft, so the shaft has to
  // come first.
  img.FillCircle(680, 300, 14, kRed);
  img.FillRect(660, 396, 40, 14, {80, 80, 90});
  CentredText(img, 680, 414, "LEVER", kWhite, 1);
  // The captions are placed from the box of the button that shows this layer. CabinetButtonOf
  // throws if the layer name in the table changes without this one.
  const layout::TBox& disp = layout::CabinetButtonOf("切替ボタン").box;
  DrawPixelText(img, disp.x + disp.w + 6, disp.y + 5, "DATA/PAYS", kWhite, 1);
  DrawPixelText(img, disp.x + disp.w + 6, disp.y + 16, "(F4)", {200, 200, 200}, 1);
  return img;
}

TImage CabinetMap() {
  TImage img(800, 600, kBlack);
  for (const layout::TCabinetButton& b : layout::CabinetButtons())
    img.FillRect(b.box.x, b.box.y, b.box.w, b.box.h, b.mapColour);
  return img;
}

TImage ReelStrip() {
  TImage img(400, 480);
  // Column 0 both backlights on, 1 lamp A off, 2 lamp B off, 3 both off.
  const int light[4] = {100, 70, 80, 45};
  for (int s = 0; s < 6; ++s)
    for (int c = 0; c < 4; ++c) {
      // The backdrop is dimmed by the same percentage as the symbol, so the whole cell darkens
      // together: 255 becomes 114 in the last column.
      img.GradientRect(c * 100, s * 80, 100, 80, Scale({255, 250, 235}, light[c]), Scale({220, 215, 200}, light[c]));
      Symbol(img, c * 100, s * 80, s, light[c]);
    }
  return img;
}

TImage ReelPicture() { return TImage(100, 240, {240, 240, 230}); }

TImage DigitFont(int w, int h, TRgb on, TRgb off, TRgb back) {
  TImage img(w, h * 12, back);
  // Row 0 is the blank, so digit d sits at row d + 1: 0 starts at y = h and 9 at y = 10 * h.
  for (int d = 0; d < 10; ++d) img.Digit(d, 0, (d + 1) * h, w, h, on, off);
  img.Digit(-1, 0, 0, w, h, on, off);  // blank: all segments off
  img.Digit(-1, 0, 11 * h, w, h, on, off);
  img.FillRect(w / 2 - 2, 11 * h + h / 2 - 2, 4, 4, on);  // separator
  return img;
}

TImage Panel(int w, int h, const std::vector<TText>& texts) {
  TImage img(w, h, kPanelBack);
  img.FrameRect(0, 0, w, h, {80, 80, 110});
  for (const TText& t : texts) DrawPixelText(img, t.x, t.y, t.text, t.colour, t.scale);
  return img;
}

TImage DataCounter() {
  // The machine lights rows of one pixel on y 57, 55, ..., 19 (a row for
  // each 50 games) in eleven columns: x 9 to 26 for the games since the
  // last bonus, then 17 pixels every 18 for the ten intervals before it.
  // Rows from 500 games on are green, from 750 on red.
  const TRgb grey{170, 170, 180}, green{0, 160, 0}, red{255, 40, 40};
  TImage img(210, 84, {8, 8, 12});
  DrawPixelText(img, 9, 4, "DATA COUNTER: GAMES PER BONUS", kWhite, 1);
  // Rows go up 2 pixels per 50 games from y 57, so 500 games is 10 steps up, at y 37, and 750
  // games is 15 steps up, at y 27.
  img.FillRect(2, 57 - 2 * 10, 5, 1, green);  // 500 games
  img.FillRect(2, 57 - 2 * 15, 5, 1, red);    // 750 games
  CentredText(img, 18, 61, "NOW", kWhite, 1);
  for (int i = 1; i <= 10; ++i) CentredText(img, 18 * i + 21, 61, std::to_string(i), grey, 1);
  // DrawPixelText's result serves as the width just drawn, so each legend entry starts 8 pixels
  // after the end of the one before it.
  int x = 9 + DrawPixelText(img, 9, 73, "A ROW IS 50G", grey, 1);
  x += 8 + DrawPixelText(img, x + 8, 73, "500+", green, 1);
  DrawPixelText(img, x + 8, 73, "750+", red, 1);
  return img;
}

TImage PayTable() {
  TImage img(210, 84, {10, 30, 60});
  DrawPixelText(img, 8, 4, "PAYS FOR A BET OF 3", kGold, 1);
  const std::pair<const char*, const char*> rows[] = {{"7 7 7", "BIG BONUS 15"}, {"7 7 BAR", "REG BONUS 15"},
                                                      {"BELL x3", "8"},        {"GRAPE x3", "4"},
                                                      {"CHERRY LEFT", "2"},    {"REPLAY x3", "FREE GAME"}};
  int y = 17;
  for (const auto& [line, pay] : rows) {
    DrawPixelText(img, 8, y, line, kWhite, 1);
    // Right-aligned at x 202, which mirrors the 8 pixel margin on the left of a picture 210 wide.
    DrawPixelText(img, 202 - PixelTextWidth(pay, 1), y, pay, kWhite, 1);
    y += 11;
  }
  return img;
}

TImage Lamp(int w, int h, const std::string& label, TRgb colour, const std::vector<bool>& lit, bool round) {
  TImage img(w, h * static_cast<int>(lit.size()), round ? kKey : kBlack);
  // Chosen once for the strip, so the label keeps its size and place when the lamp changes frame.
  const int scale = FittingScale(label, w, h);
  for (size_t i = 0; i < lit.size(); ++i) {
    int y = static_cast<int>(i) * h;
    // An unlit lamp keeps its hue at 35 percent, and its label is drawn at 70 percent so that it
    // stays readable on the darker face.
    TRgb c = lit[i] ? colour : Scale(colour, 35);
    if (round) {
      img.FillCircle(w / 2, y + h / 2, std::min(w, h) / 2 - 1, c);
    } else {
      img.FillRect(0, y, w, h, c);
      img.FrameRect(0, y, w, h, Scale(colour, 60));
    }
    CentredLines(img, 0, y, w, h, label, lit[i] ? kBlack : Scale(colour, 70), scale);
  }
  return img;
}

TImage TextStrip(int w, int h, const std::vector<std::string>& frames, TRgb colour) {
  TImage img(w, h * static_cast<int>(frames.size()), {10, 10, 20});
  for (size_t i = 0; i < frames.size(); ++i)
    CentredText(img, w / 2, static_cast<int>(i) * h + (h - 7) / 2, frames[i], colour, 1);
  return img;
}

std::vector<TImage> OpeningMovie() {
  std::vector<TImage> frames;
  for (int f = 0; f < 24; ++f) {
    TImage img(240, 176, {0, 0, 30});
    for (int r = 0; r < 3; ++r) {
      img.FillRect(10 + r * 76, 8, 68, 160, {240, 240, 230});
      // The reels move 18, 27 and 36 pixels per frame, wrapped at the cell height of 80.
      int offset = (f * (r + 2) * 9) % 80;
      // Four cells are needed: the one at k = -1 fills the top of the window when the offset is
      // large, and the one at k = 2 fills the bottom when it is small.
      for (int k = -1; k < 3; ++k) {
        TImage cell(100, 80, {240, 240, 230});
        // For k = -1 in the first frames of reel 0 the remainder is -1, not 5. Symbol draws the
        // replay for both.
        Symbol(cell, 0, 0, (k + f / 4 + r) % 6, 100);
        for (int y = 0; y < 80; ++y)
          for (int x = 0; x < 68; ++x) {
            // Cells are shifted up by half a cell, and rows outside the window (8 to 167) are
            // skipped so that the symbols do not spill over the reel's edges. Columns 16 to 83 of
            // the cell are used.
            int ty = 8 + k * 80 + offset + y - 40;
            if (ty >= 8 && ty < 168) img.Set(10 + r * 76 + x, ty, cell.Get(x + 16, y));
          }
      }
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<TImage> FlashMovie(int w, int h, TRgb colour) {
  std::vector<TImage> frames;
  for (int f = 0; f < 8; ++f) {
    TImage img(w, h, kBlack);
    int n = std::max(w, h) / 16;
    for (int i = 0; i < n; ++i) {
      // The stripes repeat every four: white, colour, dim, colour. Each frame shifts them by one
      // stripe, so 8 frames make two full cycles and the movie loops without a jump.
      TRgb c = (i + f) % 4 == 0 ? kWhite : ((i + f) % 2 ? colour : Scale(colour, 40));
      if (w > h)
        img.FillRect(i * 16, 0, 16, h, c);
      else
        img.FillRect(0, i * 16, w, 16, c);
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<TImage> GirlMovie(TRgb dress) {
  std::vector<TImage> frames;
  for (int f = 0; f < 12; ++f) {
    TImage img(104, 160, {25, 10, 30});
    // Gives 0, 3, 6, 9, 6, 3 pixels over six frames, a rise and fall that runs twice in the 12
    // frames. The hem of the dress does not use it and stays put.
    int bob = (f % 6 < 3 ? f % 3 : 3 - f % 3) * 3;
    img.FillCircle(52, 40 - bob, 24, {250, 220, 190});  // face
    img.FillRect(28, 14 - bob, 48, 10, {60, 30, 10});   // hair
    img.FillCircle(44, 38 - bob, 3, kBlack);
    img.FillCircle(60, 38 - bob, 3, kBlack);
    img.Line(44, 50 - bob, 60, 50 - bob, {200, 60, 80}, 2);
    img.FillTriangle(52, 62 - bob, 16, 156, 88, 156, dress);
    int arm = f % 2 ? -20 : 10;
    img.Line(30, 80 - bob, 10, 80 + arm, {250, 220, 190}, 5);
    img.Line(74, 80 - bob, 94, 80 - arm, {250, 220, 190}, 5);
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<TImage> CoinMovie(const TImage& under, TRgb colour) {
  std::vector<TImage> frames;
  const int w = under.Width(), h = under.Height();
  for (int f = 0; f < 6; ++f) {
    TImage img = under;
    // The centre goes from 8 to h - 8 in five equal steps; for h = 56 that is 8, 16, 24, 32, 40,
    // 48. Parts of the coin beyond the picture are clipped.
    const int r = std::min(w, h) / 4, y = 8 + f * (h - 16) / 5;
    img.FillCircle(w / 2, y, r + 1, kBlack);
    img.FillCircle(w / 2, y, r, colour);
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<TImage> GlowMovie(TRgb colour) {
  std::vector<TImage> frames;
  for (int f = 0; f < 8; ++f) {
    TImage img(104, 240, kBlack);
    for (int y = 0; y < 240; ++y) {
      // One wave is 120 rows and each frame moves it 30, a quarter wave, so the eight frames loop.
      // v stays within 0 to 254, which gives Scale 0 to 99 percent.
      int v = static_cast<int>(127 + 127 * std::sin((y + f * 30) * 3.14159 / 60));
      img.FillRect(0, y, 104, 1, Scale(colour, v * 100 / 255));
    }
    frames.push_back(std::move(img));
  }
  return frames;
}

std::vector<std::vector<uint32_t>> HandCursor() {
  std::vector<std::vector<uint32_t>> frames;
  for (int f = 0; f < 2; ++f) {
    // The picture serves as a mask: whatever is not the key colour belongs to the hand. The second
    // frame is drawn one pixel lower, and its outline just fits in row 31.
    TImage shape(32, 32, kKey);
    int dy = f;
    shape.FillRoundRect(8, 4 + dy, 7, 18, 3, {255, 255, 255});   // finger
    shape.FillRoundRect(8, 14 + dy, 18, 16, 5, {255, 255, 255});  // palm
    std::vector<uint32_t> argb(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        TRgb c = shape.Get(x, y);
        bool inside = !(c == kKey);
        bool edge = false;
        if (!inside)
          for (int k = 0; k < 4 && !edge; ++k) {
            static const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            // The bounds checks are needed because Get returns black outside the picture, which
            // differs from the key and would draw an outline along the border.
            edge = !(shape.Get(x + d[k][0], y + d[k][1]) == kKey) && x + d[k][0] >= 0 && x + d[k][0] < 32 &&
                   y + d[k][1] >= 0 && y + d[k][1] < 32;
          }
        if (inside) argb[static_cast<size_t>(y) * 32 + x] = 0xFFFFFFFFu;
        if (edge) argb[static_cast<size_t>(y) * 32 + x] = 0xFF000000u;
      }
    frames.push_back(std::move(argb));
  }
  return frames;
}

}  // namespace art
