/*
 * Finds a font file through fontconfig, opens it at the largest size whose line fits the asked
 * height, and blends text onto pixels. The constructor does the search and sizing once; if a step
 * fails the font stays null, and measuring then gives 0 and drawing does nothing. Both DrawText
 * forms go through Cover, which renders with SDL_ttf, clips to the target and hands each covered
 * pixel to a callback. The callback blends bytes in place for 24- and 32-bit storage and goes
 * through the canvas for other formats.
 */
#include "platform/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>

struct TTextRenderer::TImpl {
  TTF_Font* font = nullptr;
  bool ttfInit = false;
};

namespace {

// Sizes below this are unreadable; a smaller height gets no font.
constexpr int kMinSize = 4;

// The file of fontconfig's best match; Family, when not empty, must be one
// of the match's family names (fontconfig always answers something).
std::string Match(FcConfig* config, FcPattern* pattern, const std::string& family) {
  // Takes over the pattern and destroys it before returning, so each call needs a fresh one. The
  // configuration stays with the caller.
  std::string file;
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  if (match) {
    bool named = family.empty();
    FcChar8* name = nullptr;
    // A font can carry several family names, for example in different languages, so they are tried
    // in turn until one matches.
    for (int i = 0; !named && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
      named = FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
    FcChar8* path = nullptr;
    if (named && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

// Renders Text in Color (red, green, blue) and hands every covered pixel
// inside Width x Height to Put(x, y, alpha, rgb) with its place there.
template <typename Put>
void Cover(TTF_Font* font, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text, uint32_t color,
           Put&& put) {
  if (!font || text.empty() || width <= 0 || height <= 0) return;
  SDL_Color fg{static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color), 255};
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), fg);
  if (!glyphs) return;
  // The conversion fixes the layout at 32 bits with alpha on top, which the shifts and the mask
  // below depend on.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(glyphs);
  if (!argb) return;
  SDL_LockSurface(argb);
  // In 64 bits: a place near the ends of the range must not wrap inside.
  const int64_t x0 = std::max<int64_t>(0, -int64_t{x}), x1 = std::min<int64_t>(argb->w, int64_t{width} - x);
  // Clips in glyph coordinates. With y = -5, 20 glyph rows and height 10, rows 5 to 14 are used
  // and land on target rows 0 to 9. Text wholly outside gives an end at or before the start, so
  // the loop does not run.
  const int64_t y0 = std::max<int64_t>(0, -int64_t{y}), y1 = std::min<int64_t>(argb->h, int64_t{height} - y);
  for (int64_t gy = y0; gy < y1; ++gy) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + gy * argb->pitch);
    for (int64_t gx = x0; gx < x1; ++gx) {
      uint32_t p = row[gx];
      uint32_t a = p >> 24;
      if (a != 0) put(static_cast<int32_t>(x + gx), static_cast<int32_t>(y + gy), a, p & 0xFFFFFF);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
}

uint8_t Mix(uint32_t src, uint32_t dst, uint32_t a) {
  // Adding 127 rounds to the nearest value: src 200 over dst 0 with a = 1 gives 327 / 255 = 1,
  // where plain division would give 0. An alpha of 0 keeps dst and 255 gives src exactly.
  return static_cast<uint8_t>((src * a + dst * (255 - a) + 127) / 255);
}

// Blends RGB (0xRRGGBB) over the blue, green, red bytes at D.
void BlendBgr(uint8_t* d, uint32_t a, uint32_t rgb) {
  d[0] = Mix(rgb & 0xFF, d[0], a);
  d[1] = Mix((rgb >> 8) & 0xFF, d[1], a);
  d[2] = Mix(rgb >> 16, d[2], a);
}

}  // namespace

std::string TTextRenderer::FindFontFile(const std::string& family) {
  // A configuration of our own, freed again (the shared one is never freed).
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return "";
  std::string file = Match(config, FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())), family);
  if (file.empty()) {
    // The fallback asks by language alone, and the empty family makes Match accept whatever
    // fontconfig answers.
    FcPattern* ja = FcPatternCreate();
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(ja, FC_LANG, langs);
    FcLangSetDestroy(langs);
    file = Match(config, ja, "");
  }
  FcConfigDestroy(config);
  return file;
}

