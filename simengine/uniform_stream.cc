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

void MersenneTwister64::renew() { renewState(state_.data()); index_ = 0; }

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

void MersenneUniforms::temperInto(const std::uint64_t* state, std::uint32_t* halves) {
  // Each tempered number as its two 32-bit halves, low half first.
  MersenneTwister64::temperBlock(state, tempered_.data());
  std::memcpy(halves, tempered_.data(), sizeof tempered_);
}

SUITE_HOT void MersenneUniforms::cut(const std::uint32_t* halves, float* values,
                                     std::int32_t* following, int first, int start) {
  // A uniform number is the top 24 bits of a half. Its place also tells the
  // candidate beginning one place before where the next candidate begins.
  constexpr float kGrid = 1.0f / 16777216.0f;
  for (int j = first; j < kBlock; ++j) {
    const float u = static_cast<float>(static_cast<std::int32_t>(halves[j] >> 8)) * kGrid;
    values[start + j] = u;
    following[start + j - 1] = start + j + 2 + static_cast<std::int32_t>(10.0f * u);
  }
}

void MersenneUniforms::refill() {
  // The numbers not yet used go first, so the stream keeps its order.
  const int left = end_ - pos_;
  for (int i = 0; i < left; ++i) {
    values_[i] = values_[pos_ + i];
    following_[i] = following_[pos_ + i] - pos_;
  }
  temperInto(twister_.nextRawBlock(), halves_.data());
  // With nothing left over, the first new number has no candidate before it.
  const int first = left == 0 ? 1 : 0;
  if (first == 1) values_[0] = static_cast<float>(static_cast<std::int32_t>(halves_[0] >> 8)) *
                               (1.0f / 16777216.0f);
  cut(halves_.data(), values_.data(), following_.data(), first, left);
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
