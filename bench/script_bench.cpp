// The script step: lines per second for assignments, branches and jumps
// (beside splitting the same lines into fields), and one frame with an
// 800 x 600 colour fade (beside BlendFillRect alone).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/Encoding.h"
#include "runtime/Fields.h"
#include "runtime/RBitmap.h"
#include "runtime/RBlend.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "script/RAdvSys.h"

namespace {

constexpr const char* kLoopScript =
    "Reg0 <- 0\n"
    "@top\n"
    "Reg0 <- Reg0 + 1\n"
    "Reg1,<-,Reg0,mod,7\n"
    "分岐 Reg1 = 3 \"Reg2 <- 1\" \"Reg2 <- 0\"\n"
    "分岐 Reg0 < 500 \"ジャンプ @top ↑\"\n"
    "待機 -1\n";
// Lines executed by one Run, sub-lines included: the first, 500 rounds of
// four lines, a sub-line in each round and a jump in all but the last, the
// wait.
constexpr int64_t kLinesPerRun = 1 + 500 * 4 + 500 + 499 + 1;

struct TBenchFolder {
  std::string dir;
  TBenchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "script-bench-XXXXXX").string();
    dir = std::string(mkdtemp(tmpl.data())) + "/";
    std::ofstream(dir + "script.txt", std::ios::binary) << Utf8ToCp932(kLoopScript);
    std::ofstream(dir + "list.txt", std::ios::binary) << "Pic,bg,bg.bmp\n";
    TRBitmap bg;
    bg.SetImageFormat(800, 600, 24);
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 800; ++x) bg.Canvas().SetPixelColor(x, y, RGBToColor(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 128));
    bg.SaveToFile(dir + "bg.bmp");
  }
  ~TBenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const TBenchFolder& Folder() {
  static TBenchFolder folder;
  return folder;
}

// Registers kept by name, as the application keeps them.
void AttachRegisters(TRAdvSys& adv, std::map<std::string, int32_t>& regs) {
  adv.OnGetValue = [&regs](const std::string& name, int32_t& v) {
    if (auto it = regs.find(name); it != regs.end()) v = it->second;
  };
  adv.OnSetValue = [&regs](const std::string& name, int32_t& v) { regs[name] = v; };
}

void BM_ScriptLines(benchmark::State& state) {
  TRMDataList list(nullptr);
  TRGameSys hub(&list, nullptr);
  TRAdvSys adv(hub, list);
  std::map<std::string, int32_t> regs{{"Reg0", 0}, {"Reg1", 0}, {"Reg2", 0}};
  AttachRegisters(adv, regs);
  adv.LoadScript(Folder().dir + "script.txt");
  for (auto _ : state) {
    adv.Wait().Active = false;
    adv.Run();
  }
  if (regs["Reg0"] != 500) state.SkipWithError("the loop did not run to its end");
  state.SetItemsProcessed(state.iterations() * kLinesPerRun);
}
BENCHMARK(BM_ScriptLines);

// Baseline: splitting the same lines, in the same order, into fields.
void BM_ScriptLinesSplitOnly(benchmark::State& state) {
  const std::vector<std::string> round = {"Reg0 <- Reg0 + 1", "Reg1,<-,Reg0,mod,7",
                                          "分岐 Reg1 = 3 \"Reg2 <- 1\" \"Reg2 <- 0\"", "Reg2 <- 0",
                                          "分岐 Reg0 < 500 \"ジャンプ @top ↑\"", "ジャンプ @top ↑"};
  TFields f;
  for (auto _ : state) {
    f.Split("Reg0 <- 0");
    for (int i = 0; i < 500; ++i)
      for (const std::string& line : round) {
        f.Split(line);
        benchmark::DoNotOptimize(f.Count());
      }
    f.Split("待機 -1");
    benchmark::DoNotOptimize(f.Count());
  }
  state.SetItemsProcessed(state.iterations() * kLinesPerRun);
}
BENCHMARK(BM_ScriptLinesSplitOnly);

// One frame of an 800 x 600 fade: the tick, layer 0 redrawn, the overlay.
void BM_UpdateWithFade(benchmark::State& state) {
  TRMDataList list(nullptr);
  list.LoadFromFile(Folder().dir + "list.txt");
  TRGameSys hub(&list, nullptr);
  TRAdvSys adv(hub, list);
  hub.SetScreenSize(800, 600);
  hub.AddLayer("bg", 0, 0, 1, false);
  adv.Execute("待機 2000000 クリック無効 \"\" フェードアウト 0 0 0");
  for (auto _ : state) {
    adv.Wait().Elapsed = 1000000;  // alpha 128 in every frame
    adv.Update();
  }
  if (!adv.Wait().Active) state.SkipWithError("the fade ended");
  state.SetBytesProcessed(state.iterations() * 800 * 600 * 3);
}
BENCHMARK(BM_UpdateWithFade);

// Baseline: the overlay alone.
void BM_BlendFillRectOnly(benchmark::State& state) {
  TRBitmap back;
  back.SetImageFormat(800, 600, 24);
  for (auto _ : state) {
    BlendFillRect(back.Info, 0, 0, 800, 600, 0, 0, 0, 128);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 800 * 600 * 3);
}
BENCHMARK(BM_BlendFillRectOnly);

}  // namespace
