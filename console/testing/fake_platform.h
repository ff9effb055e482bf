#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/platform.h"

// Small stand-ins for the platform's edges, for tests that assemble a
// Platform of their own.
namespace console::testing {

/// A clock that stands at the epoch.
class StillClock : public Clock {
 public:
  std::chrono::system_clock::time_point wallTime() override { return {}; }
  double monotonicSeconds() override { return 0; }
};

/// An entropy source that always gives 1.
class NoEntropy : public EntropySource {
 public:
  std::uint64_t seed() override { return 1; }
};

/// A screen that shows `room` bytes and then fails as a full disk does,
/// when what was written is handed on; the lines shown elsewhere are kept.
class FillingScreen : public Screen {
 public:
  explicit FillingScreen(std::size_t room) : room_(room) {}
  void write(std::string_view text) override {
    if (failure_ == 0) pending_ += text;
  }
  void clear() override {}
  void flush() override {
    if (failure_ != 0) return;
    if (pending_.size() > room_) {
      failure_ = ENOSPC;
      return;
    }
    room_ -= pending_.size();
    shown += pending_;
    pending_.clear();
  }
  void showElsewhere(std::string_view line) override { elsewhere += std::string(line) + "\n"; }
  std::string shown;
  std::string elsewhere;

 private:
  std::size_t room_;
  std::string pending_;
};

}  // namespace console::testing
