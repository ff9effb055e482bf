// The whole ZOLT dialogue on arbitrary answers.
#include <cstddef>
#include <cstdint>

#include "zolt/zolt.h"
#include "dialogue_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::fuzzDialogue(data, size, &zolt::runZolt, {});
  return 0;
}
