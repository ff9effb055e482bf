// The whole ZOLT dialogue on arbitrary answers.
#include <cstddef>
#include <cstdint>

#include "dialogue_harness.h"
#include "zolt/zolt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::fuzzDialogue(data, size, &zolt::runZolt, {});
  return 0;
}
