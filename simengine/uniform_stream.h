#pragma once

#include <array>
#include <cstddef>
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

  /// The next kStateSize numbers before tempering (temper turns each into
  /// the series' number), for a twister used a block at a time.
  const std::uint64_t* nextRawBlock();
  /// Tempers a raw block.
  static void temperBlock(const std::uint64_t* state, std::uint64_t* out);
  static std::uint64_t temper(std::uint64_t x) {
    x ^= (x >> 29) & 0x5555555555555555ull;
    x ^= (x << 17) & 0x71D67FFFEDA60000ull;
    x ^= (x << 37) & 0xFFF7EEE000000000ull;
    x ^= x >> 43;
    return x;
  }

 private:
  void renew();
  static void renewState(std::uint64_t* state);
  std::array<std::uint64_t, kStateSize> state_{};
  int index_ = kStateSize;
};

/// Uniform numbers 0 <= u < 1 on the grid of 2^-24, 24 random bits each,
/// cut from the 64-bit Mersenne Twister's numbers: from each number the top
/// 24 bits of its low half, then those of its high half. Seeded once per run; every experiment and
/// every set continues the stream. Kept in a block, as whole numbers of 2^-24, with the place where
/// each possible candidate ends, so a candidate is three reads and the numbers it passes over cost
/// nothing more.
class MersenneUniforms {
 public:
  /// The uniform number whole / 2^24 (exact).
  static float unit(std::int32_t whole) { return static_cast<float>(whole) * (1.0f / 16777216.0f); }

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
    explicit Cursor(MersenneUniforms& stream)
        : stream_(stream),
          pos_(static_cast<std::size_t>(stream.pos_)),
          last_(stream.end_ - kCandidateMost) {}
    /// One candidate's numbers: u1, then u2 and the whole part of 10 * u2
    /// numbers that are passed over, then u3.
    void candidate(float& u1, float& u3) {
      std::int32_t whole1, whole3;
      candidate(whole1, whole3);
      u1 = unit(whole1);
      u3 = unit(whole3);
    }
    /// The same as whole numbers of the grid (u = whole / 2^24), which a draw
    /// tests without converting.
    void candidate(std::int32_t& whole1, std::int32_t& whole3) {
      if (static_cast<std::ptrdiff_t>(pos_) > last_) [[unlikely]] {
        stream_.pos_ = static_cast<int>(pos_);
        stream_.refill();
        pos_ = 0;
        last_ = stream_.end_ - kCandidateMost;
      }
      whole1 = stream_.wholes_[pos_];
      // Read as an unsigned place: a plain load with no sign to extend, as
      // the walk from candidate to candidate waits on it.
      const std::size_t following = static_cast<std::uint32_t>(stream_.following_[pos_ + 1]);
      whole3 = stream_.wholes_[following - 1];
      pos_ = following;
    }
    /// Hands the place back to the stream.
    void finish() { stream_.pos_ = static_cast<int>(pos_); }

   private:
    MersenneUniforms& stream_;
    std::size_t pos_;
    /// The last place where a whole candidate is still in the block (below
    /// 0 before the first block).
    std::ptrdiff_t last_;
  };
  Cursor cursor() { return Cursor(*this); }

  /// Uniform numbers taken from the stream so far (benchmarks).
  std::uint64_t consumed() const { return produced_ - static_cast<std::uint64_t>(end_ - pos_); }

  /// Passes over the rest of the block and makes the next one (benchmarks).
  void skipBlock() {
    pos_ = end_;
    refill();
  }

  /// The next uniform number, outside a draw (tests and benchmarks).
  float nextAnywhere() {
    if (end_ - pos_ < kCandidateMost) refill();
    return unit(wholes_[pos_++]);
  }

 private:
  void refill();
  static void cut(const std::uint64_t* state, std::int32_t* wholes, std::int32_t* following,
                  int start);
  /// Place i of the candidates' ends; place -1 exists for the number before
  /// a block that begins the stream.
  std::int32_t* following() { return following_.data() + 1; }
  MersenneTwister64 twister_;
  /// The numbers as whole numbers of the grid: number i is wholes_[i] / 2^24.
  std::array<std::int32_t, kBlock + kCandidateMost> wholes_{};
  /// Place i: where the candidate that follows one beginning at i begins,
  /// i + 3 + the whole part of 10 * (the number at i + 1).
  std::array<std::int32_t, 1 + kBlock + kCandidateMost> following_{};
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
    void candidate(float& u1, float& u3) {
      u1 = con_.uniformRandom();
      const int discards = static_cast<int>(10.0f * con_.uniformRandom());
      for (int i = 0; i < discards; ++i) con_.uniformRandom();
      u3 = con_.uniformRandom();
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
