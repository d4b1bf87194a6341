#include "platform/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>

struct TTextRenderer::TImpl {
  TTF_Font* font = nullptr;
  bool ttfInit = false;
};

namespace {

// The file of fontconfig's best match; Family, when not empty, must be one
// of the match's family names (fontconfig always answers something).
std::string Match(FcConfig* config, FcPattern* pattern, const std::string& family) {
  std::string file;
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  if (match) {
    bool named = family.empty();
    FcChar8* name = nullptr;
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

}  // namespace

std::string TTextRenderer::FindFontFile(const std::string& family) {
  // A configuration of our own, freed again (the shared one is never freed).
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return "";
  std::string file = Match(config, FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())), family);
  if (file.empty()) {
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

TTextRenderer::TTextRenderer(int32_t pixelHeight) : impl_(std::make_unique<TImpl>()) {
  if (TTF_Init() != 0) return;
  impl_->ttfInit = true;
  std::string file;
  if (const char* over = std::getenv("PIVANA_FONT"); over && *over) {
    file = over;
    if (file.find('/') == std::string::npos) file = FindFontFile(file);
  } else {
    file = FindFontFile("IPAPGothic");
  }
  if (file.empty()) return;
  for (int size = pixelHeight; size >= 4; --size) {
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (!f) return;
    if (TTF_FontHeight(f) <= pixelHeight || size == 4) {
      impl_->font = f;
      return;
    }
    TTF_CloseFont(f);
  }
}

TTextRenderer::~TTextRenderer() {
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
  if (!impl_->font || text.empty() || !target.FirstRow) return;
  SDL_Color fg{static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color), 255};
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(impl_->font, text.c_str(), fg);
  if (!glyphs) return;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(glyphs);
  if (!argb) return;
  SDL_LockSurface(argb);
  for (int gy = 0; gy < argb->h; ++gy) {
    int32_t ty = y + gy;
    if (ty < 0 || ty >= target.Height) continue;
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + gy * argb->pitch);
    for (int gx = 0; gx < argb->w; ++gx) {
      int32_t tx = x + gx;
      if (tx < 0 || tx >= target.Width) continue;
      uint32_t p = row[gx];
      uint32_t a = p >> 24;
      if (a == 0) continue;
      uint8_t* d = target.At(tx, ty);
      uint32_t src[3] = {p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF};  // blue, green, red
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((src[c] * a + d[c] * (255 - a) + 127) / 255);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
}
