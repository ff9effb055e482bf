#include "simengine/keyed_stream.h"

#include <Random123/threefry.h>


namespace simengine {

void KeyedStream::refill() {
  r123::Threefry4x64 generator;
  const r123::Threefry4x64::key_type key = {{key_[0], key_[1], 0, 0}};
  for (int b = 0; b < kBlocks; ++b) {
    const r123::Threefry4x64::ctr_type counter = {{counter_ + static_cast<std::uint64_t>(b), 0, 0, 0}};
    const r123::Threefry4x64::ctr_type block = generator(counter, key);
    // Each 64-bit number as two 32-bit ones, its low half first.
    for (int i = 0; i < 4; ++i) {
      words_[static_cast<std::size_t>(8 * b + 2 * i)] = static_cast<std::uint32_t>(block.v[i]);
      words_[static_cast<std::size_t>(8 * b + 2 * i + 1)] =
          static_cast<std::uint32_t>(block.v[i] >> 32);
    }
  }
  counter_ += kBlocks;
  pos_ = 0;
}

std::uint64_t followingSeed(std::uint64_t seed) {
  // The generator itself, on a key no experiment uses (experiment 0; the
  // experiments count from 1), so the run's seeds are as unrelated to each
  // other as the experiments' streams.
  r123::Threefry4x64 generator;
  const r123::Threefry4x64::ctr_type block = generator({{0, 0, 0, 0}}, {{seed, 0, 0, 0}});
  return block.v[0];
}

}  // namespace simengine
