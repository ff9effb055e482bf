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
  for (int s = 1; s <= schedule.steps; ++s) {
    const float step = static_cast<float>(s);
    const bool final = step == spec.maxSampleSize;
    const bool interim =
        sinceTest >= spec.interimStep && testsDone + 1 <= spec.interimTests && s >= 2;
    if ((final || interim) && s >= 2) {
      sinceTest = 0;
      schedule.testAt[s] = true;
      testsDone += 1;
      schedule.nominalP[s] = spec.schedule.pOfTest(static_cast<int>(testsDone), final);
    }
    sinceTest += 1;
  }
  return schedule;
}

}  // namespace simengine
