#include "dimvo/study_questions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/number_format.h"
#include "console/rounding.h"
#include "dimvo/normal_deviate.h"

namespace dimvo {
namespace {

TestParameters atLevel(float P, float sidedness, float power = 90) {
  TestParameters parameters;
  setPower(parameters, power);
  setLevel(parameters, P, sidedness);
  return parameters;
}

TEST(NormalDeviate, UpperPointsAndTheirTails) {
  // The deviates of the program's own table, and tails far out.
  EXPECT_NEAR(upperDeviate(0.025), 1.959964, 1e-6);
  EXPECT_NEAR(upperDeviate(0.05), 1.644854, 1e-6);
  EXPECT_NEAR(upperDeviate(0.9), -1.281552, 1e-6);
  EXPECT_NEAR(upperDeviate(0.5), 0, 1e-12);
  for (const double tail : {1e-12, 1e-6, 0.001, 0.2, 0.7, 0.999999}) {
    EXPECT_NEAR(normalBelow(-upperDeviate(tail)), tail, tail * 1e-9) << tail;
  }
}

TEST(StudySize, OptionsSetLevelAndPowerAsTheCodesDo) {
  // The coded settings come back from the options, to the table's digits.
  const TestParameters standard = standardSet();
  const TestParameters options = atLevel(0.05f, 1, 90);
  EXPECT_EQ(options.P, standard.P);
  EXPECT_EQ(options.beta, standard.beta);
  EXPECT_EQ(options.power, 90);
  EXPECT_NEAR(options.zAlpha, standard.zAlpha, 1e-6);
  EXPECT_NEAR(options.zBeta, standard.zBeta, 1e-6);
  const TestParameters twoSided = atLevel(0.01f, 2, 99);
  EXPECT_NEAR(twoSided.zAlpha, deviateTable[13].deviate, 1e-6);
  EXPECT_NEAR(twoSided.zBeta, deviateTable[12].deviate, 1e-6);
  EXPECT_EQ(atLevel(0.025f, 1, 85).beta, 0.15f);
  EXPECT_EQ(atLevel(0.025f, 1, 99.9f).beta, 0.001f);  // shown as .001
  EXPECT_EQ(atLevel(0.025f, 1, 87.3f).beta, 0.127f);
  // The computed deviates give the standard set's sizes.
  const DesignInputs inputs[] = {{10, 12, 4}, {0.3f, 0.5f, -1}, {0.3f, 0.5f, -1}, {0.3f, 0.5f, -1},
                                 {4, 5, -1},  {0.3f, 0.5f, -1}, {10, 12, 4},      {0.2f, 0.4f, -1}};
  for (std::size_t i = 0; i < std::size(inputs); ++i) {
    const float design = static_cast<float>(i + 1);
    const DesignInputs& in = inputs[i];
    EXPECT_EQ(console::roundHalfEven(computeStudySize(design, options, in)->n),
              console::roundHalfEven(computeStudySize(design, standard, in)->n))
        << design;
  }
}

// R's power.t.test (exact t; sd 1) and power.prop.test, held as constants,
// against the designs' normal-theory formulas with their own corrections.
// The 3 units that designs 1 and 7 add make them conservative: their power
// lies below the exact one, their difference above it. How far, per case:
// design 1 power 0.69 to 0.82 points, difference 0.52 to 1.19 %; design 7
// power 0.62 to 0.92 points, difference 0.68 to 1.41 %; design 2 power 0.42
// to 0.82 points, difference 0.52 to 0.72 %.
struct PowerCase {
  float design, S1, S2, n, P, sidedness;
  double peer;  // R's power
};
struct DifferenceCase {
  float design, S1, n, P, sidedness, power;
  double peer;  // R's larger statistic (delta with sd 1, or p2)
};

TEST(StudyQuestions, PowerAtASizeAgainstThePeers) {
  const PowerCase cases[] = {
      // power.t.test(n, delta, sd = 1, sig.level, alternative)
      {1, 0, 0.5f, 72, 0.05f, 1, 0.91000825},
      {1, 0, 0.4f, 100, 0.05f, 2, 0.8036466},
      {1, 0, 0.5f, 86, 0.025f, 1, 0.90322989},
      // ... type = "paired"
      {7, 0, 0.5f, 45, 0.05f, 1, 0.95124005},
      {7, 0, 0.4f, 60, 0.05f, 2, 0.86161716},
      {7, 0, 0.5f, 40, 0.025f, 1, 0.86939791},
      // power.prop.test(n, p1, p2, sig.level, alternative)
      {2, 0.3f, 0.5f, 104, 0.05f, 1, 0.9077468},
      {2, 0.2f, 0.32f, 200, 0.05f, 2, 0.783234},
      {2, 0.5f, 0.6f, 400, 0.05f, 2, 0.8125156},
  };
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "design " << c.design << ", n " << c.n << ", P " << c.P);
    const float SD = c.design == 2 ? -1.0f : 1.0f;
    const std::optional<float> power =
        powerAtSize(c.design, atLevel(c.P, c.sidedness), {c.S1, c.S2, SD}, c.n);
    ASSERT_TRUE(power.has_value());
    EXPECT_NEAR(*power, 100 * c.peer, 1.0);
    EXPECT_LT(*power, 100 * c.peer);
  }
}

