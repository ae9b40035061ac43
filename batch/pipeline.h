// Chunks in input order through a few workers and back out in the same
// order, with a fixed number of chunks alive so that memory stays flat
// however long the input is.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/chunk.h"

namespace batch {

class Pipeline {
 public:
  // Runs on a worker; `worker` numbers the workers from 0.
  using Work = std::function<void(Chunk& chunk, std::size_t worker)>;
  // Runs on the thread that fills the chunks, one chunk at a time in input
  // order.
  using Deliver = std::function<void(Chunk& chunk)>;

  // With one worker everything runs on the calling thread, one chunk after
  // the other; with more, each worker has a thread of its own.
  Pipeline(std::size_t workers, Work work, Deliver deliver);
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // The chunk being filled.
  Chunk& Current() { return *current_; }
  // Hands the current chunk on and gives an empty one in its place,
  // delivering finished chunks while it waits for one. A Deliver that
  // throws passes through here or through Finish.
  void Submit();
  // Submits what the current chunk holds and delivers every chunk.
  void Finish();

 private:
  void WorkerLoop(std::size_t worker);
  // Delivers the chunks that are done and next in order; with `wait`, waits
  // for at least the next one.
  void DeliverReady(bool wait);

  Work work_;
  Deliver deliver_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  Chunk* current_ = nullptr;
  std::uint64_t submitted_ = 0;
  std::uint64_t delivered_ = 0;

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable chunk_done_;
  std::deque<std::pair<std::uint64_t, Chunk*>> queue_;
  std::map<std::uint64_t, Chunk*> done_;
  std::vector<Chunk*> free_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace batch
