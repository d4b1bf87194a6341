// The engine's core: dispatch, values, branches, jumps, line sequencing and
// the frame step. The commands that work on the display hub and the media
// data list live in RAdvCommands.cpp.
#include "script/RAdvSys.h"

#include <climits>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "platform/Path.h"
#include "runtime/Fields.h"
#include "runtime/RStringList.h"
#include "runtime/RBitmap.h"
#include "runtime/RGameSys.h"
#include "runtime/RMDataList.h"
#include "script/MDLLoadThread.h"

namespace {

// The views point at string literals, which live as long as the program, so the table can use them
// as keys without copying.
struct TCommandWord {
  std::string_view word;
  TRAdvSys::THandler handler;
};

// The native file to hand to the text-list reader for a Windows path in
// Folder: the ".rsd" twin when it exists (matched without regard to case),
// else the path itself.
std::string TextFilePath(const std::string& folder, const std::string& path) {
  // LoadTextFile changes the extension again, which leaves a ".rsd" path as it is, so a twin found
  // here is recognised as packed there.
  const std::string packed = NativePath(folder, ChangeFileExt(path, ".rsd"));
  if (FileExists(packed)) return packed;
  return NativePath(folder, path);
}

std::string TooLong(const TRAdvSys::TLimits& l) { return "スクリプトが長すぎます (" + std::to_string(l.MaxLines) + "行まで)"; }
std::string TooLarge(const TRAdvSys::TLimits& l) {
  // Whole megabytes are written as such, other limits in bytes: 4194304 gives 4MB, 1000 gives 1000
  // bytes.
  const bool mb = l.MaxBytes % (size_t{1} << 20) == 0;
  return "スクリプトが長すぎます (" + std::to_string(mb ? l.MaxBytes >> 20 : l.MaxBytes) + (mb ? "MBまで)" : "バイトまで)");
}

// Counts the UTF-8 bytes of the decoded lines without their breaks, not the size of the file.
size_t TextBytes(const TRStringList& list) {
  size_t bytes = 0;
  for (const std::string& line : list) bytes += line.size();
  return bytes;
}

}  // namespace

struct TRAdvSysTable {
  static const TRAdvSys::THandler* Find(std::string_view word) {
    // Built on the first lookup and then kept for every engine object.
    static const std::unordered_map<std::string_view, TRAdvSys::THandler> table = Build();
    auto it = table.find(word);
    return it == table.end() ? nullptr : &it->second;
  }

  static std::unordered_map<std::string_view, TRAdvSys::THandler> Build() {
    // In the order the words are compared; each word exactly once.
    static constexpr TCommandWord kWords[] = {
        {"画面サイズ", &TRAdvSys::DoScreenSize},
        {"ローディング終了", &TRAdvSys::DoEndLoading},
        {"ローディング開始", &TRAdvSys::DoBeginLoading},
        {"スクリプト追加", &TRAdvSys::DoAppendScript},
        {"メモリ確保", &TRAdvSys::DoLoadMemory},
        {"BGメモリ確保", &TRAdvSys::DoLoadMemoryBackground},
        {"メモリ開放", &TRAdvSys::DoFreeMemory},
        {"レイヤー追加", &TRAdvSys::DoAddLayer},
        {"レイヤー消去", &TRAdvSys::DoClearLayers},
        {"クリックマップ", &TRAdvSys::DoClickMap},
        {"クリックポイント", &TRAdvSys::DoClickPoint},
        {"クリックポイント消去", &TRAdvSys::DoClearClickPoints},
        {"音声再生", &TRAdvSys::DoPlaySound},
        {"音声停止", &TRAdvSys::DoStopSound},
        {"音量", &TRAdvSys::DoVolume},
        {"ジャンプ", &TRAdvSys::DoJump},
        {"待機", &TRAdvSys::DoWait},
        {"分岐", &TRAdvSys::DoBranch},
    };
    std::unordered_map<std::string_view, TRAdvSys::THandler> table;
    for (const auto& w : kWords)
      if (!table.emplace(w.word, w.handler).second)
        throw std::logic_error("duplicate script command word: " + std::string(w.word));
    return table;
  }
};

TRAdvSys::TRAdvSys(TRGameSys& gameSys, TRMDataList& dataList)
    : gameSys_(gameSys), dataList_(dataList), wait_(gameSys) {
  for (auto& map : clickMaps_) map = std::make_unique<TRGameImage>(&dataList_);
}

// Joins the workers before any member is destroyed.
TRAdvSys::~TRAdvSys() { StopBackgroundLoads(); }

