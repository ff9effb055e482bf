#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace simengine {

/// The 64-bit Mersenne Twister (MT19937-64), the same series as
/// std::mt19937_64, with its state renewed a block at a time and without a
/// branch on random bits, so that a block costs a few cycles a number.
class MersenneTwister64 {
 public:
  static constexpr int kStateSize = 312;

  explicit MersenneTwister64(std::uint64_t seed = 5489u) { reseed(seed); }
  void reseed(std::uint64_t seed);

  /// The next kStateSize numbers of the series.
  void nextBlock(std::array<std::uint64_t, kStateSize>& out);
  /// The next number of the series (tests; the engine takes blocks).
  std::uint64_t next();

 private:
  void renew();
  static void renewState(std::uint64_t* state);
  static void temperBlock(const std::uint64_t* state, std::uint64_t* out);
  std::array<std::uint64_t, kStateSize> state_{};
  int index_ = kStateSize;
};

/// Uniform numbers 0 <= u < 1 on the grid of 2^-24, 24 random bits each,
/// cut from the 64-bit Mersenne Twister's numbers (two from each number). Seeded once per run; every experiment and every set
/// continues the stream. Kept in a block, so a number is a read and the
/// discarded numbers of a draw are a step over them.
class MersenneUniforms {
 public:
  /// The most uniform numbers one draw candidate takes: 3 + up to 9 discards.
  static constexpr int kCandidateMost = 12;
  static constexpr int kBlock = 2 * MersenneTwister64::kStateSize;

  explicit MersenneUniforms(std::uint64_t seed = 5489u) { reseed(seed); }
  void reseed(std::uint64_t seed);

  /// Nothing to do: the stream simply goes on.
  void startExperiment(console::Console&) {}

  /// A draw's place in the stream, kept in registers while the draw runs and
  /// handed back when it ends: the stream itself is not touched in between.
  class Cursor {
   public:
    explicit Cursor(MersenneUniforms& stream) : stream_(stream), pos_(stream.pos_), end_(stream.end_) {}
    /// Makes sure one candidate's numbers are at hand.
    void beginCandidate() {
      if (end_ - pos_ < kCandidateMost) [[unlikely]] {
        stream_.pos_ = pos_;
        stream_.refill();
        pos_ = 0;
        end_ = stream_.end_;
      }
    }
    /// The next uniform number.
    float next() { return stream_.values_[pos_++]; }
    /// Takes the next uniform u and returns the whole part of 10 * u (single
    /// precision): the count of values the draw then discards.
    int nextDiscardCount() { return stream_.discards_[pos_++]; }
    /// Steps over `count` numbers.
    void discard(int count) { pos_ += count; }
    /// Hands the place back to the stream.
    void finish() { stream_.pos_ = pos_; }

   private:
    MersenneUniforms& stream_;
    int pos_;
    int end_;
  };
  Cursor cursor() { return Cursor(*this); }

  /// Uniform numbers taken from the stream so far (benchmarks).
  std::uint64_t consumed() const { return produced_ - static_cast<std::uint64_t>(end_ - pos_); }

  /// The next uniform number, outside a draw (tests and benchmarks).
  float nextAnywhere() {
    Cursor c(*this);
    c.beginCandidate();
    const float u = c.next();
    c.finish();
    return u;
  }

 private:
  void refill();
  static void cut(const std::uint64_t* words, float* values, std::int32_t* discards);
  MersenneTwister64 twister_;
  std::array<std::uint64_t, MersenneTwister64::kStateSize> words_{};
  std::array<float, kBlock + kCandidateMost> values_{};
  std::array<std::int32_t, kBlock + kCandidateMost> discards_{};
  int pos_ = 0;
  int end_ = 0;
  std::uint64_t produced_ = 0;
};

/// The seed the documented series takes from the clock at the start of an
/// experiment: seconds, minutes, hours and day of the month joined into one
/// number (14:25:36 on the 7th gives 36251407, stored as 36251408).
float clockSeed(std::string_view timeText, std::string_view dateText);
float clockSeed(console::Console& con);

/// The console's documented 24-bit series, reseeded from the clock at the
/// start of every experiment: replays the documented draw exactly.
class DocumentedUniforms {
 public:
  explicit DocumentedUniforms(console::Console& con) : con_(con) {}

  void startExperiment(console::Console& con) { con.reseedRandom(clockSeed(con)); }

  /// The series is the console's own: a draw reads it directly.
  class Cursor {
   public:
    explicit Cursor(console::Console& con) : con_(con) {}
    void beginCandidate() {}
    float next() { return con_.uniformRandom(); }
    int nextDiscardCount() { return static_cast<int>(10.0f * con_.uniformRandom()); }
    void discard(int count) {
      for (int i = 0; i < count; ++i) con_.uniformRandom();
    }
    void finish() {}

   private:
    console::Console& con_;
  };
  Cursor cursor() { return Cursor(con_); }

 private:
  console::Console& con_;
};

}  // namespace simengine