TTextRenderer::TTextRenderer(int32_t pixelHeight, bool bold) : impl_(std::make_unique<TImpl>()) {
  if (pixelHeight < kMinSize) return;
  if (TTF_Init() != 0) return;
  impl_->ttfInit = true;
  std::string file;
  if (const char* over = std::getenv("PIVANA_FONT"); over && *over) {
    file = over;
    // A value with a slash is used as a file path; one without is looked up as a family name.
    if (file.find('/') == std::string::npos) file = FindFontFile(file);
  } else {
    file = FindFontFile("IPAPGothic");
  }
  if (file.empty()) return;
  const int32_t limit = std::min(pixelHeight, MaxPixelHeight);
  TTF_Font* f = TTF_OpenFont(file.c_str(), kMinSize);
  if (!f) return;
  // The line height grows with the size: the largest size that fits, found
  // by halving (the smallest size when none fits).
  int lo = kMinSize, hi = limit;
  while (lo < hi) {
    // Rounding up is what ends the loop: with lo 4 and hi 5, rounding down would give 4 again and
    // lo would never move.
    int mid = lo + (hi - lo + 1) / 2;
    if (TTF_SetFontSize(f, mid) == 0 && TTF_FontHeight(f) <= limit)
      lo = mid;
    else
      hi = mid - 1;
  }
  // The last size tried may have been too tall, so the size found is set again.
  if (TTF_SetFontSize(f, lo) != 0) {
    TTF_CloseFont(f);
    return;
  }
  if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  impl_->font = f;
}

TTextRenderer::~TTextRenderer() {
  // The font must be closed before TTF_Quit shuts the library down. Each successful TTF_Init is
  // paired with one quit, since SDL_ttf counts them.
  if (impl_->font) TTF_CloseFont(impl_->font);
  if (impl_->ttfInit) TTF_Quit();
}

bool TTextRenderer::Ok() const { return impl_->font != nullptr; }
int32_t TTextRenderer::LineHeight() const { return impl_->font ? TTF_FontHeight(impl_->font) : 0; }

int32_t TTextRenderer::TextWidth(const std::string& text) const {
  int w = 0, h = 0;
  if (!impl_->font || text.empty() || TTF_SizeUTF8(impl_->font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

void TTextRenderer::DrawText(const TPixelTarget24& target, int32_t x, int32_t y, const std::string& text,
                             uint32_t color) const {
  if (!target.FirstRow) return;
  Cover(impl_->font, x, y, target.Width, target.Height, text, color,
        [&](int32_t tx, int32_t ty, uint32_t a, uint32_t rgb) { BlendBgr(target.At(tx, ty), a, rgb); });
}

void TTextRenderer::DrawText(TBitmap& target, int32_t x, int32_t y, const std::string& text, TColor color) const {
  if (target.Empty()) return;
  // Cover takes the colour as 0xRRGGBB, so the TColor is repacked through its accessors.
  const uint32_t rgb = uint32_t{ColorRed(color)} << 16 | uint32_t{ColorGreen(color)} << 8 | ColorBlue(color);
  const int bits = StorageBits(target.PixelFormat());
  if (bits == 24 || bits == 32) {
    // The step is 3 or 4 bytes. BlendBgr writes the first three, so the fourth byte of a 32-bit
    // pixel keeps its value.
    const size_t step = static_cast<size_t>(bits / 8);
    Cover(impl_->font, x, y, target.Width(), target.Height(), text, rgb,
          [&](int32_t tx, int32_t ty, uint32_t a, uint32_t c) {
            BlendBgr(target.ScanLine(ty) + step * static_cast<size_t>(tx), a, c);
          });
    return;
  }
  TCanvas& canvas = target.Canvas();
  Cover(impl_->font, x, y, target.Width(), target.Height(), text, rgb,
        [&](int32_t tx, int32_t ty, uint32_t a, uint32_t c) {
          // In other formats a pixel has no separate colour bytes to blend in place, so its colour
          // is read through the canvas, mixed per channel and set again.
          TColor d = canvas.PixelColor(tx, ty);
          canvas.SetPixelColor(tx, ty,
                               RGBToColor(Mix(c >> 16, ColorRed(d), a), Mix((c >> 8) & 0xFF, ColorGreen(d), a),
                                          Mix(c & 0xFF, ColorBlue(d), a)));
        });
}
