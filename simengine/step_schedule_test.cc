/*
 * Checks where a set's tests fall and which nominal P each one takes. A helper builds a schedule
 * from three set parameters and flattens its per-step flags into a list of step numbers, which a
 * table of cases compares with the expected steps. A separate test reads the P's directly from the
 * schedule.
 */
#include "simengine/step_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace simengine {
namespace {

std::vector<int> testSteps(float maxSampleSize, float interimTests, float interimStep) {
  SetDescription spec;
  spec.maxSampleSize = maxSampleSize;
  spec.interimTests = interimTests;
  spec.interimStep = interimStep;
  const StepSchedule schedule = makeStepSchedule(spec);
  std::vector<int> steps;
  // Starts at step 1, where no test may fall, so that one placed there would show up in the list.
  for (int s = 1; s <= schedule.steps; ++s)
    if (schedule.testAt[s]) steps.push_back(s);
  return steps;
}

std::vector<int> everyStepFrom2To(int last) {
  std::vector<int> steps;
  for (int s = 2; s <= last; ++s) steps.push_back(s);
  return steps;
}

TEST(StepSchedule, FollowsTheSpacingAndTheFinalTest) {
  struct Case {
    const char* name;
    float maxSampleSize, interimTests, interimStep;
    std::vector<int> steps;
  };
  // In the first case step 48 is also 12 steps after 36, but the three interim tests are used up
  // by then, so only the final test at 50 follows.
  const Case cases[] = {
      {"50 with 3 interim tests, step 12", 50, 3, 12, {12, 24, 36, 50}},
      {"30 with 3 interim tests, step 8", 30, 3, 8, {8, 16, 24, 30}},
      {"10 with 5 interim tests, step 2", 10, 5, 2, {2, 4, 6, 8, 10}},
      {"no interim tests", 100, 0, 100, {100}},
      {"interim tests equal to the size", 20, 20, 1, everyStepFrom2To(20)},
      {"one interim test at 20", 50, 1, 20, {20, 50}},
      {"one interim test at 1 falls on step 2", 50, 1, 1, {2, 50}},
      {"a step of 0 or below tests every step from 2", 6, 3, -4, {2, 3, 4, 6}},
      {"an interim test on the last step is the final one", 40, 1, 40, {40}},
      {"a size that is not whole has no final test", 10.5f, 2, 4, {4, 8}},
      {"a size of 1 has no test", 1, 0, 1, {}},
      {"a negative number of interim tests", 30, -2, 8, {30}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testSteps(c.maxSampleSize, c.interimTests, c.interimStep), c.steps) << c.name;
  }
}

TEST(StepSchedule, FinalTestTakesTheFinalP) {
  SetDescription spec;
  spec.maxSampleSize = 50;
  spec.interimTests = 3;
  spec.interimStep = 12;
  // The two P's differ so that a mix-up between interim and final tests shows.
  spec.schedule = simengine::LookSchedule::ofTwoPs(0.01f, 0.04f);
  const StepSchedule schedule = makeStepSchedule(spec);
  EXPECT_EQ(schedule.steps, 50);
  EXPECT_EQ(schedule.nominalP[12], 0.01f);
  EXPECT_EQ(schedule.nominalP[36], 0.01f);
  EXPECT_EQ(schedule.nominalP[50], 0.04f);
}

}  // namespace
}  // namespace simengine
