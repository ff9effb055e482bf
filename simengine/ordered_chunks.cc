#include "simengine/ordered_chunks.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <new>
#include <system_error>

#include "console/terminal_signals.h"

namespace simengine {

OrderedChunks::OrderedChunks(int threads, std::int64_t chunks, Produce produce)
    : produce_(std::move(produce)), chunks_(chunks), done_(kSlots), items_(kSlots) {
  for (std::atomic<std::int64_t>& d : done_) d.store(-1);
  threads_.reserve(static_cast<std::size_t>(threads));
  bool refused = false;
  for (int w = 0; w < threads && !refused; ++w) {
    try {
      threads_.emplace_back([this, w] { work(w); });
    } catch (const std::system_error&) {
      // No thread more (too many processes for the user, no room for a
      // stack): the work goes on with fewer.
      refused = true;
    }
  }
  if (refused) {
    // The system refused a thread: a quarter of those started work, fewer
    // where the address space left is short of 2 MB each; the others end
    // at once and give back their stacks, so that what the work itself
    // needs has room.
    keepWorkers((workers() + 3) / 4);
    while (workers() > 1 && roomLeft() < static_cast<double>(workers()) * (2 << 20))
      keepWorkers(workers() / 2);
  }
  {
    // Under the lock: the workers started above read both.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!refused) allowed_ = workers();
    launched_ = true;
  }
  workersWait_.notify_all();
}

void OrderedChunks::keepWorkers(int count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    allowed_ = count;
  }
  workersWait_.notify_all();
  while (workers() > count) {
    threads_.back().join();
    threads_.pop_back();
  }
}

double OrderedChunks::roomLeft() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1e300;
  std::ifstream statm("/proc/self/statm");
  double pages = 0;
  if (!(statm >> pages)) return 1e300;
  return static_cast<double>(limit.rlim_cur) - pages * static_cast<double>(::sysconf(_SC_PAGESIZE));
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
    workersWait_.wait(lock, [this, worker] {
      return stopped_ || worker >= allowed_ ||
             (launched_ && (next_ >= chunks_ || (!paused_ && next_ < released_ + kSlots)));
    });
    if (stopped_ || worker >= allowed_ || next_ >= chunks_) return;
    const std::int64_t chunk = next_++;
    const int slot = slotOf(chunk);
    items_[static_cast<std::size_t>(slot)].store(0, std::memory_order_release);
    ++busy_;
    lock.unlock();
    try {
      produce_(*this, chunk, slot, worker);
    } catch (const std::bad_alloc&) {
      // The chunk stays undone: the caller learns it at its await.
      lock.lock();
      outOfMemory_.store(true, std::memory_order_release);
      callerWaits_.notify_one();
      return;
    }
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

bool OrderedChunks::await(std::int64_t chunk, const std::function<void()>& idle) {
  const auto slot = static_cast<std::size_t>(slotOf(chunk));
  auto isIn = [&] {
    return done_[slot].load(std::memory_order_acquire) == chunk ||
           outOfMemory_.load(std::memory_order_acquire);
  };
  // The chunk is often nearly done: a short spin spares a sleep and the
  // wake-up that the workers would then wait on; `idle` is called in it too.
  for (int spin = 0; spin < 4000; ++spin) {
    if (isIn()) return !outOfMemory_.load(std::memory_order_acquire);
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
  return !outOfMemory_.load(std::memory_order_acquire);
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
