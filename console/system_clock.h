#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "console/platform.h"

namespace console {

class PaceTicker;

/// The system's clock; its pace comes from a ticker of its own.
class SystemClock : public Clock {
 public:
  SystemClock();
  ~SystemClock() override;
  SystemClock(const SystemClock&) = delete;
  SystemClock& operator=(const SystemClock&) = delete;

  std::chrono::system_clock::time_point wallTime() override;
  double monotonicSeconds() override;
  bool timesWork() const override { return true; }
  void startPacing(std::chrono::milliseconds period) override;
  void stopPacing() override;
  bool paceDue() override;

 private:
  std::unique_ptr<PaceTicker> pace_;
};

/// The system's entropy source.
class SystemEntropy : public EntropySource {
 public:
  std::uint64_t seed() override;
};

}  // namespace console
