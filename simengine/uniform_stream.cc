#include "simengine/uniform_stream.h"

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

inline std::uint64_t temper(std::uint64_t x) {
  x ^= (x >> 29) & 0x5555555555555555ull;
  x ^= (x << 17) & 0x71D67FFFEDA60000ull;
  x ^= (x << 37) & 0xFFF7EEE000000000ull;
  x ^= x >> 43;
  return x;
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
  int i = 0;
  for (; i < kStateSize - kShift; ++i) state_[i] = twist(state_[i], state_[i + 1], state_[i + kShift]);
  for (; i < kStateSize - 1; ++i)
    state_[i] = twist(state_[i], state_[i + 1], state_[i + kShift - kStateSize]);
  state_[kStateSize - 1] = twist(state_[kStateSize - 1], state_[0], state_[kShift - 1]);
  index_ = 0;
}

void MersenneTwister64::nextBlock(std::array<std::uint64_t, kStateSize>& out) {
  if (index_ != kStateSize) {
    // Mid-block (after single numbers): keep the series in order.
    for (auto& word : out) word = next();
    return;
  }
  renew();
  for (int i = 0; i < kStateSize; ++i) out[i] = temper(state_[i]);
  index_ = kStateSize;
}

std::uint64_t MersenneTwister64::next() {
  if (index_ >= kStateSize) renew();
  return temper(state_[index_++]);
}

void MersenneUniforms::reseed(std::uint64_t seed) {
  twister_.reseed(seed);
  pos_ = 0;
  end_ = 0;
}

void MersenneUniforms::refill() {
  // The numbers not yet used go first, so the stream keeps its order.
  const int left = end_ - pos_;
  for (int i = 0; i < left; ++i) {
    values_[i] = values_[pos_ + i];
    discards_[i] = discards_[pos_ + i];
  }
  twister_.nextBlock(words_);
  constexpr float kGrid = 1.0f / 16777216.0f;
  float* value = values_.data() + left;
  for (int w = 0; w < MersenneTwister64::kStateSize; w += 3) {
    // 192 bits cut into eight fields of 24 bits.
    const std::uint64_t a = words_[w], b = words_[w + 1], c = words_[w + 2];
    const std::uint32_t field[8] = {
        static_cast<std::uint32_t>(a >> 40),
        static_cast<std::uint32_t>(a >> 16) & 0xFFFFFFu,
        static_cast<std::uint32_t>(((a & 0xFFFFu) << 8) | (b >> 56)),
        static_cast<std::uint32_t>(b >> 32) & 0xFFFFFFu,
        static_cast<std::uint32_t>(b >> 8) & 0xFFFFFFu,
        static_cast<std::uint32_t>(((b & 0xFFu) << 16) | (c >> 48)),
        static_cast<std::uint32_t>(c >> 24) & 0xFFFFFFu,
        static_cast<std::uint32_t>(c) & 0xFFFFFFu,
    };
    for (int f = 0; f < 8; ++f) *value++ = static_cast<float>(field[f]) * kGrid;
  }
  for (int i = left; i < left + kBlock; ++i)
    discards_[i] = static_cast<std::uint8_t>(static_cast<int>(10.0f * values_[i]));
  pos_ = 0;
  end_ = left + kBlock;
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
