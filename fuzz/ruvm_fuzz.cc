// The whole RUVM dialogue on arbitrary answers. The input's first byte
// chooses how the clock runs and its first line is the "RUVFAC.DAT" found at
// start (none when empty); the lines after it are the answers.
#include <cstddef>
#include <cstdint>

#include "dialogue_harness.h"
#include "ruvm/ruvm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::fuzzDialogue(data, size, &ruvm::runRuvm, {.simulator = true});
  return 0;
}
