#include "simengine/ordered_chunks.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "console/terminal_signals.h"

namespace simengine {

/// The threads of the work and what they share: which chunk comes next,
/// which slots are free, the chunks done, and the conditions on which the
/// workers and the calling thread sleep.
class OrderedChunks::Pool {
 public:
  Pool(OrderedChunks& owner, std::int64_t chunks, Produce produce)
      : owner_(owner),
        produce_(std::move(produce)),
        chunks_(chunks),
        done_(kSlots),
        items_(kSlots) {
    for (std::atomic<std::int64_t>& d : done_) d.store(-1);
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  /// Starts the threads; see the constructor of OrderedChunks.
  void start(int threads);
  /// Stops the workers after their current item and waits for them.
  void stop();
  int workers() const { return static_cast<int>(threads_.size()); }
  bool await(std::int64_t chunk, const std::function<void()>& idle);
  bool isDone(std::int64_t chunk) const {
    return done_[static_cast<std::size_t>(slotOf(chunk))].load(std::memory_order_acquire) == chunk;
  }
  void release(std::int64_t chunk);
  void pause();
  void resume();
  int busyWorkers();
  bool keepGoing() {
    if (!holding_.load(std::memory_order_acquire)) [[likely]]
      return true;
    return holdOrStop();
  }
  void itemDone(int slot) {
    items_[static_cast<std::size_t>(slot)].count.fetch_add(1, std::memory_order_release);
  }
  int itemsDone(std::int64_t chunk);

 private:
  void work(int worker);
  /// Ends the workers from `count` on, before they take a chunk.
  void keepWorkers(int count);
  /// Bytes of address space left under its limit (ulimit -v); huge without.
  static double roomLeft();
  bool holdOrStop();

  OrderedChunks& owner_;
  Produce produce_;
  const std::int64_t chunks_;
  std::mutex mutex_;
  std::condition_variable workersWait_;
  std::condition_variable callerWaits_;
  std::condition_variable workersHold_;  ///< A worker left an item or holds.
  std::int64_t next_ = 0;                ///< The next chunk a worker takes.
  std::int64_t released_ = 0;            ///< Chunks whose slots are free again.
  std::int64_t awaited_ = -1;            ///< The chunk the caller waits for.
  /// Per slot: the chunk done there last, or -1; written under the mutex,
  /// read without it too.
  std::vector<std::atomic<std::int64_t>> done_;
  /// Per slot: the items done so far, each on a cache line of its own: the
  /// workers count an item at a time, side by side, and counters sharing a
  /// line would pass it from core to core with every count.
  struct alignas(128) ItemCount {
    std::atomic<int> count{0};
  };
  std::vector<ItemCount> items_;
  std::atomic<bool> holding_{false};      ///< Paused or stopped.
  std::atomic<bool> outOfMemory_{false};  ///< A worker's chunk could not be done.
  bool paused_ = false;
  int busy_ = 0;  ///< Workers in produce_ and not holding.
  bool stopped_ = false;
  bool launched_ = false;  ///< The workers that stay are known.
  /// Workers below this number work; the others end.
  int allowed_ = std::numeric_limits<int>::max();
  std::vector<std::thread> threads_;
};

OrderedChunks::OrderedChunks(int threads, std::int64_t chunks, Produce produce) {
  try {
    pool_ = std::make_unique<Pool>(*this, chunks, std::move(produce));
  } catch (const std::bad_alloc&) {
    // No room even for the pool (a limit on the address space): no worker.
    return;
  }
  // Started once the pool is in place: a worker hands `*this` on.
  pool_->start(threads);
}

OrderedChunks::~OrderedChunks() {
  if (pool_) pool_->stop();
}

int OrderedChunks::workers() const { return pool_ ? pool_->workers() : 0; }
bool OrderedChunks::await(std::int64_t chunk, const std::function<void()>& idle) {
  return pool_->await(chunk, idle);
}
bool OrderedChunks::isDone(std::int64_t chunk) { return pool_->isDone(chunk); }
void OrderedChunks::release(std::int64_t chunk) { pool_->release(chunk); }
void OrderedChunks::pause() { pool_->pause(); }
void OrderedChunks::resume() { pool_->resume(); }
int OrderedChunks::busyWorkers() { return pool_->busyWorkers(); }
bool OrderedChunks::keepGoing() { return pool_->keepGoing(); }
void OrderedChunks::itemDone(int slot) { pool_->itemDone(slot); }
int OrderedChunks::itemsDone(std::int64_t chunk) { return pool_->itemsDone(chunk); }

void OrderedChunks::Pool::start(int threads) {
  bool refused = false;
  for (int w = 0; w < threads && !refused; ++w) {
    try {
      threads_.emplace_back([this, w] { work(w); });
    } catch (const std::system_error&) {
      // No thread more (too many processes for the user, no room for a
      // stack): the work goes on with fewer.
      refused = true;
    } catch (const std::bad_alloc&) {
      // No room even for the thread's own record: the same.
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

void OrderedChunks::Pool::keepWorkers(int count) {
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

double OrderedChunks::Pool::roomLeft() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1e300;
  std::ifstream statm("/proc/self/statm");
  double pages = 0;
  if (!(statm >> pages)) return 1e300;
  return static_cast<double>(limit.rlim_cur) - pages * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

void OrderedChunks::Pool::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    holding_.store(true, std::memory_order_release);
  }
  workersWait_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void OrderedChunks::Pool::work(int worker) {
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
    items_[static_cast<std::size_t>(slot)].count.store(0, std::memory_order_release);
    ++busy_;
    lock.unlock();
    try {
      produce_(owner_, chunk, slot, worker);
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

bool OrderedChunks::Pool::holdOrStop() {
  std::unique_lock<std::mutex> lock(mutex_);
  --busy_;
  workersHold_.notify_all();
  workersWait_.wait(lock, [this] { return stopped_ || !paused_; });
  ++busy_;
  return !stopped_;
}

bool OrderedChunks::Pool::await(std::int64_t chunk, const std::function<void()>& idle) {
  const auto slot = static_cast<std::size_t>(slotOf(chunk));
  auto isIn = [&] {
    return done_[slot].load(std::memory_order_acquire) == chunk ||
           outOfMemory_.load(std::memory_order_acquire);
  };
  // Asleep until the worker that finishes the chunk wakes it (it does when
  // the chunk is the awaited one), waking only to call `idle`: the calling
  // thread takes no core from the workers while they work.
  if (!isIn()) {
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
  return !outOfMemory_.load(std::memory_order_acquire);
}

int OrderedChunks::Pool::itemsDone(std::int64_t chunk) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (chunk >= next_) return 0;
  return items_[static_cast<std::size_t>(slotOf(chunk))].count.load(std::memory_order_acquire);
}

void OrderedChunks::Pool::release(std::int64_t chunk) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (chunk + 1 > released_) released_ = chunk + 1;
  }
  // One slot more: one worker can go on.
  workersWait_.notify_one();
}

void OrderedChunks::Pool::pause() {
  std::unique_lock<std::mutex> lock(mutex_);
  paused_ = true;
  holding_.store(true, std::memory_order_release);
  workersHold_.wait(lock, [this] { return busy_ == 0; });
}

int OrderedChunks::Pool::busyWorkers() {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

void OrderedChunks::Pool::resume() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = false;
    holding_.store(stopped_, std::memory_order_release);
  }
  workersWait_.notify_all();
}

}  // namespace simengine
