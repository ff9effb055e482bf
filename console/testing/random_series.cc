#include "console/testing/random_series.h"

#include <cstring>

namespace console::testing {

void RandomSeries::reseedRandom(double seed) {
  unsigned char bytes[8];
  std::memcpy(bytes, &seed, sizeof bytes);
  // The two little-endian 16-bit words at byte offsets 4 and 6 of the pattern.
  const std::uint32_t word4 = bytes[4] | (static_cast<std::uint32_t>(bytes[5]) << 8);
  const std::uint32_t word6 = bytes[6] | (static_cast<std::uint32_t>(bytes[7]) << 8);
  const std::uint32_t mixed = (word4 ^ word6) & 0xFFFFu;
  state_ = (mixed << 8) | (state_ & 0xFFu);
}

}  // namespace console::testing
