#pragma once

#include <array>
#include <cstdint>

namespace simengine {

/// The random numbers of one experiment, 64 bits at a time: a counter-based
/// generator (Threefry-4x64 with 20 rounds) keyed by the set's seed and the
/// experiment's number, so that every experiment has a stream of its own that
/// depends on nothing else. The experiments of a set can then run in any
/// order, side by side or one after the other, and give the same numbers.
class KeyedStream {
 public:
  /// Blocks of four 64-bit numbers made at a time.
  static constexpr int kBlocks = 16;
  static constexpr int kNumbers = 4 * kBlocks;

  /// Starts the stream of experiment `experiment` of the set with `seed`.
  void start(std::uint64_t seed, std::uint64_t experiment) {
    key_ = {seed, experiment};
    counter_ = 0;
    pos_ = kNumbers;
  }

  /// The next 64 random bits.
  std::uint64_t next64() {
    if (pos_ == kNumbers) [[unlikely]]
      refill();
    return numbers_[pos_++];
  }
  /// The next 32 random bits: the low half of the next 64.
  std::uint32_t next32() { return static_cast<std::uint32_t>(next64()); }

 private:
  void refill();
  std::array<std::uint64_t, 2> key_{};
  std::uint64_t counter_ = 0;
  unsigned pos_ = kNumbers;
  /// The numbers of the blocks made last: the first numbers of all blocks,
  /// then the second ones, and so on (number i of block b at i * kBlocks +
  /// b), in the order they are given.
  std::uint64_t numbers_[kNumbers] = {};
};

/// The seeds that the programs choose themselves lie below this bound, 10^15:
/// fifteen digits, which R's numbers, spreadsheets and JSON readers keep
/// exactly (a 64-bit number loses its last digits there, and a seed read so
/// would replay another set). A seed typed with --seed may be any 64-bit
/// value.
constexpr std::uint64_t kChosenSeedBound = 1000000000000000ull;

/// A seed of the programs' own choice made from 64 random bits: their
/// remainder below kChosenSeedBound.
constexpr std::uint64_t chosenSeed(std::uint64_t bits) { return bits % kChosenSeedBound; }

/// The seed of the set that follows one with `seed` in an automatic run,
/// below kChosenSeedBound.
std::uint64_t followingSeed(std::uint64_t seed);

}  // namespace simengine
