#include "simengine/ordered_chunks.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <new>
#include <thread>
#include <vector>

namespace simengine {
namespace {

// Each chunk's items are the numbers chunk * 10 + 0 .. 9, written into the
// slot; the caller takes them up in order.
std::vector<std::int64_t> takenInOrder(int threads, std::int64_t chunks) {
  std::vector<std::vector<std::int64_t>> slots(OrderedChunks::kSlots);
  std::vector<std::int64_t> taken;
  OrderedChunks work(threads, chunks, [&](OrderedChunks& self, std::int64_t chunk, int slot, int) {
    std::vector<std::int64_t>& items = slots[static_cast<std::size_t>(slot)];
    items.clear();
    for (int i = 0; i < 10; ++i) {
      items.push_back(chunk * 10 + i);
      self.itemDone(slot);
    }
  });
  for (std::int64_t c = 0; c < chunks; ++c) {
    work.await(c, [] {});
    for (std::int64_t x : slots[static_cast<std::size_t>(OrderedChunks::slotOf(c))])
      taken.push_back(x);
    work.release(c);
  }
  return taken;
}

TEST(OrderedChunks, HandsTheChunksOverInOrderWhateverTheThreads) {
  // More chunks than slots, so slots are reused.
  const std::int64_t chunks = 5 * OrderedChunks::kSlots + 3;
  std::vector<std::int64_t> expected;
  for (std::int64_t x = 0; x < chunks * 10; ++x) expected.push_back(x);
  for (int threads : {1, 2, 7, 16}) EXPECT_EQ(takenInOrder(threads, chunks), expected) << threads;
  EXPECT_TRUE(takenInOrder(3, 0).empty());
}

TEST(OrderedChunks, PauseReturnsOnceTheWorkersHoldAndTheyStopWhenDestroyed) {
  std::atomic<int> items{0};
  {
    OrderedChunks work(4, 1'000'000, [&](OrderedChunks& self, std::int64_t, int slot, int) {
      for (int i = 0; i < 100; ++i) {
        if (!self.keepGoing()) return;
        items.fetch_add(1);
        self.itemDone(slot);
      }
    });
    work.await(0, [] {});
    work.pause();
    // From here on no worker is in an item: none is done until resume().
    EXPECT_EQ(work.busyWorkers(), 0);
    const int held = items.load();
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_EQ(work.busyWorkers(), 0);
    EXPECT_EQ(items.load(), held);
    // No slot was released beyond chunk 0's: at most kSlots chunks ran.
    EXPECT_LE(held, 100 * OrderedChunks::kSlots);
    work.resume();
    work.release(0);
    work.await(1, [] {});
    EXPECT_EQ(work.itemsDone(OrderedChunks::kSlots + 5), 0);  // not begun
  }
  // The destructor stopped the million chunks early.
  EXPECT_LT(items.load(), 100 * (OrderedChunks::kSlots + 8));
}

TEST(OrderedChunks, PauseWaitsForTheItemAWorkerIsIn) {
  std::atomic<bool> inItem{false};
  std::atomic<bool> finish{false};
  std::atomic<bool> itemEnded{false};
  OrderedChunks work(1, 1, [&](OrderedChunks& self, std::int64_t, int slot, int) {
    if (!self.keepGoing()) return;
    inItem = true;
    while (!finish.load()) std::this_thread::yield();
    itemEnded = true;
    self.itemDone(slot);
    self.keepGoing();
  });
  while (!inItem.load()) std::this_thread::yield();
  std::atomic<bool> paused{false};
  std::thread caller([&] {
    work.pause();
    paused = true;
  });
  // The worker is in its item: the pause cannot have returned.
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  EXPECT_FALSE(paused.load());
  finish = true;
  caller.join();
  EXPECT_TRUE(itemEnded.load());
  EXPECT_EQ(work.busyWorkers(), 0);
  work.resume();
  work.await(0, [] {});
}

TEST(OrderedChunks, TheCallerIdlesWhileItWaits) {
  std::atomic<bool> go{false};
  OrderedChunks work(1, 1, [&](OrderedChunks&, std::int64_t, int, int) {
    while (!go.load()) std::this_thread::yield();
  });
  int idles = 0;
  work.await(0, [&] {
    if (++idles == 3) go = true;
  });
  EXPECT_GE(idles, 3);
}

// A worker that runs out of memory leaves its chunk undone: the caller's
// await says so, for the chunks before it as well as for it, and nothing
// waits for ever or ends the program.
TEST(OrderedChunks, AWorkerOutOfMemoryEndsTheWork) {
  OrderedChunks work(3, 10, [](OrderedChunks& self, std::int64_t chunk, int slot, int) {
    if (chunk == 4) throw std::bad_alloc();
    self.itemDone(slot);
  });
  std::int64_t chunk = 0;
  while (chunk < 10 && work.await(chunk, [] {})) work.release(chunk++);
  EXPECT_LE(chunk, 4);
}

// The address space the process has mapped now, in bytes.
rlim_t mappedBytes() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// Under a limit on the address space (ulimit -v) that leaves room for a few
// thread stacks or for none, the threads the system refuses are left out:
// the chunks are done in order by those started, or by none, and nothing
// ends the program. Run in a child, whose limit binds it alone.
TEST(OrderedChunks, ThreadsTheSystemRefusesAreLeftOut) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address checker needs more address space than the limit leaves";
#endif
  // 1 MB leaves no room for a stack (8 MB), but some for the work's own
  // small records, which the heap may need to grow for.
  constexpr rlim_t kNoStack = rlim_t{1} << 20;
  for (const rlim_t room : {rlim_t{64} << 20, kNoStack}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{mappedBytes() + room, RLIM_INFINITY};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(10);
      int workers = -1;
      std::int64_t sum = 0;
      {
        std::vector<std::int64_t> slots(OrderedChunks::kSlots);
        OrderedChunks work(1024, 100, [&](OrderedChunks& self, std::int64_t chunk, int slot, int) {
          slots[static_cast<std::size_t>(slot)] = chunk;
          self.itemDone(slot);
        });
        workers = work.workers();
        if (workers > 0) {
          for (std::int64_t c = 0; c < 100; ++c) {
            work.await(c, [] {});
            sum += slots[static_cast<std::size_t>(OrderedChunks::slotOf(c))];
            work.release(c);
          }
        }
      }
      if (workers >= 1024) ::_exit(11);
      if (room == kNoStack && workers != 0) ::_exit(12);
      if (room != kNoStack && (workers == 0 || sum != 99 * 100 / 2)) ::_exit(13);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ", room " << room;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "room " << room;
  }
}

}  // namespace
}  // namespace simengine
