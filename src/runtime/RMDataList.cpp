/*
 * Keeps a list of named movies, pictures and sounds and loads or frees the data behind them. A
 * load has two halves: Run reads the files into the job's own members and keeps any error, and
 * Install moves the result into the item, makes the sound buffer and throws that error. Load does
 * both at once, while PrepareLoad and FinishLoad leave room for Run in between. Loads also drive
 * ageing through OnLoad, and ReleaseMemory unloads the oldest items until the sizes fit a budget.
 */
#include "runtime/RMDataList.h"

#include <algorithm>

#include "devices/sound/KesraWave.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "runtime/Fields.h"
#include "runtime/RBitmap.h"
#include "runtime/RIXMovie.h"
#include "runtime/RMediaFiles.h"
#include "runtime/RStringList.h"

namespace {

int32_t KindOfWord(const std::string& word) {
  if (word == "動画" || word == "Mov") return mdkMovie;
  if (word == "画像" || word == "Pic") return mdkPicture;
  if (word == "音声" || word == "Wav") return mdkSound;
  return 0;
}

// This is a pixel count at the unrounded size; callers multiply by 3 for each 24-bit picture. A
// 640 x 480 movie gives 307200, and its two streaming pictures count as 307200 * 6 = 1843200
// bytes.
int64_t MovieFrameBytes(const TRIXMovie& movie) {
  return static_cast<int64_t>(movie.Width) * movie.Height;
}

}  // namespace

// ---------------------------------------------------------------- item

TRMDataListItem::TRMDataListItem(TRMDataList* owner) : Owner(owner) {}

TRMDataListItem::~TRMDataListItem() { Unload(); }

void TRMDataListItem::Setup(const std::string& name, const std::string& file, int32_t kind) {
  Unload();
  Name = name;
  File = file;
  IsMovie = kind == mdkMovie;
  IsPicture = kind == mdkPicture;
  IsSound = kind == mdkSound;
}

void TRMDataListItem::Load() {
  // A call counts as a use even when the data is there already. The age goes to 0 and the list's
  // OnLoad then ages every loaded item, so an item loaded before ends at 1 and one loaded now at
  // 0.
  Age = 0;
  if (OnLoad) OnLoad();
  if (Loaded || Name.empty() || File.empty()) return;
  if (!IsMovie && !IsPicture && !IsSound) return;
  // The same steps as a background load, run at once.
  TRMDataLoadJob job;
  job.item_ = this;
  job.serial_ = serial_;
  job.name_ = Name;
  job.kind_ = IsMovie ? mdkMovie : IsPicture ? mdkPicture : mdkSound;
  job.baseDir_ = Owner ? Owner->BaseDir() : std::string();
  job.file_ = File;
  job.Run();
  TRMDataList::Install(*this, job);
}

void TRMDataListItem::Unload() {
  Size = 0;
  // -1 takes the item out of ReleaseMemory's choice.
  Age = -1;
  Movie.reset();
  Picture.reset();
  Wave.reset();
  Loaded = false;
}

void TRMDataListItem::ExpandMovie() {
  if (!IsMovie || !Loaded || !Movie) return;
  Movie->Expand();
  Size = MovieFrameBytes(*Movie) * Movie->FrameCount * 3;
}

void TRMDataListItem::IncAge() {
  if (Loaded) ++Age;
}

// ---------------------------------------------------------------- job

TRMDataLoadJob::TRMDataLoadJob() = default;
TRMDataLoadJob::~TRMDataLoadJob() = default;

