// One background load of a media item for the scene script. The worker runs
// the media data list's load job (which reads files and builds the data
// apart from the list); the main thread sees Finished() and hands the job
// back to the list and the engine (TRAdvSys::Update). A load with no job
// (unlisted name, item already loaded) starts no thread and is finished at
// once. The destructor waits for the worker, so a load is never cut off in
// the middle of a file.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class TRAdvSys;
class TRMDataLoadJob;

class TMDLLoadThread {
 public:
  TMDLLoadThread(TRAdvSys& owner, std::string itemName, bool expand, std::unique_ptr<TRMDataLoadJob> job);
  ~TMDLLoadThread();
  TMDLLoadThread(const TMDLLoadThread&) = delete;
  TMDLLoadThread& operator=(const TMDLLoadThread&) = delete;

  // The worker is done; after this the job belongs to the main thread.
  bool Finished() const { return finished_.load(std::memory_order_acquire); }
  // Waits for the worker.
  void Join();
  // The job, or null; only once Finished().
  TRMDataLoadJob* Job() const { return job_.get(); }

  TRAdvSys& Owner;
  const std::string ItemName;
  const bool Expand;

 private:
  void Execute();

  std::unique_ptr<TRMDataLoadJob> job_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};
