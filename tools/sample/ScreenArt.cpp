/*
 * Draws the shared screen art and builds the script lines that use it. WriteButtons, ClickMap and
 * ButtonLines each walk a button table: the item ties a picture to its layer, and the table
 * position picks the map colour, so all three need the same table in the same order. An entry
 * without an item gets no picture or layer but keeps its map box and click point.
 */
#include "ScreenArt.h"

#include <algorithm>

#include "Art.h"

namespace screen {
namespace {

std::string Num(int v) { return std::to_string(v); }

// Two frames of a rounded face: normal, and lit with a white rim for the hover.
TImage ButtonFaces(int w, int h, TRgb colour) {
  TImage img(w, 2 * h, art::kKey);
  for (int f = 0; f < 2; ++f) {
    const int y = f * h, r = std::min(10, h / 3);
    const TRgb face = f ? art::Scale(colour, 135) : colour;
    // One shape in both frames, so that the hover's rim leaves nothing behind.
    img.FillRoundRect(0, y, w, h, r, f ? TRgb{255, 255, 255} : art::Scale(colour, 40));
    img.FillRoundRect(2, y + 2, w - 4, h - 4, r, face);
    img.GradientRect(8, y + 4, w - 16, h / 3, art::Scale(face, 150), face);
  }
  return img;
}

}  // namespace

TRgb MapColour(size_t index) {
  const int i = static_cast<int>(index) + 1;
  // Red is 0 only when i is a multiple of 256, and green is then 255, so black cannot come out.
  // Index 0 gives 23, 244, 47. Blue may pass 255 and wraps in the cast.
  return {static_cast<uint8_t>(i * 23 % 256), static_cast<uint8_t>(255 - i * 11 % 256), static_cast<uint8_t>(i * 7 % 256 + 40)};
}

void WriteButtons(TOutput& out, const std::vector<TButton>& buttons, const std::string& folder) {
  int n = 0;
  for (const TButton& b : buttons) {
    // n does not advance here, so the file numbers run without gaps and can differ from the index
    // MapColour takes.
    if (b.item.empty()) continue;
    const int size = b.labelSize > 0 ? b.labelSize : std::min(24, b.box.h - 20);
    // A box 48 high gets size 24 and top 11; the hover label then starts at 59, the same spot one
    // frame down.
    const int top = (b.box.h - size) / 2 - 1;
    out.Picture(b.item, "pic\\" + folder + "\\button" + Num(n++) + ".bmp", ButtonFaces(b.box.w, b.box.h, b.colour),
                TPack::Plain, 24, {{-1, top, size, 0xFFFFFF, b.label}, {-1, b.box.h + top, size, 0xFFFFA0, b.label}});
  }
}

TImage ClickMap(const std::vector<TButton>& buttons) {
  TImage img(800, 600, {0, 0, 0});
  for (size_t i = 0; i < buttons.size(); ++i) {
    const TBox& b = buttons[i].box;
    img.FillRect(b.x, b.y, b.w, b.h, MapColour(i));
  }
  return img;
}

std::string LayerLine(const std::string& item, int x, int y, int frames, bool transparent) {
  return "レイヤー追加," + item + "," + Num(x) + "," + Num(y) + "," + Num(frames) + ",固定" +
         (transparent ? ",透過" : "") + "\n";
}

std::string FadeIn(int ms, const std::string& colour) {
  return "待機," + Num(ms) + ",クリック無効,,フェードイン," + colour + "\n画面サイズ,800,600\n";
}

std::string ClickPointLine(const TBox& box, const std::string& line, const std::string& hoverItem) {
  // The line is one quoted field; its own double quotes are doubled.
  std::string quoted;
  // Going byte by byte is sound for UTF-8, where the quote's byte never occurs inside a longer
  // character.
  for (char c : line) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  std::string s = "クリックポイント," + Num(box.CentreX()) + "," + Num(box.CentreY()) + ",\"" + quoted + "\",固定";
  if (!hoverItem.empty()) s += "," + hoverItem + ",1,0";
  return s + "\n";
}

std::string ButtonLines(const std::vector<TButton>& buttons, const std::string& map) {
  std::string s;
  for (const TButton& b : buttons)
    if (!b.item.empty()) s += LayerLine(b.item, b.box.x, b.box.y, 2, true);
  s += "クリックマップ," + map + ",固定\n";
  for (const TButton& b : buttons) s += ClickPointLine(b.box, b.line, b.item);
  return s;
}

TImage Backdrop(TRgb top, TRgb bottom, TRgb accent) {
  TImage img(800, 600);
  img.GradientRect(0, 0, 800, 600, top, bottom);
  for (int i = 0; i < 6; ++i) img.Ring(660 - i * 90, 470 + (i % 2) * 40, 60 + i * 14, 3, art::Scale(accent, 30 + i * 6));
  img.GradientRect(0, 0, 800, 76, art::Scale(accent, 70), art::Scale(accent, 30));
  img.FillRect(0, 76, 800, 3, accent);
  return img;
}

TImage MessagePanel(int w, int h, TRgb accent) {
  TImage img(w, h, {12, 12, 24});
  img.FrameRect(0, 0, w, h, accent, 3);
  img.FrameRect(5, 5, w - 10, h - 10, art::Scale(accent, 45), 1);
  return img;
}

TImage Badge(int size, TRgb colour) {
  TImage img(size, size, art::kKey);
  // Size 34 gives radii 16 and 13, which leaves a dark rim 3 pixels wide around the face.
  img.FillCircle(size / 2, size / 2, size / 2 - 1, art::Scale(colour, 45));
  img.FillCircle(size / 2, size / 2, size / 2 - 4, colour);
  img.FillCircle(size / 2 - size / 8, size / 2 - size / 8, size / 8, art::Scale(colour, 160));
  return img;
}

std::vector<TLabel> CentredLines(const std::vector<std::string>& lines, int top, int size, uint32_t colour) {
  std::vector<TLabel> labels;
  // Lines lie one and a half text sizes apart: size 24 puts them at top, top + 36, top + 72.
  for (size_t i = 0; i < lines.size(); ++i)
    labels.push_back({-1, top + static_cast<int>(i) * (size * 3 / 2), size, colour, lines[i]});
  return labels;
}

}  // namespace screen
