// Media data list on arbitrary bytes: the list file's text, cut into lines
// and parsed into items; then every item is requested at once and through a
// load job (expanded or not) over a small folder of media files, and the
// memory is released to a budget taken from the input.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "platform/Stream.h"
#include "platform/ZStream.h"
#include "runtime/RBitmap.h"
#include "runtime/RMDataList.h"
#include "runtime/RStringList.h"
#include "../tests/runtime/rix_builder.h"

namespace {

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteWholeFileAtomic(path, bytes.data(), bytes.size());
}

void Put(std::vector<uint8_t>& v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

std::vector<uint8_t> Bmp(int32_t w, int32_t h) {
  TRBitmap bmp;
  bmp.SetImageFormat(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bmp.Canvas().SetPixelColor(x, y, static_cast<TColor>(x * 0x10203 + y));
  TMemoryStream out;
  bmp.SaveToStream(out);
  return out.Bytes();
}

// Eight-bit mono PCM after the raw header of a ".rwd", or in a RIFF file.
std::vector<uint8_t> Wave(bool riff) {
  std::vector<uint8_t> v;
  if (riff) {
    v = {'R', 'I', 'F', 'F'};
    Put(v, 36 + 32, 4);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(v, 16, 4);
  }
  for (uint32_t x : {1u, 1u}) Put(v, x, 2);
  for (uint32_t x : {8000u, 8000u}) Put(v, x, 4);
  for (uint32_t x : {1u, 8u}) Put(v, x, 2);
  if (riff) v.insert(v.end(), {'d', 'a', 't', 'a'});
  Put(v, 32, 4);
  v.insert(v.end(), 32, 0x80);
  return v;
}

// The media folder, made once per process and removed at its end. Items are
// found by short names: a picture as ".bmp" only, one as ".rid" only, one as
// both (the ".rid" wins), a damaged ".rid", raw and RIFF waves, a movie and
// a damaged movie.
struct TMediaFolder {
  std::string dir;
  TMediaFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz-datalist-XXXXXX").string();
    dir = std::string(mkdtemp(tmpl.data())) + "/";
    const std::vector<uint8_t> small = Bmp(8, 6), other = Bmp(5, 3);
    Write(dir + "a.bmp", small);
    Write(dir + "b.rid", ZCompress(small.data(), small.size()));
    Write(dir + "c.bmp", small);
    Write(dir + "c.rid", ZCompress(other.data(), other.size()));
    Write(dir + "d.rid", {0x78, 0x9c, 1, 2, 3});
    Write(dir + "s.rwd", Wave(false));
    Write(dir + "w.wav", Wave(true));
    Write(dir + "t.rwd", {1, 0, 2, 0});
    using namespace rixtest;
    Write(dir + "m.rix", Build(16, 8, 10, {{Fill({1, 2, 3}), Copy(0)}, {Copy(0), Fill({9, 8, 7})}}));
    std::vector<uint8_t> bad = Build(16, 8, 10, {{Fill({1, 2, 3}), Copy(0)}});
    bad.resize(bad.size() - 4);
    Write(dir + "n.rix", bad);
  }
  ~TMediaFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

int64_t LoadedBytes(const TRMDataList& list) {
  int64_t total = 0;
  for (int32_t i = 0; i < list.Count(); ++i) total += list.GetItem(i)->Size;
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMessageBoxRecorder quiet;
  static const TMediaFolder folder;
  quiet.Clear();
  const std::string listPath = folder.dir + "list.txt";
  WriteWholeFileAtomic(listPath, data, size);
  TRMDataList list(nullptr);
  try {
    list.LoadFromFile(listPath);
  } catch (const EListError&) {
  } catch (const ETextCodePageError&) {
    return 0;  // a list saved as UTF-8 is refused whole
  }
  if (list.Count() > TRMDataList::MaxItems) __builtin_trap();
  for (int32_t i = 0; i < list.Count(); ++i) {
    TRMDataListItem* item = list.GetItem(i);
    if (item->IsMovie + item->IsPicture + item->IsSound != 1) __builtin_trap();
    if (list.IndexOf(item->Name) > i) __builtin_trap();
  }

  // The first 64 items, each requested at once or through a job, expanded
  // or not, as the bits of the first bytes say.
  const int32_t count = std::min<int32_t>(list.Count(), 64);
  for (int32_t i = 0; i < count; ++i) {
    TRMDataListItem* item = list.GetItem(i);
    const uint8_t how = size ? data[static_cast<size_t>(i) % size] : 0;
    try {
      if (how & 1) {
        item->Load();
        if (how & 2) item->ExpandMovie();
      } else if (auto job = list.PrepareLoad(item->Name, (how & 2) != 0)) {
        list.FinishLoad(*job);
      }
    } catch (const Exception&) {
    }
    if (item->Size < 0 || (item->Loaded && item->Age < 0)) __builtin_trap();
    if (item->IsPicture && item->Loaded && !item->Picture) __builtin_trap();
    if (item->IsMovie && item->Loaded && !item->Movie) __builtin_trap();
    if (how & 4) item->Unload();
  }
  const uint32_t budget = size ? uint32_t{data[size - 1]} * 64 : 0;
  list.ReleaseMemory(budget);
  bool anyLoaded = false;
  for (int32_t i = 0; i < list.Count(); ++i) anyLoaded |= list.GetItem(i)->Age >= 0;
  if (anyLoaded && LoadedBytes(list) > budget) __builtin_trap();
  return 0;
}
