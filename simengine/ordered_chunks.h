#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace simengine {

/// Work cut into chunks 0, 1, 2, ... that worker threads do in any order and
/// the calling thread takes up in order. A chunk is done into one of kSlots
/// slots, which the caller owns and reuses: a worker starts a chunk only when
/// its slot has been released, so what is kept does not grow with the work
/// or the number of threads. The threads, their locks and their wake-ups
/// are the implementation's own.
class OrderedChunks {
 public:
  static constexpr int kSlots = 32;

  /// `produce(work, chunk, slot, worker)` does chunk `chunk` into slot
  /// `slot`, calling work.keepGoing() before each of its items and
  /// work.itemDone(slot) after each; `worker` counts the threads from 0.
  /// Starts up to `threads` threads: where the system refuses one (a limit
  /// on processes or on the address space), a quarter of those it did
  /// start work, or fewer, so that the work has room; see workers().
  using Produce =
      std::function<void(OrderedChunks& work, std::int64_t chunk, int slot, int worker)>;
  OrderedChunks(int threads, std::int64_t chunks, Produce produce);
  /// Stops the workers after their current item and waits for them.
  ~OrderedChunks();
  OrderedChunks(const OrderedChunks&) = delete;
  OrderedChunks& operator=(const OrderedChunks&) = delete;

  static int slotOf(std::int64_t chunk) { return static_cast<int>(chunk % kSlots); }

  /// The threads that could be started. With none no chunk is ever done,
  /// and of the calls below only the destructor may follow.
  int workers() const;

  /// Waits until `chunk` is done (chunks are awaited in order), asleep but
  /// for a call of `idle` at least every millisecond; false when a worker
  /// ran out of memory, and the work cannot be finished.
  bool await(std::int64_t chunk, const std::function<void()>& idle);
  /// Whether `chunk` is done, without waiting.
  bool isDone(std::int64_t chunk);
  /// The awaited chunk's slot may take a later chunk.
  void release(std::int64_t chunk);

  /// Workers hold before their next item until resume(); returns once every
  /// worker holds or waits for a chunk, so that no item is done meanwhile.
  /// A worker finishes the item it is in first.
  void pause();
  void resume();
  /// Workers in an item at the moment: 0 from the return of pause() to
  /// resume().
  int busyWorkers();

  /// For `produce`, before each item: holds while paused; false once the
  /// work is stopped.
  bool keepGoing();
  /// For `produce`: one more item of the slot's chunk is done.
  void itemDone(int slot);
  /// Items of `chunk` done so far: 0 for a chunk not begun. For a chunk
  /// not yet awaited.
  int itemsDone(std::int64_t chunk);

 private:
  class Pool;
  std::unique_ptr<Pool> pool_;
};

}  // namespace simengine
