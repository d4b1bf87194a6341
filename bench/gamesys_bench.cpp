// Composition of the display hub against SDL's own blits of the same copies
// and against memcpy of the bytes drawn: layer 0 (800 x 600) and 20
// overlapping layers of 240 x 180, all opaque or all keyed (sprites: an
// ellipse on the key colour). Also a frame with nothing dirty.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/MessageBox.h"
#include "platform/Stream.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"

namespace {

constexpr int32_t kW = 800, kH = 600, kLayers = 20, kLW = 240, kLH = 180;

// Coordinates are doubled to stay in integers, and the ellipse test is multiplied out by both
// squared sides to avoid division. At a corner the left side reaches 3,732,480,000, past 32 bits,
// hence int64_t. The edge counts as inside: x 0, y 90 gives equality.
TColor LayerPixel(int32_t layer, int32_t x, int32_t y) {
  // A sprite: an opaque ellipse (about three quarters of the picture) on
  // the magenta key, which also fills the bottom-left pixel that gives the key.
  int64_t dx = 2 * x - kLW, dy = 2 * y - kLH;
  if (dx * dx * kLH * kLH + dy * dy * kLW * kLW > int64_t(kLW) * kLW * kLH * kLH) return RGBToColor(255, 0, 255);
  // The first component wraps past 255 (layer 19, x 239: 429 becomes 173). The third is at most 19
  // * 12 = 228, so no pixel of the ellipse can equal the magenta key.
  return RGBToColor(static_cast<uint8_t>(x + layer * 10), static_cast<uint8_t>(y), static_cast<uint8_t>(layer * 12));
}

// The remainders keep each layer wholly inside the picture: x is at most 559, and 559 + 240 = 799.
// The memcpy baseline does no clipping and relies on this.
int32_t LayerX(int32_t i) { return (i * 53) % (kW - kLW); }
int32_t LayerY(int32_t i) { return (i * 37) % (kH - kLH); }

// A negative layer selects the background gradient; otherwise w and h must be kLW and kLH, the
// size LayerPixel assumes.
void SaveBmp(const std::string& path, int32_t w, int32_t h, int32_t layer) {
  TRBitmap b;
  b.SetImageFormat(w, h, 24);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int32_t x = 0; x < w; ++x) {
      TColor c = layer < 0 ? RGBToColor(x, y, 77) : LayerPixel(layer, x, y);
      row[3 * x] = ColorBlue(c);
      row[3 * x + 1] = ColorGreen(c);
      row[3 * x + 2] = ColorRed(c);
    }
  }
  b.SaveToFile(path);
}

