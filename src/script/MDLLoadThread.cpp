/*
 * Runs one load job on its own thread; the release store of finished_ pairs with the acquire load
 * in Finished(), so the main thread sees the job's results.
 */
#include "script/MDLLoadThread.h"

#include "runtime/RMDataList.h"

TMDLLoadThread::TMDLLoadThread(TRAdvSys& owner, std::string itemName, bool expand,
                               std::unique_ptr<TRMDataLoadJob> job)
    : Owner(owner), ItemName(std::move(itemName)), Expand(expand), job_(std::move(job)) {
  if (job_)
    thread_ = std::thread([this] { Execute(); });
  else
    finished_.store(true, std::memory_order_release);
}

TMDLLoadThread::~TMDLLoadThread() { Join(); }

void TMDLLoadThread::Join() {
  // Loads without a thread, or already joined, pass through.
  if (thread_.joinable()) thread_.join();
}

void TMDLLoadThread::Execute() {
  // Run keeps a reader's error for the hand-back and never raises.
  job_->Run();
  finished_.store(true, std::memory_order_release);
}
