#include "ruvb/details.h"

#include "simengine/details_dialogue.h"

namespace ruvb {
namespace {

constexpr simengine::DetailsTexts kDetailsTexts{
    .clearScreen = false,
    .sizeRuleLine = "  ### Below: Maximum sample size MUST be <= 10000.- !",
    .interimPWithoutInterimTests = false,
    .interimPPrompt = "  ? Nominal P of each INTERIM test(s) >",
    .finalPPrompt = "  ? Nominal P of FINAL test >",
    .experimentsPrompt = "  ? Number of experiments to be simulated in set >",
};

}  // namespace

void testDetails(BinomialRun& run) {
  // More interim tests than observations: the dialogue again from its first
  // line.
  while (!simengine::askTestDetails(run, kDetailsTexts, {})) {
  }
}

}  // namespace ruvb
