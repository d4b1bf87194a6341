// The media data list: the catalogue of every picture, sound and movie of the
// game, loaded on request, aged by every request and released to a memory
// budget.
//
// The list file has one entry a line: kind ("動画"/"Mov", "画像"/"Pic",
// "音声"/"Wav"), name, and a Windows path relative to the list's folder.
// Pictures are read from that path with ".bmp", then ".rid" (a zlib-packed
// BMP) replacing it; sounds from ".rwd" (raw PCM) or else ".wav"; movies from
// the path as written.
//
// Ownership: the list owns its items; an item owns its loaded picture, movie
// and sound buffer. Layers, channels and the game's subsystems only refer to
// them (and draw into the pictures in place); an Unload frees them, and what
// still refers to them must look at Loaded again before use.
//
// Threads: the list and its items belong to the main thread. The one
// exception is a background load, made in three steps:
//   1. PrepareLoad (main thread) answers a TRMDataLoadJob holding copies of
//      what the load needs (kind, native paths, expand flag). It touches no
//      age: an unlisted name or a loaded item answers no job.
//   2. TRMDataLoadJob::Run (the worker) reads the files and builds the
//      picture or movie (and expands it) inside the job. It never touches
//      the list, its items or the sound component, so the main thread goes
//      on composing, playing sounds and making other requests meanwhile, and
//      the list may even be destroyed while a job runs.
//   3. FinishLoad (main thread, the hand-back) makes the item's load request
//      there: the aging, then the job's data installed into the item (the
//      sound buffer is made here, as the sound component is main-thread
//      only). An item that was loaded meanwhile keeps what it has; an item
//      that is gone drops the data. A reader error caught by Run is raised
//      here, after installing what was made, as a direct Load would.
// No lock is needed: no object is shared between the threads while Run
// works. The synchronous Load runs the same three steps at once.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TRBitmap;
class TRIXMovie;
class TKesra;
class TKesraWaveData;
class TRMDataList;

enum TRMDataKind : int32_t { mdkMovie = 1, mdkPicture = 2, mdkSound = 4 };

// One media item. Its fields are public for reading, as the rest of the game
// draws into Picture and advances Movie in place; only the list and the
// item's own operations change them.
class TRMDataListItem {
 public:
  explicit TRMDataListItem(TRMDataList* owner);
  ~TRMDataListItem();  // Unload
  TRMDataListItem(const TRMDataListItem&) = delete;
  TRMDataListItem& operator=(const TRMDataListItem&) = delete;

  // Unload, then the name, file and kind (a kind other than 1, 2 or 4 sets
  // none).
  void Setup(const std::string& name, const std::string& file, int32_t kind);
  // A load request: Age 0, OnLoad (the list's aging), then, when not loaded
  // and Name and File are set, the data by kind. A reader's error reaches the
  // caller; a picture or movie then counts as loaded with Size 0 (later
  // requests do not retry), a sound stays unloaded.
  void Load();
  // Size 0, Age -1, data freed, not loaded.
  void Unload();
  // A loaded movie becomes one picture per frame; Size follows. Other items:
  // nothing.
  void ExpandMovie();
  void IncAge();  // Age + 1 when loaded

  TRMDataList* Owner;
  int64_t Size = 0;  // bytes the loaded data counts as
  bool Loaded = false;
  std::unique_ptr<TRIXMovie> Movie;
  std::unique_ptr<TRBitmap> Picture;
  std::unique_ptr<TKesraWaveData> Wave;  // none for a sound whose files are missing
  std::string Name;
  std::string File;  // Windows path relative to the list's folder
  bool IsMovie = false;
  bool IsPicture = false;
  bool IsSound = false;
  int32_t Age = -1;  // requests since this item was last requested; -1 unloaded
  std::function<void()> OnLoad;

 private:
  friend class TRMDataList;
  uint64_t serial_ = 0;  // tells a job whether this is still the item it was made for
};

// A background load of one item (see the top of this file). Made by
// TRMDataList::PrepareLoad; Run on any one thread; handed to FinishLoad on
// the main thread.
class TRMDataLoadJob {
 public:
  ~TRMDataLoadJob();
  TRMDataLoadJob(const TRMDataLoadJob&) = delete;
  TRMDataLoadJob& operator=(const TRMDataLoadJob&) = delete;