// The media files, made once per process.
struct TScene {
  TScene() {
    dir = std::filesystem::temp_directory_path() / ("pivana_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SaveBmp((dir / "bg.bmp").string(), kW, kH, -1);
    std::string text = "Pic,bg,bg.bmp\n";
    for (int32_t i = 0; i < kLayers; ++i) {
      SaveBmp((dir / ("l" + std::to_string(i) + ".bmp")).string(), kLW, kLH, i);
      text += "Pic,l" + std::to_string(i) + ",l" + std::to_string(i) + ".bmp\n";
    }
    std::string list = (dir / "list.txt").string();
    WriteWholeFileAtomic(list, text.data(), text.size());
    listFile = list;
  }
  ~TScene() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  std::string listFile;
};

// Built on the first call, so runs that make no THub write no files; the folder goes when the
// static is destroyed at exit.
TScene& Scene() {
  static TScene scene;
  return scene;
}

struct THub {
  explicit THub(bool keyed) {
    list.LoadFromFile(Scene().listFile);
    hub.SetScreenSize(kW, kH);
    hub.AddLayer("bg", 0, 0, 1, false);
    for (int32_t i = 0; i < kLayers; ++i) {
      hub.AddLayer("l" + std::to_string(i), LayerX(i), LayerY(i), 1, false);
      // The background took index 0, so sprite i is layer i + 1.
      hub.GetLayer(i + 1)->Transparent = keyed;
    }
    // Composes once here, outside the timed loops.
    hub.Render();
  }
  // Must stay declared before hub, which receives its address: members are built in this order and
  // destroyed in reverse.
  TRMDataList list{nullptr};
  TRGameSys hub{&list, nullptr};
};

// 1,440,000 bytes of background plus 20 * 129,600 of layers, 4,032,000 in all. Overlapped and key
// pixels count in full, so the three rates share one measure.
int64_t BytesDrawn() { return int64_t(kW) * kH * 3 + int64_t(kLayers) * kLW * kLH * 3; }

void BM_ComposeFullRedraw(benchmark::State& state) {
  THub h(state.range(0) != 0);
  for (auto _ : state) {
    // Set on each pass, so that no Render depends on how the previous one left the flag.
    h.hub.GetLayer(0)->Dirty = true;  // everything overlaps layer 0
    h.hub.Render();
    benchmark::DoNotOptimize(h.hub.BackBuffer().ScanLine(0));
  }
  state.SetBytesProcessed(state.iterations() * BytesDrawn());
  state.SetLabel(state.range(0) ? "keyed" : "opaque");
}
BENCHMARK(BM_ComposeFullRedraw)->Arg(0)->Arg(1);

// The same copies through SDL: 24-bit surfaces in the same byte order.
void BM_SdlBlitSameCopies(benchmark::State& state) {
  bool keyed = state.range(0) != 0;
  SDL_Surface* back = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 24, SDL_PIXELFORMAT_BGR24);
  SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 24, SDL_PIXELFORMAT_BGR24);
  std::vector<SDL_Surface*> layers;
  for (int32_t i = 0; i < kLayers; ++i) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kLW, kLH, 24, SDL_PIXELFORMAT_BGR24);
    for (int32_t y = 0; y < kLH; ++y)
      for (int32_t x = 0; x < kLW; ++x) {
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + 3 * x;
        TColor c = LayerPixel(i, x, y);
        p[0] = ColorBlue(c);
        p[1] = ColorGreen(c);
        p[2] = ColorRed(c);
      }
    // The key must be a pixel value in the surface's own format, hence SDL_MapRGB.
    if (keyed) SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, 255, 0, 255));
    layers.push_back(s);
  }
  for (auto _ : state) {
    SDL_BlitSurface(bg, nullptr, back, nullptr);
    for (int32_t i = 0; i < kLayers; ++i) {
      // SDL writes the clipped rectangle back into d, so each blit gets a fresh one.
      SDL_Rect d{LayerX(i), LayerY(i), kLW, kLH};
      SDL_BlitSurface(layers[i], nullptr, back, &d);
    }
    benchmark::DoNotOptimize(back->pixels);
  }
  state.SetBytesProcessed(state.iterations() * BytesDrawn());
  state.SetLabel(keyed ? "keyed" : "opaque");
  for (SDL_Surface* s : layers) SDL_FreeSurface(s);
  SDL_FreeSurface(bg);
  SDL_FreeSurface(back);
}
BENCHMARK(BM_SdlBlitSameCopies)->Arg(0)->Arg(1);

// Baseline: memcpy of the same rows from as many pictures.
void BM_MemcpySameBytes(benchmark::State& state) {
  std::vector<uint8_t> back(size_t(kW) * kH * 3), bg(back.size(), 0x33);
  std::vector<std::vector<uint8_t>> layers(kLayers, std::vector<uint8_t>(size_t(kLW) * kLH * 3, 0x55));
  for (auto _ : state) {
    std::memcpy(back.data(), bg.data(), back.size());
    // Rows are copied singly because a layer row has 720 bytes and a back buffer row 2400. Layer 1
    // at (53, 37) starts at (37 * 800 + 53) * 3 = 88,959.
    for (int32_t i = 0; i < kLayers; ++i)
      for (int32_t y = 0; y < kLH; ++y)
        std::memcpy(back.data() + (size_t(LayerY(i) + y) * kW + LayerX(i)) * 3,
                    layers[i].data() + size_t(y) * kLW * 3, size_t(kLW) * 3);
    benchmark::DoNotOptimize(back.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * BytesDrawn());
}
BENCHMARK(BM_MemcpySameBytes);

// No layer is touched after the constructor's Render, so this times the bare check. It sets no
// byte rate, as BytesDrawn would not apply.
void BM_RenderNothingDirty(benchmark::State& state) {
  THub h(true);
  for (auto _ : state) {
    h.hub.Render();
    benchmark::DoNotOptimize(h.hub.DirtyRect);
  }
}
BENCHMARK(BM_RenderNothingDirty);

}  // namespace
