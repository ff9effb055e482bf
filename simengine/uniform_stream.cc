#include "simengine/uniform_stream.h"

#include <cstring>
#include <string>

#include "console/answer_parser.h"

namespace simengine {
namespace {

constexpr int kShift = 156;
constexpr std::uint64_t kMatrix = 0xB5026F5AA96619E9ull;
constexpr std::uint64_t kUpper = 0xFFFFFFFF80000000ull;
constexpr std::uint64_t kLower = 0x7FFFFFFFull;

inline std::uint64_t twist(std::uint64_t upper, std::uint64_t lower, std::uint64_t far) {
  const std::uint64_t x = (upper & kUpper) | (lower & kLower);
  return far ^ (x >> 1) ^ ((0 - (x & 1u)) & kMatrix);
}

}  // namespace

void MersenneTwister64::reseed(std::uint64_t seed) {
  state_[0] = seed;
  for (int i = 1; i < kStateSize; ++i) {
    const std::uint64_t prev = state_[i - 1];
    state_[i] = 6364136223846793005ull * (prev ^ (prev >> 62)) + static_cast<std::uint64_t>(i);
  }
  index_ = kStateSize;
}

void MersenneTwister64::renew() {
  renewState(state_.data());
  index_ = 0;
}

// Built for the processor it runs on (AVX2 where there is one): the engine
// spends most of its time here.
#define SUITE_HOT __attribute__((target_clones("avx2", "default")))

SUITE_HOT void MersenneTwister64::renewState(std::uint64_t* state) {
  int i = 0;
  for (; i < kStateSize - kShift; ++i) state[i] = twist(state[i], state[i + 1], state[i + kShift]);
  for (; i < kStateSize - 1; ++i)
    state[i] = twist(state[i], state[i + 1], state[i + kShift - kStateSize]);
  state[kStateSize - 1] = twist(state[kStateSize - 1], state[0], state[kShift - 1]);
}

SUITE_HOT void MersenneTwister64::temperBlock(const std::uint64_t* state, std::uint64_t* out) {
  for (int i = 0; i < kStateSize; ++i) out[i] = temper(state[i]);
}

void MersenneTwister64::nextBlock(std::array<std::uint64_t, kStateSize>& out) {
  if (index_ != kStateSize) {
    // Mid-block (after single numbers): keep the series in order.
    for (auto& word : out) word = next();
    return;
  }
  renewState(state_.data());
  temperBlock(state_.data(), out.data());
}

const std::uint64_t* MersenneTwister64::nextRawBlock() {
  // Numbers of a block begun by next() are passed over.
  renewState(state_.data());
  index_ = kStateSize;
  return state_.data();
}

std::uint64_t MersenneTwister64::next() {
  if (index_ >= kStateSize) renew();
  return temper(state_[index_++]);
}

void MersenneUniforms::reseed(std::uint64_t seed) {
  twister_.reseed(seed);
  pos_ = 0;
  end_ = 0;
  produced_ = 0;
}

namespace {

// Eight lanes of 32 bits, or four of 64, in one vector.
typedef std::uint64_t U64x4 __attribute__((vector_size(32)));
typedef std::uint32_t U32x8 __attribute__((vector_size(32)));
typedef std::int32_t I32x8 __attribute__((vector_size(32)));
typedef float F32x8 __attribute__((vector_size(32)));

}  // namespace

SUITE_HOT void MersenneUniforms::cut(const std::uint64_t* state, std::int32_t* wholes,
                                     std::int32_t* following, int start) {
  // Four numbers at a time: tempered, then read as their eight 32-bit
  // halves, low half first; a uniform number is the top 24 bits of a half.
  // Its place also tells the candidate beginning one place before where the
  // next candidate begins.
  // The place two after each lane's number, carried from one step to the next.
  I32x8 place = I32x8{2, 3, 4, 5, 6, 7, 8, 9} + start;
#pragma GCC unroll 2
  for (int w = 0; w < MersenneTwister64::kStateSize; w += 4) {
    U64x4 x;
    std::memcpy(&x, state + w, sizeof x);
    x ^= (x >> 29) & 0x5555555555555555ull;
    x ^= (x << 17) & 0x71D67FFFEDA60000ull;
    x ^= (x << 37) & 0xFFF7EEE000000000ull;
    x ^= x >> 43;
    const I32x8 fields = reinterpret_cast<I32x8>(reinterpret_cast<U32x8>(x) >> 8);
    const int at = start + 2 * w;
    std::memcpy(wholes + at, &fields, sizeof fields);
    // 10 * u in one rounding: 10 / 2^24 is exact, so this is the product
    // of 10 and u = whole / 2^24 rounded once, as in the draw.
    const F32x8 tenfold = __builtin_convertvector(fields, F32x8) * (10.0f / 16777216.0f);
    const I32x8 next = place + __builtin_convertvector(tenfold, I32x8);
    place += 8;
    std::memcpy(following + at - 1, &next, sizeof next);
  }
}

void MersenneUniforms::refill() {
  // The numbers not yet used go first, so the stream keeps its order.
  const int left = end_ - pos_;
  for (int i = 0; i < left; ++i) {
    wholes_[i] = wholes_[pos_ + i];
    following()[i] = following()[pos_ + i] - pos_;
  }
  cut(twister_.nextRawBlock(), wholes_.data(), following(), left);
  pos_ = 0;
  end_ = left + kBlock;
  produced_ += kBlock;
}

float clockSeed(std::string_view timeText, std::string_view dateText) {
  std::string digits;
  digits.reserve(8);
  digits.append(timeText.substr(6, 2));
  digits.append(timeText.substr(3, 2));
  digits.append(timeText.substr(0, 2));
  digits.append(dateText.substr(3, 2));
  return console::parseNumberAnswer(digits).value;
}

float clockSeed(console::Console& con) { return clockSeed(con.timeText(), con.dateText()); }

}  // namespace simengine
