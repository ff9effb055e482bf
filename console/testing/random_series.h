#pragma once

#include <cstdint>

namespace console::testing {

/// The suite's documented pseudo-random series: a 24-bit linear congruential
/// state, 327680 when a program starts. The simulators draw from keyed
/// streams; this series, with the candidate draw it was made for, is the
/// oracle that the tests replay the documented draw with.
class RandomSeries {
 public:
  static constexpr std::uint32_t kInitialState = 0x050000;

  /// Next number of the series, 0 <= u < 1 in steps of 2^-24.
  float uniformRandom() {
    state_ = (state_ * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(state_) * (1.0f / 16777216.0f);
  }

  /// Mixes `seed` into bits 8 to 23 of the state; bits 0 to 7 are kept.
  void reseedRandom(double seed);

  std::uint32_t state() const { return state_; }
  void setState(std::uint32_t state) { state_ = state & 0xFFFFFFu; }

 private:
  std::uint32_t state_ = kInitialState;
};

}  // namespace console::testing
