// Media data list reader on arbitrary bytes: the list file's text, cut into
// lines and parsed into items.
#include <cstddef>
#include <cstdint>

#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "runtime/RMDataList.h"
#include "runtime/RStringList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMessageBoxRecorder quiet;
  quiet.Clear();
  TRStringList lines;
  lines.LoadText(data, size);
  TRMDataList list(nullptr);
  try {
    list.LoadFromLines({lines.begin(), lines.end()});
  } catch (const EListError&) {
  }
  if (list.Count() > TRMDataList::MaxItems) __builtin_trap();
  for (int32_t i = 0; i < list.Count(); ++i) {
    TRMDataListItem* item = list.GetItem(i);
    if (item->IsMovie + item->IsPicture + item->IsSound != 1) __builtin_trap();
    if (list.IndexOf(item->Name) > i) __builtin_trap();
  }
  return 0;
}