void TRMDataLoadJob::Run() {
  // FinishLoad calls Run whether or not it ran before; a second call must not read the files
  // again.
  if (ran_) return;
  ran_ = true;
  try {
    if (kind_ == mdkMovie) {
      // The movie exists before it is read, so a damaged file still leaves
      // the item with a (cleared, frameless) movie.
      movie_ = std::make_unique<TRIXMovie>();
      try {
        const std::string path = NativePath(baseDir_, file_);
        NameFileInErrors(path, [&] { movie_->LoadFromFile(path); });
      } catch (...) {
        movie_->Clear();
        throw;
      }
      size_ = movie_->File->GetDataSize() + MovieFrameBytes(*movie_) * 6;
      if (expand_ && !movie_->Expanded) {
        movie_->Expand();
        size_ = MovieFrameBytes(*movie_) * movie_->FrameCount * 3;
      }
    } else if (kind_ == mdkPicture) {
      picture_ = std::make_unique<TRBitmap>();
      bmpPath_ = NativePath(baseDir_, ChangeFileExt(file_, ".bmp"));
      std::string rid = NativePath(baseDir_, ChangeFileExt(file_, ".rid"));
      // Each reader leaves the picture as it was on error, so a damaged
      // ".rid" keeps what the ".bmp" gave.
      try {
        if (FileExists(bmpPath_)) NameFileInErrors(bmpPath_, [&] { picture_->LoadFromFile(bmpPath_); });
        if (FileExists(rid)) LoadRidFile(rid, *picture_);
      } catch (...) {
        picture_->SetImageFormat(-1, -1, -1);
        throw;
      }
      // Tested after both readers, so either file alone is enough; Install shows the path when
      // neither gave an image.
      pictureMissing_ = picture_->Height() == 0;
      picture_->SetImageFormat(-1, -1, -1);
      size_ = static_cast<int64_t>(picture_->Width()) * picture_->Height() * 3;
    } else if (kind_ == mdkSound) {
      std::string rwd = NativePath(baseDir_, ChangeFileExt(file_, ".rwd"));
      std::string wav = NativePath(baseDir_, ChangeFileExt(file_, ".wav"));
      // A .rwd wins over a .wav. Its samples are read here, while for a .wav only the path is
      // noted, because Install makes the wave object with the sound component.
      if (FileExists(rwd)) {
        TRRawWave raw = LoadRawWaveFile(rwd);
        hasPcm_ = true;
        rate_ = raw.Rate;
        bits_ = raw.Bits;
        stereo_ = raw.Stereo;
        pcm_ = std::move(raw.Data);
      } else if (FileExists(wav)) {
        wavPath_ = wav;
      }
    }
  } catch (...) {
    // Run lets no loading error out; Install throws it where the load is finished.
    error_ = std::current_exception();
    size_ = 0;
  }
}

// ---------------------------------------------------------------- list

TRMDataList::TRMDataList(TKesra* sound) : sound_(sound) {}

TRMDataList::~TRMDataList() { Clear(); }

void TRMDataList::Clear() {
  // nextSerial_ is not set back, so a job made before cannot match an item added later.
  for (int32_t i = 0; i < count_; ++i) items_[i].reset();
  count_ = 0;
}

void TRMDataList::LoadFromFile(const std::string& path) {
  baseDir_ = ExtractFilePath(path);
  TRStringList lines;
  lines.LoadTextFile(path);
  LoadFromLines(std::vector<std::string>(lines.begin(), lines.end()));
}

// Adds to the items already there. A line is a kind word, a name and a file; one with an unknown
// kind is skipped before its file field is read, so it cannot raise the error for a short line.
void TRMDataList::LoadFromLines(const std::vector<std::string>& lines) {
  bool toldFull = false;
  for (const std::string& line : lines) {
    if (line.size() <= 1 || line[0] == '#') continue;
    TFields fields(line);
    if (fields.Count() == 0) continue;
    int32_t kind = KindOfWord(fields[0]);
    if (kind == 0) continue;
    const std::string& file = fields[2];  // raises EListError(2) on a short line
    if (!AddItem(fields[1], file, kind) && !toldFull) {
      toldFull = true;
      ShowMessageBox("メディアデータリストの項目が" + std::to_string(MaxItems) + "を超えました。以降の項目は読み込まれません",
                     "DOZ");
    }
  }
}

bool TRMDataList::AddItem(const std::string& name, const std::string& file, int32_t kind) {
  if (count_ >= MaxItems) return false;
  auto item = std::make_unique<TRMDataListItem>(this);
  item->Setup(name, file, kind);
  item->serial_ = nextSerial_++;
  item->OnLoad = [this] { AgeItems(); };
  items_[count_++] = std::move(item);
  return true;
}

// With duplicate names the first added wins.
int32_t TRMDataList::IndexOf(const std::string& name) const {
  for (int32_t i = 0; i < count_; ++i)
    if (items_[i]->Name == name) return i;
  return -1;
}

TRMDataListItem* TRMDataList::GetItem(int32_t index) const {
  if (index < 0) {
    ShowMessageBox(std::to_string(index) + "=Index<0", "DOZ");
    return nullptr;
  }
  if (index >= count_) {
    ShowMessageBox("Max<Index=" + std::to_string(index), "DOZ");
    return nullptr;
  }
  return items_[index].get();
}

// Unlike GetItem, a bad index here gives null without a message box.
TRMDataListItem* TRMDataList::LoadedItem(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  TRMDataListItem* item = items_[index].get();
  return item && item->Loaded ? item : nullptr;
}

