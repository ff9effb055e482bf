/*
 * Turns a set's specification into tables indexed by step: where a test falls, its nominal P and
 * its futility P, if any. Chosen steps decide alone when there are any; otherwise the tests are
 * spaced by the interim step.
 */
#include "simengine/step_schedule.h"

#include <algorithm>

namespace simengine {

StepSchedule makeStepSchedule(const SetDescription& spec) {
  StepSchedule schedule;
  const float most = static_cast<float>(StepSchedule::kMaxSteps);
  const float size = std::min(spec.maxSampleSize, most);
  schedule.steps = size >= 1 ? static_cast<int>(size) : 0;
  float sinceTest = 1;
  float testsDone = 0;
  schedule.fromSchedule = !spec.schedule.asksPs();
  const std::vector<float>& chosen = spec.schedule.chosenSteps();
  if (!chosen.empty()) {
    for (std::size_t k = 0; k < chosen.size(); ++k) {
      const int s = static_cast<int>(chosen[k]);
      // The step indexes the tables, so one beyond the last step must not be written. The test's
      // number comes from k, so a skipped step does not shift the P's of the others.
      if (s < 2 || s > schedule.steps) continue;
      const bool final = k + 1 == chosen.size();
      schedule.testAt[s] = true;
      const int test = static_cast<int>(k) + 1;
      schedule.nominalP[s] = spec.schedule.pOfTest(test, final);
      if (const auto f = spec.schedule.futilityOfTest(test); f && !final) {
        schedule.futilityP[s] = *f;
        schedule.futility = true;
      }
    }
    return schedule;
  }
  for (int s = 1; s <= schedule.steps; ++s) {
    const float step = static_cast<float>(s);
    const bool final = step == spec.maxSampleSize;
    // sinceTest is 1 at the first step and again right after a test: a spacing of 10, 2 interim
    // tests and a size of 30 give tests at 10, 20 and, as the final one, 30.
    const bool interim =
        sinceTest >= spec.interimStep && testsDone + 1 <= spec.interimTests && s >= 2;
    if ((final || interim) && s >= 2) {
      sinceTest = 0;
      schedule.testAt[s] = true;
      testsDone += 1;
      schedule.nominalP[s] = spec.schedule.pOfTest(static_cast<int>(testsDone), final);
      const auto f = spec.schedule.futilityOfTest(static_cast<int>(testsDone));
      if (f && !final) {
        schedule.futilityP[s] = *f;
        schedule.futility = true;
      }
    }
    sinceTest += 1;
  }
  return schedule;
}

}  // namespace simengine
