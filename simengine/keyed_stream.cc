#include "simengine/keyed_stream.h"

#include <Random123/threefry.h>

namespace simengine {
namespace {

// Built for the processor it runs on where it is an x86-64 one (AVX-512 or
// AVX2 where there are): the experiments' streams are made here. Not in a
// build with the thread checker, whose instrumented choice of copy would
// run before the checker is set up, while the program is being loaded.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define SUITE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define SUITE_VECTOR_CLONES
#endif

// The blocks of four 64-bit numbers for counters first .. first + kBlocks - 1,
// kept number by number (out[i * kBlocks + b]: number i of block b), which
// lets the compiler run the blocks side by side in vector registers.
SUITE_VECTOR_CLONES void makeBlocks(std::uint64_t seed, std::uint64_t experiment,
                                    std::uint64_t first, std::uint64_t* out) {
  r123::Threefry4x64 generator;
  const r123::Threefry4x64::key_type key = {{seed, experiment, 0, 0}};
  for (int b = 0; b < KeyedStream::kBlocks; ++b) {
    const r123::Threefry4x64::ctr_type counter = {{first + static_cast<std::uint64_t>(b), 0, 0, 0}};
    const r123::Threefry4x64::ctr_type block = generator(counter, key);
    for (int i = 0; i < 4; ++i) out[i * KeyedStream::kBlocks + b] = block.v[i];
  }
}

}  // namespace

void KeyedStream::refill() {
  makeBlocks(key_[0], key_[1], counter_, numbers_);
  counter_ += kBlocks;
  pos_ = 0;
}

std::uint64_t followingSeed(std::uint64_t seed) {
  // The generator itself, on a key no experiment uses (experiment 0; the
  // experiments count from 1), so the run's seeds are as unrelated to each
  // other as the experiments' streams.
  r123::Threefry4x64 generator;
  const r123::Threefry4x64::ctr_type block = generator({{0, 0, 0, 0}}, {{seed, 0, 0, 0}});
  return chosenSeed(block.v[0]);
}

}  // namespace simengine