TRBitmap* TRMDataList::LoadedPicture(int32_t index) const {
  TRMDataListItem* item = LoadedItem(index);
  if (!item || !item->IsPicture || !item->Picture || item->Picture->Empty()) return nullptr;
  return item->Picture.get();
}

void TRMDataList::AgeItems() {
  for (int32_t i = 0; i < count_; ++i) items_[i]->IncAge();
}

void TRMDataList::ReleaseMemory(uint32_t budget) {
  for (;;) {
    uint32_t total = 0;
    TRMDataListItem* oldest = nullptr;
    for (int32_t i = 0; i < count_; ++i) {
      TRMDataListItem& item = *items_[i];
      total += static_cast<uint32_t>(item.Size);
      // On equal ages the lower index goes first. With a budget of 100 and items of 60 (age 3) and
      // 50 (age 1), the total of 110 unloads the first and the next pass stops at 50. An unloaded
      // item has age -1, so each pass leaves one candidate fewer and the loop ends.
      if (item.Age >= 0 && (!oldest || item.Age > oldest->Age)) oldest = &item;
    }
    // Without a candidate nothing can shrink the total: stop rather than spin.
    if (total <= budget || !oldest) return;
    oldest->Unload();
  }
}

std::unique_ptr<TRMDataLoadJob> TRMDataList::PrepareLoad(const std::string& name, bool expand) {
  int32_t index = IndexOf(name);
  if (index < 0 || items_[index]->Loaded) return nullptr;
  return MakeJob(*items_[index], expand);
}

std::unique_ptr<TRMDataLoadJob> TRMDataList::MakeJob(TRMDataListItem& item, bool expand) {
  std::unique_ptr<TRMDataLoadJob> job(new TRMDataLoadJob());
  job->item_ = &item;
  job->serial_ = item.serial_;
  job->name_ = item.Name;
  job->kind_ = item.IsMovie ? mdkMovie : item.IsPicture ? mdkPicture : item.IsSound ? mdkSound : 0;
  job->baseDir_ = baseDir_;
  job->file_ = item.File;
  job->expand_ = expand;
  // An item without a name or file loads nothing: the job only ages.
  if (item.Name.empty() || item.File.empty()) job->kind_ = 0;
  return job;
}

void TRMDataList::FinishLoad(TRMDataLoadJob& job) {
  job.Run();
  TRMDataListItem* item = nullptr;
  // The address alone is not enough: after a Clear a new item can stand where the old one was, and
  // the serial tells them apart. job.item_ is compared but not followed.
  for (int32_t i = 0; i < count_ && !item; ++i)
    if (items_[i].get() == job.item_ && items_[i]->serial_ == job.serial_) item = items_[i].get();
  if (!item) return;  // the list was cleared meanwhile: drop the data
  item->Age = 0;
  if (item->OnLoad) item->OnLoad();
  // Another load may have filled the item in the meantime; this job's data and error are then
  // dropped.
  if (item->Loaded || item->Name.empty() || item->File.empty()) return;
  Install(*item, job);
}

// A movie or picture is installed even when the job failed, so the item counts as loaded and is
// not read again until it is unloaded; a failed sound stays unloaded and a later Load tries again.
// The error is thrown last, after the item has been set.
void TRMDataList::Install(TRMDataListItem& item, TRMDataLoadJob& job) {
  if (job.kind_ == mdkMovie) {
    item.Movie = std::move(job.movie_);
    item.Loaded = true;
    item.Size = job.size_;
  } else if (job.kind_ == mdkPicture) {
    item.Picture = std::move(job.picture_);
    item.Loaded = true;
    if (job.pictureMissing_) ShowMessageBox(job.bmpPath_, "????");
    item.Size = job.size_;
  } else if (job.kind_ == mdkSound && !job.error_) {
    // Without a sound component there is nothing to make buffers with.
    TKesra* sound = item.Owner ? item.Owner->Sound() : nullptr;
    // The item still counts as loaded, with no Wave and Size 0.
    if (!sound) {
    } else if (job.hasPcm_) {
      auto size = static_cast<uint32_t>(job.pcm_.size());
      item.Wave = TKesraWaveData::CreatePCM(sound, job.rate_, job.bits_, job.stereo_, size);
      if (size > 0) item.Wave->WriteData(0, job.pcm_.data(), size);
    } else if (!job.wavPath_.empty()) {
      item.Wave = TKesraWaveData::CreateFromFile(sound, job.wavPath_);
    }
    item.Size = item.Wave ? item.Wave->BufferSize() : 0;
    item.Loaded = true;
  }
  if (job.error_) std::rethrow_exception(job.error_);
}