TEST(StudyQuestions, DifferenceAtASizeAndPowerAgainstThePeers) {
  const DifferenceCase cases[] = {
      // power.t.test(n, sd = 1, power, sig.level, alternative)$delta
      {1, 0, 100, 0.05f, 1, 80, 0.35284997},
      {1, 0, 200, 0.05f, 2, 90, 0.32493649},
      {1, 0, 150, 0.025f, 1, 90, 0.37550899},
      {7, 0, 60, 0.05f, 1, 80, 0.32474813},
      {7, 0, 80, 0.05f, 2, 90, 0.3669009},
      {7, 0, 60, 0.025f, 1, 85, 0.39330303},
      // power.prop.test(n, p1, power, sig.level, alternative)$p2
      {2, 0.2f, 200, 0.05f, 2, 80, 0.32273477},
      {2, 0.5f, 400, 0.05f, 2, 80, 0.59845021},
  };
  for (const DifferenceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "design " << c.design << ", n " << c.n << ", P " << c.P);
    const float SD = c.design == 2 ? -1.0f : 1.0f;
    const std::optional<float> S2 =
        largerStatisticAtSize(c.design, atLevel(c.P, c.sidedness, c.power), c.S1, SD, c.n);
    ASSERT_TRUE(S2.has_value());
    const double difference = *S2 - c.S1;
    const double peerDifference = c.peer - c.S1;
    EXPECT_NEAR(difference / peerDifference, 1, 0.02);
    EXPECT_GT(difference, peerDifference);
  }
}

// Each question answered, then asked again as the study size: the power
// reached at n and the larger statistic found at n give n back, for every
// design at two settings.
TEST(StudyQuestions, TheAnswersGiveTheSizeBack) {
  struct Case {
    float design, S1, S2, SD, P, sidedness, power, n;
  };
  const Case cases[] = {
      {1, 10, 12, 4, 0.05f, 1, 90, 72},       {1, 0, 0.3f, 1, 0.01f, 2, 80, 300},
      {2, 0.3f, 0.5f, -1, 0.05f, 1, 90, 104}, {2, 0.1f, 0.2f, -1, 0.01f, 2, 80, 250},
      {3, 0.3f, 0.5f, -1, 0.05f, 1, 90, 304}, {3, 0.1f, 0.4f, -1, 0.025f, 1, 85, 120},
      {4, 0.3f, 0.5f, -1, 0.05f, 1, 90, 711}, {4, 0.2f, 0.6f, -1, 0.05f, 2, 80, 100},
      {5, 4, 5, -1, 0.05f, 1, 90, 176},       {5, 1, 2, -1, 0.01f, 2, 95, 40},
      {6, 0.3f, 0.5f, -1, 0.05f, 1, 90, 114}, {6, 0.05f, 0.2f, -1, 0.05f, 2, 80, 90},
      {7, 10, 12, 4, 0.05f, 1, 90, 37},       {7, 0, 0.5f, 1, 0.025f, 1, 85, 40},
      {8, 0.2f, 0.4f, -1, 0.05f, 1, 90, 135}, {8, 0.1f, 0.3f, -1, 0.01f, 2, 80, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "design " << c.design << ", n " << c.n);
    const TestParameters level = atLevel(c.P, c.sidedness, c.power);

    const std::optional<float> power = powerAtSize(c.design, level, {c.S1, c.S2, c.SD}, c.n);
    ASSERT_TRUE(power.has_value());
    const auto sizeAt =
        computeStudySize(c.design, atLevel(c.P, c.sidedness, *power), {c.S1, c.S2, c.SD});
    ASSERT_TRUE(sizeAt.has_value());
    EXPECT_EQ(console::roundHalfEven(sizeAt->n), c.n) << "power " << *power;

    const std::optional<float> S2 = largerStatisticAtSize(c.design, level, c.S1, c.SD, c.n);
    ASSERT_TRUE(S2.has_value());
    // Typed again as the report shows it.
    const auto sizeFor = computeStudySize(c.design, level, {c.S1, console::asShown(*S2), c.SD});
    ASSERT_TRUE(sizeFor.has_value());
    EXPECT_EQ(console::roundHalfEven(sizeFor->n), c.n) << "statistic " << *S2;
  }
}

