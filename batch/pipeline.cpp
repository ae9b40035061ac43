/*
 * Each submitted chunk gets a sequence number, passes through queue_ to a worker, and lands in
 * done_ under that number. The calling thread takes chunks from done_ strictly by number, delivers
 * and clears them, and returns them to free_. With threads, mutex_ guards these containers and is
 * released while work or delivery runs. Finish has to come before destruction, as the destructor
 * drops chunks still queued.
 */
#include "batch/pipeline.h"

#include <utility>

namespace batch {

Pipeline::Pipeline(std::size_t workers, Work work, Deliver deliver)
    : work_(std::move(work)), deliver_(std::move(deliver)) {
  // Each worker holds one chunk, one more waits for each, and two are being
  // filled or delivered: enough that no one waits for long.
  const std::size_t count = workers <= 1 ? 1 : 2 * workers + 2;
  // With 4 workers this makes 10 chunks; with one, a single chunk that Submit reuses.
  for (std::size_t i = 0; i < count; ++i) chunks_.push_back(std::make_unique<Chunk>());
  current_ = chunks_[0].get();
  for (std::size_t i = 1; i < count; ++i) free_.push_back(chunks_[i].get());
  if (workers > 1) {
    for (std::size_t w = 0; w < workers; ++w) threads_.emplace_back([this, w] { WorkerLoop(w); });
  }
}

Pipeline::~Pipeline() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void Pipeline::WorkerLoop(std::size_t worker) {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const auto [sequence, chunk] = queue_.front();
    queue_.pop_front();
    lock.unlock();
    work_(*chunk, worker);
    lock.lock();
    done_.emplace(sequence, chunk);
    chunk_done_.notify_one();
  }
}

void Pipeline::Submit() {
  if (threads_.empty()) {
    work_(*current_, 0);
    deliver_(*current_);
    ++submitted_;
    ++delivered_;
    current_->Clear();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(submitted_++, current_);
    current_ = nullptr;
  }
  work_ready_.notify_one();
  DeliverReady(false);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        current_ = free_.back();
        free_.pop_back();
        return;
      }
    }
    // With free_ empty and current_ null, the chunks are all out, so the next in order is still to
    // come.
    DeliverReady(true);
  }
}

void Pipeline::DeliverReady(bool wait) {
  for (;;) {
    Chunk* chunk = nullptr;
    {
      std::unique_lock lock(mutex_);
      if (wait) chunk_done_.wait(lock, [this] { return done_.count(delivered_) != 0; });
      const auto next = done_.find(delivered_);
      if (next == done_.end()) return;
      chunk = next->second;
      done_.erase(next);
    }
    // Runs unlocked so that workers can go on meanwhile; if it throws, delivered_ does not
    // advance.
    deliver_(*chunk);
    chunk->Clear();
    {
      std::lock_guard lock(mutex_);
      ++delivered_;
      free_.push_back(chunk);
    }
    // Only the first round waits; later ones take what is already done.
    wait = false;
  }
}

void Pipeline::Finish() {
  if (current_ != nullptr && current_->size > 0) Submit();
  while (delivered_ < submitted_) DeliverReady(true);
}

}  // namespace batch
