// The scene script engine. It runs the script line by line until a line
// blocks (a wait), and every frame its Update advances the wait or runs
// further lines, then has the display hub compose the frame. It keeps no
// variables: names are resolved and assignments stored through OnGetValue
// and OnSetValue, and every line that is no command of the engine goes to
// OnCommand, which reads the whole line from CommandText().
//
// Lines are UTF-8 (decoded from CP932 when the script is read).
// Main thread only, except the background loads: each worker builds its
// item's data apart from the media data list, and Update, at its start,
// hands every finished one back to the list and the script.
// The engine refers to the display hub and the media data list (not owned).
// At shutdown StopBackgroundLoads() (or the destructor) waits for running
// workers; they never touch the list, so it may already be gone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "script/RAdvClickPoint.h"
#include "script/RAdvWait.h"

class TFields;
class TRBitmap;
class TRGameImage;
class TRGameSys;
class TRMDataList;
class TRMDataListItem;
class TRAdvSys;
class TMDLLoadThread;

// A script that runs without ever blocking, or holds no line to run.
class EScriptError : public Exception {
 public:
  using Exception::Exception;
};

using TNotifyEvent = std::function<void(TRAdvSys& sender)>;
using TRAdvLogEvent = std::function<void(const std::string& line)>;
// A name and the value it stands for; the hook may read and change it.
using TRAdvValueEvent = std::function<void(const std::string& name, int32_t& value)>;

class TRAdvSys {
 public:
  static constexpr int kClickPointCount = 128;
  static constexpr int kHandPointCursor = -21;

  // How far a script may go. Its length, appended files included, in lines
  // and in bytes of text (long lines would otherwise let it reach gigabytes
  // within the line limit, read again by every append). How far one Run may
  // go without blocking, in lines stepped over or searched by jumps: enough
  // passes over the script for counting loops, while a script without a
  // reachable wait stops within a fraction of a second.
  struct TLimits {
    size_t MaxLines = size_t{1} << 18;
    size_t MaxBytes = size_t{16} << 20;
    size_t RunPasses = 16;
    size_t RunMinimum = 8192;
  };
  TLimits Limits;

  TRAdvSys(TRGameSys& gameSys, TRMDataList& dataList);
  ~TRAdvSys();
  TRAdvSys(const TRAdvSys&) = delete;
  TRAdvSys& operator=(const TRAdvSys&) = delete;

  // Reads the script (its ".rsd" twin when present); Path is native or a
  // Windows path. BaseDir becomes the script's folder, Index -1. Raises the
  // text-list reader's errors; the old lines stay then.
  void LoadScript(const std::string& path);
  // Appends BaseDir + FileName (a Windows path) to the lines.
  void AppendScript(const std::string& fileName);

  // Runs lines until one blocks. Raises the error of a failing line (Index
  // stays on it), and EScriptError when the script holds no line to run or
  // goes many passes over the script without blocking.
  void Run();
  // Runs one line (a script line or a sub-line); true when it blocks.
  bool Execute(const std::string& line);
  // Moves Index to the next line that is not empty, a comment or a label.
  void NextLine();
  // Moves Index to the label line Label: "↓" searches forward from the line
  // after Index, "↑" backward from the line before it, anything else from
  // line 0; the search wraps around. A label not found is logged, and named
  // by the error of a Run that then never blocks.
  void JumpTo(const std::string& label, const std::string& direction);

  // A number, or the hooks' value of a name (-1 when none answers).
  int32_t GetValue(const std::string& text);
  void SetValue(const std::string& name, int32_t value);
  // "+", "-", "*" wrap; "div" "/" truncate, "mod" "%" take the dividend's
  // sign; a division by zero or of the smallest integer by -1 gives -1;
  // any other operator -1.
  int32_t Calc(const std::string& a, const std::string& op, const std::string& b);

  // One frame: background hand-backs, the wait's tick or Run, the
  // composition, the colour fade. Errors of a line leave it unfinished.
  void Update();