// Replaces the script. Reading and both limit checks come before the first member changes, so
// those errors leave the old script and its position in place.
void TRAdvSys::LoadScript(const std::string& path) {
  const std::string native = TextFilePath("", path);
  TRStringList list;
  list.LoadTextFile(native);
  if (static_cast<size_t>(list.Count()) > Limits.MaxLines) throw EScriptError(TooLong(Limits));
  const size_t bytes = TextBytes(list);
  if (bytes > Limits.MaxBytes) throw EScriptError(TooLarge(Limits));
  lines_.assign(list.begin(), list.end());
  textBytes_ = bytes;
  // Taken from the resolved path, as AppendScript looks for its files in this folder.
  baseDir_ = ExtractFilePath(native);
  // Before the first line: NextLine moves from -1 to 0.
  index_ = -1;
  missingLabel_.clear();
}

void TRAdvSys::AppendScript(const std::string& fileName) {
  TRStringList list;
  list.LoadTextFile(TextFilePath(baseDir_, fileName));
  // The limits hold for the whole script, old lines and new together, and are tested before
  // anything is inserted. The current position does not move.
  if (lines_.size() + static_cast<size_t>(list.Count()) > Limits.MaxLines) throw EScriptError(TooLong(Limits));
  const size_t bytes = TextBytes(list);
  if (textBytes_ + bytes > Limits.MaxBytes) throw EScriptError(TooLarge(Limits));
  lines_.insert(lines_.end(), list.begin(), list.end());
  textBytes_ += bytes;
}

// Runs one line and answers whether the script must now wait. Command words are tried first, then
// assignments, then the OnCommand hook, so a variable named like a command word cannot be assigned
// to.
bool TRAdvSys::Execute(const std::string& line) {
  commandText_ = line;
  TFields f(line);
  if (f.Count() == 0) throw EListError(0);
  if (const THandler* h = TRAdvSysTable::Find(f[0])) return (this->*(*h))(f);
  if (f.Count() > 1 && f[1] == "<-") return Assign(f);
  if (OnCommand) OnCommand(*this);
  return false;
}

bool TRAdvSys::Assign(const TFields& f) {
  // Three fields are a plain copy: name, arrow, value. The longer form holds name, arrow, left
  // operand, operator and right operand.
  if (f.Count() == 3) {
    SetValue(f[0], GetValue(f[2]));
    return false;
  }
  const std::string& b = f[4];
  const std::string& op = f[3];
  const std::string& a = f[2];
  SetValue(f[0], Calc(a, op, b));
  return false;
}

int32_t TRAdvSys::GetValue(const std::string& text) {
  // -65535 is no number: it reaches the hook as a name.
  if (auto n = ParseNumber(text); n && *n != -65535) return *n;
  // Stays -1 when there is no hook or the hook leaves it alone.
  int32_t value = -1;
  if (OnGetValue) OnGetValue(text, value);
  return value;
}

void TRAdvSys::SetValue(const std::string& name, int32_t value) {
  if (OnSetValue) OnSetValue(name, value);
}

int32_t TRAdvSys::Calc(const std::string& a, const std::string& op, const std::string& b) {
  const int32_t x = GetValue(a);
  const int32_t y = GetValue(b);
  // Unsigned arithmetic makes overflow wrap instead of being undefined: 2147483647 + 1 gives
  // -2147483648.
  const auto ux = static_cast<uint32_t>(x);
  const auto uy = static_cast<uint32_t>(y);
  if (op == "+") return static_cast<int32_t>(ux + uy);
  if (op == "-") return static_cast<int32_t>(ux - uy);
  if (op == "*") return static_cast<int32_t>(ux * uy);
  const bool div = op == "div" || op == "/";
  const bool mod = op == "mod" || op == "%";
  if (!div && !mod) return -1;
  // The two divisions the processor refuses.
  if (y == 0) return -1;
  if (x == INT32_MIN && y == -1) return div ? -1 : 0;
  // Truncates toward zero, so -7 div 2 is -3 and -7 mod 2 is -1.
  return div ? x / y : x % y;
}

bool TRAdvSys::DoBranch(const TFields& f) {
  // Both operands are fetched before the operator is looked at, so the value hook may be called
  // for each. An unknown operator counts as false.
  const int32_t a = GetValue(f[1]);
  const int32_t b = GetValue(f[3]);
  const std::string& op = f[2];
  bool result = false;
  if (op == "=")
    result = a == b;
  else if (op == ">")
    result = a > b;
  else if (op == "<")
    result = a < b;
  else if (op == ">=")
    result = a >= b;
  else if (op == "<=")
    result = a <= b;
  else if (op == "!=")
    result = a != b;
  // The chosen field runs as a line of its own, and its answer is passed on, so a wait inside a
  // branch stops Run as well.
  if (result) return Execute(f[4]);
  if (f.Count() >= 6) return Execute(f[5]);
  return false;
}

