// The whole DIMVO dialogue on arbitrary answers.
#include <cstddef>
#include <cstdint>

#include "dialogue_harness.h"
#include "dimvo/dimvo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::fuzzDialogue(data, size, &dimvo::runDimvo, {});
  return 0;
}
