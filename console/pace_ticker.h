#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace console {

/// A flag raised about every period by a thread of its own, so that a loop
/// that shows its progress now and then tests a flag on every round rather
/// than reading the clock: the pace of the clock's progress displays and of
/// the screen's flushes. Platform-internal: front ends see only the Clock
/// and the Screen.
class PaceTicker {
 public:
  PaceTicker() = default;
  ~PaceTicker() { stop(); }
  PaceTicker(const PaceTicker&) = delete;
  PaceTicker& operator=(const PaceTicker&) = delete;

  /// Raises the flag now and then every `period` until stop(); a running
  /// ticker starts over. False when no thread could be started for it (a
  /// limit on processes): the flag is then raised once, now.
  bool start(std::chrono::milliseconds period);
  void stop();
  /// True once per raise: the first test after a raise takes it down.
  bool due() {
    if (!due_.load(std::memory_order_relaxed)) [[likely]]
      return false;
    return due_.exchange(false, std::memory_order_acq_rel);
  }

 private:
  void tick(std::chrono::milliseconds period);

  std::atomic<bool> due_{false};
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace console