  // Reads the files and builds the data; never raises (an error is kept for
  // FinishLoad). Runs once; later calls do nothing.
  void Run();
  const std::string& ItemName() const { return name_; }

 private:
  friend class TRMDataList;
  friend class TRMDataListItem;
  TRMDataLoadJob();

  // What the load needs, copied on the main thread.
  const TRMDataListItem* item_ = nullptr;  // identity only; Run never reads it
  uint64_t serial_ = 0;
  std::string name_;
  int32_t kind_ = 0;
  std::string baseDir_;
  std::string file_;
  bool expand_ = false;

  // What Run made.
  bool ran_ = false;
  std::unique_ptr<TRIXMovie> movie_;
  std::unique_ptr<TRBitmap> picture_;
  bool pictureMissing_ = false;  // the "????" box is due
  std::string bmpPath_;
  // A sound: raw PCM from ".rwd", or the ".wav" path to read at install.
  bool hasPcm_ = false;
  uint32_t rate_ = 0;
  uint32_t bits_ = 0;
  bool stereo_ = false;
  std::vector<uint8_t> pcm_;
  std::string wavPath_;
  int64_t size_ = 0;
  std::exception_ptr error_;
};

class TRMDataList {
 public:
  static constexpr int32_t MaxItems = 4096;

  // Sound: the sound component every sound buffer is made with; may be null
  // (no sound buffers are made then). Not owned.
  explicit TRMDataList(TKesra* sound);
  ~TRMDataList();  // Clear
  TRMDataList(const TRMDataList&) = delete;
  TRMDataList& operator=(const TRMDataList&) = delete;

  // Frees every item; Count 0.
  void Clear();
  // BaseDir := the folder of Path (a native path, its ".rsd" twin preferred);
  // the file's items are appended. A missing file raises EFOpenError; a line
  // of a known kind with fewer than three fields raises EListError(2), the
  // items before it staying.
  void LoadFromFile(const std::string& path);
  // The list file's lines (UTF-8), parsed and appended as LoadFromFile does.
  // Items past MaxItems are dropped, with one message box.
  void LoadFromLines(const std::vector<std::string>& lines);
  // Appends an item and sets it up; answers false (nothing added) when the
  // list is full.
  bool AddItem(const std::string& name, const std::string& file, int32_t kind);
  // First item named exactly Name, or -1.
  int32_t IndexOf(const std::string& name) const;
  // The item at Index; outside 0 .. Count - 1 a "DOZ" message box
  // ("-1=Index<0", "Max<Index=12") and null.
  TRMDataListItem* GetItem(int32_t index) const;
  // Quietly (no box), for what shows items that may be gone: the item at
  // Index when it is listed and loaded, else null; and its picture when it
  // is a picture with pixels, else null.
  TRMDataListItem* LoadedItem(int32_t index) const;
  TRBitmap* LoadedPicture(int32_t index) const;
  // Age + 1 for every loaded item.
  void AgeItems();
  // Unloads the oldest items (the first among equals) until the sum of the
  // low 32 bits of every Size fits Budget.
  void ReleaseMemory(uint32_t budget);

  // Background load (see the top of this file). PrepareLoad answers null for
  // an unlisted name or an item already loaded (hand back at once: nothing
  // to do). Expand: expand a movie after loading it.
  std::unique_ptr<TRMDataLoadJob> PrepareLoad(const std::string& name, bool expand);
  // The hand-back: load request with the job's data (Run is done first when
  // it has not run). Raises the reader's error that Run kept.
  void FinishLoad(TRMDataLoadJob& job);

  int32_t Count() const { return count_; }
  const std::string& BaseDir() const { return baseDir_; }
  TKesra* Sound() const { return sound_; }

 private:
  friend class TRMDataListItem;
  std::unique_ptr<TRMDataLoadJob> MakeJob(TRMDataListItem& item, bool expand);
  static void Install(TRMDataListItem& item, TRMDataLoadJob& job);

  TKesra* sound_;
  std::array<std::unique_ptr<TRMDataListItem>, MaxItems> items_;
  int32_t count_ = 0;
  std::string baseDir_;
  uint64_t nextSerial_ = 1;
};