  // Mouse, in window pixels. MouseMove answers kHandPointCursor over a click
  // point, else 0. Click runs the point's line at once, or skips the wait.
  int32_t MouseMove(int32_t x, int32_t y);
  void Click(int32_t x, int32_t y);
  void MouseUp() {}
  // Index of the click point under a window position, -1 for none.
  int32_t HitTest(int32_t x, int32_t y);

  // Loading bar on the picture of the top layer's item.
  void BeginLoading(int32_t steps);
  void EndLoading();
  // Hand-back of a background load: ends the wait, advances the bar.
  void StepLoading();
  // Finishes every running background load without handing back (shutdown).
  void StopBackgroundLoads();
  // Number of background loads not handed back yet.
  size_t PendingLoads() const;

  const std::string& CommandText() const { return commandText_; }
  const std::string& BaseDir() const { return baseDir_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  int32_t Index() const { return index_; }
  TRAdvWait& Wait() { return wait_; }
  const TRAdvWait& Wait() const { return wait_; }
  const TRAdvClickPoint& ClickPoint(int i) const { return clickPoints_.at(static_cast<size_t>(i)); }
  // Map 0 the normal, 1 the fixed click map.
  TRGameImage& ClickMap(int i) { return *clickMaps_.at(static_cast<size_t>(i)); }
  TRGameSys& GameSys() { return gameSys_; }
  TRMDataList& DataList() { return dataList_; }

  int32_t LoadingTotal() const { return loadingTotal_; }
  int32_t LoadingDone() const { return loadingDone_; }
  bool LoadingRuns() const { return loadingCopy_ != nullptr; }

  TNotifyEvent OnCommand;
  TRAdvValueEvent OnGetValue;
  TRAdvValueEvent OnSetValue;
  // Debugging lines (a label not found).
  TRAdvLogEvent OnLog;

  // A command word's handler; answers whether the line blocks.
  using THandler = bool (TRAdvSys::*)(const TFields&);

 private:
  friend class TMDLLoadThread;
  friend struct TRAdvSysTable;

  bool DoScreenSize(const TFields& f);
  bool DoEndLoading(const TFields& f);
  bool DoBeginLoading(const TFields& f);
  bool DoAppendScript(const TFields& f);
  bool DoLoadMemory(const TFields& f);
  bool DoLoadMemoryBackground(const TFields& f);
  bool DoFreeMemory(const TFields& f);
  bool DoAddLayer(const TFields& f);
  bool DoClearLayers(const TFields& f);
  bool DoClickMap(const TFields& f);
  bool DoClickPoint(const TFields& f);
  bool DoClearClickPoints(const TFields& f);
  bool DoPlaySound(const TFields& f);
  bool DoStopSound(const TFields& f);
  bool DoVolume(const TFields& f);
  bool DoJump(const TFields& f);
  bool DoWait(const TFields& f);
  bool DoBranch(const TFields& f);

  bool Assign(const TFields& f);
  void LabelNotFound(const std::string& label);
  std::string MissingLabelText() const;
  bool ClickMapInUse(int map);
  uint32_t ClickMapColor(int map, int32_t x, int32_t y);
  void HandBackLoads();

  TRGameSys& gameSys_;
  TRMDataList& dataList_;
  std::string baseDir_;
  std::vector<std::string> lines_;
  size_t textBytes_ = 0;  // of lines_
  std::string commandText_;
  int32_t index_ = 0;
  size_t runWork_ = 0;  // lines stepped or searched in this Run
  // The last label a jump did not find since a line last blocked, and the
  // line (1-based) that asked for it; empty when none.
  std::string missingLabel_;
  int32_t missingLabelLine_ = 0;
  TRAdvWait wait_;
  std::array<std::unique_ptr<TRGameImage>, 2> clickMaps_;
  std::array<TRAdvClickPoint, kClickPointCount> clickPoints_;

  // The bar picture belongs to its item, which the script may unload.
  TRBitmap* LiveLoadingBar() const;
  TRMDataListItem* loadingItem_ = nullptr;
  TRBitmap* loadingBar_ = nullptr;
  std::unique_ptr<TRBitmap> loadingCopy_;
  int32_t loadingTotal_ = 0;
  int32_t loadingDone_ = 0;

  std::vector<std::unique_ptr<TMDLLoadThread>> loads_;
};
