#include "simengine/keyed_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace simengine {
namespace {

std::vector<std::uint64_t> firstNumbers(std::uint64_t seed, std::uint64_t experiment, int count) {
  KeyedStream stream;
  stream.start(seed, experiment);
  std::vector<std::uint64_t> numbers;
  for (int i = 0; i < count; ++i) numbers.push_back(stream.next64());
  return numbers;
}

TEST(KeyedStream, IsThreefryFourBySixtyFourOfTwentyRounds) {
  // The generator's published answer for key 0 and counter 0. The stream
  // reads a refill's blocks number by number: the first numbers of all its
  // blocks, then the second ones, and so on.
  const std::uint64_t known[] = {0x09218ebde6c85537, 0x55941f5266d86105, 0x4bd25e16282434dc,
                                 0xee29ec846bd2e40b};
  const std::vector<std::uint64_t> numbers = firstNumbers(0, 0, KeyedStream::kNumbers);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(numbers[static_cast<std::size_t>(KeyedStream::kBlocks * i)], known[i]) << i;
  KeyedStream stream;
  stream.start(0, 0);
  EXPECT_EQ(stream.next32(), static_cast<std::uint32_t>(known[0]));
}

TEST(KeyedStream, EveryExperimentHasAStreamOfItsOwnThatRestartsTheSame) {
  const int count = 3 * KeyedStream::kNumbers + 5;  // across refills
  const std::vector<std::uint64_t> first = firstNumbers(123456789, 1, count);
  EXPECT_EQ(firstNumbers(123456789, 1, count), first);
  // Its stream after others ran in between: the same.
  KeyedStream stream;
  stream.start(123456789, 2);
  for (int i = 0; i < 1000; ++i) stream.next64();
  stream.start(123456789, 1);
  for (int i = 0; i < count; ++i) ASSERT_EQ(stream.next64(), first[i]) << i;
  // Neighbouring experiments and seeds share no number near the start.
  std::set<std::uint64_t> seen(first.begin(), first.end());
  for (const auto& [seed, experiment] : {std::pair<std::uint64_t, std::uint64_t>{123456789, 2},
                                         {123456789, 1ull << 32},
                                         {123456788, 1},
                                         {123456789 + (1ull << 32), 1}}) {
    for (std::uint64_t x : firstNumbers(seed, experiment, 64)) EXPECT_FALSE(seen.contains(x));
  }
}

TEST(FollowingSeed, DerivesANewSeedFromTheOneBefore) {
  std::set<std::uint64_t> seeds;
  std::uint64_t seed = 123456789;
  for (int set = 0; set < 1000; ++set) {
    seeds.insert(seed);
    seed = followingSeed(seed);
  }
  EXPECT_EQ(seeds.size(), 1000u);
  EXPECT_EQ(followingSeed(123456789), followingSeed(123456789));
  // Derived seeds keep to 15 digits, from any seed typed.
  EXPECT_LT(*seeds.rbegin(), kChosenSeedBound);
  EXPECT_LT(followingSeed(~0ull), kChosenSeedBound);
  EXPECT_EQ(chosenSeed(~0ull), 18446744073709551615ull % 1000000000000000ull);
  EXPECT_EQ(chosenSeed(999999999999999), 999999999999999u);
}

}  // namespace
}  // namespace simengine
