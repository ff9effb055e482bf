#pragma once

#include <cstdint>

#include "console/platform.h"

namespace console::testing {

/// An entropy source that always gives the same seed, so that a run without
/// --seed is the same run every time.
class FixedEntropy final : public EntropySource {
 public:
  explicit FixedEntropy(std::uint64_t seed = 0x5EED5EED12345678ull) : seed_(seed) {}
  std::uint64_t seed() override { return seed_; }

 private:
  std::uint64_t seed_;
};

}  // namespace console::testing
