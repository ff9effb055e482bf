#pragma once

#include <cstdint>

namespace console::testing {

/// The suite's 24-bit linear congruential pseudo-random series, 327680 when
/// a program starts: the series of the candidate draw, reseeded from the
/// clock at every experiment. The simulators draw from keyed streams; the
/// tests keep this series as the oracle that replays the candidate draw.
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