TEST(StudyQuestions, SizesTooSmallAndStatisticsWithoutRoom) {
  const TestParameters level = atLevel(0.05f, 1);
  EXPECT_EQ(unitsAdded(1), 3);
  EXPECT_EQ(unitsAdded(1.5f), 3);
  EXPECT_EQ(unitsAdded(4), 0);
  // Just above the 3 units the power is barely above the level.
  const std::optional<float> low = powerAtSize(1, level, {10, 12, 4}, 4);
  ASSERT_TRUE(low.has_value());
  EXPECT_GT(*low, 5);
  EXPECT_LT(*low, 10);
  // Design 2's corrections alone come to more than 5 units.
  EXPECT_FALSE(powerAtSize(2, level, {0.3f, 0.5f, -1}, 5).has_value());
  EXPECT_FALSE(powerAtSize(6, level, {0.3f, 0.5f, -1}, 8).has_value());
  // A large study shows 100.0 %, never more.
  EXPECT_LE(*powerAtSize(1, level, {10, 12, 4}, 9999999), 100);

  EXPECT_FALSE(largerStatisticAtSize(2, level, 0.9f, -1, 20).has_value());
  EXPECT_FALSE(largerStatisticAtSize(5, level, 1, -1, 4).has_value());  // beyond every ratio
  EXPECT_TRUE(largerStatisticAtSize(5, level, 1, -1, 40).has_value());
  // A difference that seven digits cannot show.
  EXPECT_FALSE(largerStatisticAtSize(7, level, 1e30f, 1, 10).has_value());
  struct Smaller {
    float design, S1;
    bool accepted;
  };
  const Smaller smaller[] = {
      {1, -1, false}, {1, 0, true},    {2, 1, false},    {2, 0.99f, true}, {3, 0.99f, false},
      {5, 0, false},  {5, 0.5f, true}, {8, 0.5f, false}, {8, 0.49f, true},
  };
  for (const Smaller& c : smaller) {
    EXPECT_EQ(smallerStatisticAccepted(c.design, c.S1), c.accepted) << c.design << " " << c.S1;
  }
}

// The power correction of design 2 changes its terms between bands of beta:
// at beta 0.15 the size jumps by more than a unit, and the sizes in the jump
// all reach the power at its top.
TEST(StudyQuestions, TheProportionsCorrectionMakesThePowerJump) {
  const DesignInputs inputs{0.3f, 0.5f, -1};
  const float above = computeStudySize(2, atLevel(0.05f, 1, 84.999f), inputs)->n;
  const float at = computeStudySize(2, atLevel(0.05f, 1, 85), inputs)->n;
  ASSERT_GT(at - above, 1);
  const float inside = std::ceil(above);
  ASSERT_LT(inside, at);
  EXPECT_NEAR(*powerAtSize(2, atLevel(0.05f, 1), inputs, inside), 85, 0.001);
}

}  // namespace
}  // namespace dimvo
