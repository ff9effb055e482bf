#pragma once

#include <array>
#include <cstdint>

namespace simengine {

/// The random numbers of one experiment: a counter-based generator
/// (Threefry-4x64 with 20 rounds) keyed by the set's seed and the
/// experiment's number, so that every experiment has a stream of its own that
/// depends on nothing else. The experiments of a set can then run in any
/// order, on any number of threads, and give the same numbers.
class KeyedStream {
 public:
  /// Blocks of four 64-bit numbers made at a time.
  static constexpr int kBlocks = 16;
  static constexpr int kWords = 8 * kBlocks;

  /// Starts the stream of experiment `experiment` of the set with `seed`.
  void start(std::uint64_t seed, std::uint64_t experiment) {
    key_ = {seed, experiment};
    counter_ = 0;
    pos_ = kWords;
  }

  /// The next 32 random bits.
  std::uint32_t next32() {
    if (pos_ == kWords) [[unlikely]]
      refill();
    return words_[pos_++];
  }
  /// The next 64 random bits: two 32-bit numbers, the first as the low half.
  std::uint64_t next64() {
    const std::uint64_t low = next32();
    return low | static_cast<std::uint64_t>(next32()) << 32;
  }

 private:
  void refill();
  std::array<std::uint64_t, 2> key_{};
  std::uint64_t counter_ = 0;
  int pos_ = kWords;
  std::array<std::uint32_t, kWords> words_{};
};

/// The seed of the set that follows one with `seed` in an automatic run.
std::uint64_t followingSeed(std::uint64_t seed);

}  // namespace simengine
