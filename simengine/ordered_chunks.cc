#include "simengine/ordered_chunks.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "console/terminal.h"

namespace simengine {

OrderedChunks::OrderedChunks(int threads, std::int64_t chunks, Produce produce)
    : produce_(std::move(produce)), chunks_(chunks), done_(kSlots), items_(kSlots) {
  for (std::atomic<std::int64_t>& d : done_) d.store(-1);
  threads_.reserve(static_cast<std::size_t>(threads));
  for (int w = 0; w < threads; ++w) threads_.emplace_back([this, w] { work(w); });
}

OrderedChunks::~OrderedChunks() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    holding_.store(true, std::memory_order_release);
  }
  workersWait_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void OrderedChunks::work(int worker) {
  console::keepProgramSignalsOffThisThread();
  {
    // A worker runs a few steps of priority below the calling thread, which
    // takes the chunks up one after the other: on a busy machine that one
    // thread must not wait for a core while the workers have them all.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0) ::setpriority(PRIO_PROCESS, thread, nice + 5);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    workersWait_.wait(lock, [this] {
      return stopped_ || next_ >= chunks_ || (!paused_ && next_ < released_ + kSlots);
    });
    if (stopped_ || next_ >= chunks_) return;
    const std::int64_t chunk = next_++;
    const int slot = slotOf(chunk);
    items_[static_cast<std::size_t>(slot)].store(0, std::memory_order_release);
    ++busy_;
    lock.unlock();
    produce_(*this, chunk, slot, worker);
    lock.lock();
    --busy_;
    if (paused_) workersHold_.notify_all();
    done_[static_cast<std::size_t>(slot)].store(chunk, std::memory_order_release);
    if (chunk == awaited_) callerWaits_.notify_one();
  }
}

bool OrderedChunks::holdOrStop() {
  std::unique_lock<std::mutex> lock(mutex_);
  --busy_;
  workersHold_.notify_all();
  workersWait_.wait(lock, [this] { return stopped_ || !paused_; });
  ++busy_;
  return !stopped_;
}

void OrderedChunks::await(std::int64_t chunk, const std::function<void()>& idle) {
  const auto slot = static_cast<std::size_t>(slotOf(chunk));
  auto isIn = [&] { return done_[slot].load(std::memory_order_acquire) == chunk; };
  // The chunk is often nearly done: a short spin spares a sleep and the
  // wake-up that the workers would then wait on; `idle` is called in it too.
  for (int spin = 0; spin < 4000; ++spin) {
    if (isIn()) return;
    idle();
    std::this_thread::yield();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  awaited_ = chunk;
  while (!isIn()) {
    if (callerWaits_.wait_for(lock, std::chrono::milliseconds(1)) == std::cv_status::timeout &&
        !isIn()) {
      lock.unlock();
      idle();
      lock.lock();
    }
  }
}

bool OrderedChunks::isDone(std::int64_t chunk) {
  return done_[static_cast<std::size_t>(slotOf(chunk))].load(std::memory_order_acquire) == chunk;
}

int OrderedChunks::itemsDone(std::int64_t chunk) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (chunk >= next_) return 0;
  return items_[static_cast<std::size_t>(slotOf(chunk))].load(std::memory_order_acquire);
}

void OrderedChunks::release(std::int64_t chunk) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (chunk + 1 > released_) released_ = chunk + 1;
  }
  // One slot more: one worker can go on.
  workersWait_.notify_one();
}

void OrderedChunks::pause() {
  std::unique_lock<std::mutex> lock(mutex_);
  paused_ = true;
  holding_.store(true, std::memory_order_release);
  workersHold_.wait(lock, [this] { return busy_ == 0; });
}

int OrderedChunks::busyWorkers() {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

void OrderedChunks::resume() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = false;
    holding_.store(stopped_, std::memory_order_release);
  }
  workersWait_.notify_all();
}

}  // namespace simengine
