/*
 * Raises a flag from a thread of its own, at once and then after each period, with a condition
 * variable so that stop() need not sit out the period.
 */
#include "console/pace_ticker.h"

#include <system_error>

#include "console/terminal_signals.h"

namespace console {

bool PaceTicker::start(std::chrono::milliseconds period) {
  // Joins any earlier thread, since assigning to a joinable std::thread terminates the program.
  stop();
  due_.store(true, std::memory_order_release);
  stopping_ = false;
  try {
    thread_ = std::thread([this, period] { tick(period); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void PaceTicker::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  thread_.join();
}

void PaceTicker::tick(std::chrono::milliseconds period) {
  keepProgramSignalsOffThisThread();
  std::unique_lock<std::mutex> lock(mutex_);
  // A timeout yields false and raises the flag; stopping_ yields true.
  while (!stopped_.wait_for(lock, period, [this] { return stopping_; }))
    due_.store(true, std::memory_order_release);
}

}  // namespace console
