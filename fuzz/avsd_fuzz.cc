// The whole AVSD dialogue on arbitrary answers.
#include <cstddef>
#include <cstdint>

#include "avsd/avsd.h"
#include "dialogue_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::fuzzDialogue(data, size, &avsd::runAvsd, {});
  return 0;
}