bool TRAdvSys::DoJump(const TFields& f) {
  // Only the flag: a cut colour fade keeps its flags until the next wait.
  wait_.Active = false;
  JumpTo(f[1], f.Get(2));
  return false;
}

void TRAdvSys::LabelNotFound(const std::string& label) {
  missingLabel_ = label;
  // One-based, and taken while index_ still stands on the line that jumped, so the message names
  // that line and not the target.
  missingLabelLine_ = index_ + 1;
  if (OnLog) OnLog(MissingLabelText());
}

std::string TRAdvSys::MissingLabelText() const {
  return "ラベル " + missingLabel_ + " が見つかりません (" + std::to_string(missingLabelLine_) + "行目)";
}

// Moves index_ onto the line equal to the label; NextLine then steps past it. With an arrow the
// search starts beside the current line and wraps round; without one it runs from the top and the
// first match wins.
void TRAdvSys::JumpTo(const std::string& label, const std::string& direction) {
  const auto n = static_cast<int32_t>(lines_.size());
  const bool down = direction == "↓";
  const bool up = direction == "↑";
  if (down || up) {
    if (n == 0) return;
    const bool valid = index_ >= 0 && index_ < n;
    // From a valid Index every other line is compared; from none, all.
    int32_t i = valid ? index_ : (down ? n - 1 : 0);
    const int32_t count = valid ? n - 1 : n;
    for (int32_t k = 0; k < count; ++k) {
      ++runWork_;
      i = down ? (i + 1 == n ? 0 : i + 1) : (i == 0 ? n - 1 : i - 1);
      if (lines_[static_cast<size_t>(i)] == label) {
        index_ = i;
        return;
      }
    }
    // A failed arrow search leaves index_ alone, so the script goes on after the jump line.
    LabelNotFound(label);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    ++runWork_;
    if (lines_[static_cast<size_t>(i)] == label) {
      index_ = i;
      return;
    }
  }
  // Reported before index_ is reset, since the message needs the line of the jump.
  LabelNotFound(label);
  index_ = 0;
}

// Advances to the next line that is not blank and does not start with # or @, going back to the
// top after the end. It looks at no more than n lines, so a script with nothing to run, or an
// empty one, ends in the error.
void TRAdvSys::NextLine() {
  const size_t n = lines_.size();
  for (size_t k = 0; k < n; ++k) {
    ++runWork_;
    const auto next = static_cast<size_t>(index_) + 1;
    index_ = index_ < 0 || next >= n ? 0 : static_cast<int32_t>(next);
    const std::string& line = lines_[static_cast<size_t>(index_)];
    if (!line.empty() && line[0] != '#' && line[0] != '@') return;
  }
  throw EScriptError("スクリプトに実行できる行がありません");
}

void TRAdvSys::Run() {
  // The budget counts lines looked at by NextLine and JumpTo, not commands run, and grows with the
  // script. It is tested between lines, so a label search is not cut short.
  const size_t budget = std::max(Limits.RunMinimum, Limits.RunPasses * lines_.size());
  runWork_ = 0;
  for (;;) {
    if (runWork_ >= budget) {
      std::string message = "スクリプトが待機せずに回り続けています (" + std::to_string(index_ + 1) + "行目)";
      if (!missingLabel_.empty()) message += "。" + MissingLabelText();
      throw EScriptError(message);
    }
    NextLine();
    // A copy: the line may append to the script while it runs.
    const std::string line = lines_[static_cast<size_t>(index_)];
    if (Execute(line)) {
      // Once the script waits, an earlier missing label no longer explains a later endless loop.
      missingLabel_.clear();
      return;
    }
  }
}

// One frame of the engine, in a fixed order. Finished loads come first because they can end the
// wait, which lets the script go on in this same frame.
void TRAdvSys::Update() {
  HandBackLoads();
  if (wait_.Active) wait_.Tick();
  // Tested again rather than with else, because Tick may just have ended the wait.
  if (!wait_.Active)
    Run();
  else if (wait_.HasFade())
    if (TRGameImage* background = gameSys_.GetLayer(0)) background->Dirty = true;
  gameSys_.Render();
  // Drawn after Render so that the fade lies over the finished picture.
  wait_.DrawFade();
}
