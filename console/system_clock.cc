/*
 * Reads the standard clocks directly, leaves pacing to one owned ticker, and takes seeds from the
 * kernel.
 */
#include "console/system_clock.h"

#include <sys/random.h>

#include <random>

#include "console/pace_ticker.h"

namespace console {

SystemClock::SystemClock() : pace_(std::make_unique<PaceTicker>()) {}

// Defined here because unique_ptr needs the complete PaceTicker to delete it; the header only
// declares it.
SystemClock::~SystemClock() = default;

void SystemClock::startPacing(std::chrono::milliseconds period) { pace_->start(period); }

void SystemClock::stopPacing() { pace_->stop(); }

bool SystemClock::paceDue() { return pace_->due(); }

std::chrono::system_clock::time_point SystemClock::wallTime() {
  return std::chrono::system_clock::now();
}

double SystemClock::monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint64_t SystemEntropy::seed() {
  std::uint64_t value = 0;
  // A failed or short read falls through to random_device, whose two 32-bit draws fill the upper
  // and lower halves.
  if (getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace console
