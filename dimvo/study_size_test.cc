/*
 * Checks the study-size calculator in stages: codes select table rows, the deviates of those rows
 * give K, and K with two statistics gives an unrounded size. Parameters come either from
 * standardSet or from the local helper, which picks the beta row and then a one-sided or two-sided
 * P row. Acceptance of a pair and the existence of a size are tested apart, because proportions of
 * 0 and 1 pass the first and still have no size. The tests share no state, so they can run in any
 * order.
 */
#include "dimvo/study_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/rounding.h"

namespace dimvo {
namespace {

// Parameters as the ordinary start sets them: beta code, sidedness, P code.
TestParameters ordinary(float betaCode, float sidednessCode, float pCode) {
  TestParameters parameters;
  selectBeta(parameters, betaCode);
  parameters.sidednessCode = sidednessCode;
  // One P code stands for two levels, so the sidedness decides which function reads it. Code 10
  // selects the row with probability 0.1, which gives P 0.1 two-sided but 0.05 one-sided; the
  // deviate 1.644854 is the same.
  if (sidednessCode == 1) {
    selectOneSidedP(parameters, pCode);
  } else {
    selectTwoSidedP(parameters, pCode);
  }
  return parameters;
}

TEST(StudySize, FormulaTable) {
  const TestParameters standard = standardSet();
  struct Case {
    const char* what;
    float design;
    TestParameters parameters;
    DesignInputs inputs;
    float unrounded;  // to two decimals
    float rounded;
  };
  // The first row can be followed by hand: d = (12 - 10) / 4 = 0.5 and K = 8.563852, so 2 * K /
  // 0.25 + 3 = 71.51. The paired design drops the factor 2 and gives 37.26. In the sign test row
  // the deviation is sqrt(0.75 * 0.25), so d squared is 1/3 and 3 * K + 3 = 28.69.
  const Case cases[] = {
      {"averages", 1, standard, {10, 12, 4}, 71.51f, 72},
      {"paired differences", 7, standard, {10, 12, 4}, 37.26f, 37},
      {"proportions", 2, standard, {0.3f, 0.5f, -1}, 104.16f, 104},
      {"proportions, Yates", 6, standard, {0.3f, 0.5f, -1}, 114.36f, 114},
      {"McNemar", 8, standard, {0.2f, 0.4f, -1}, 135.01f, 135},
      {"correlations", 3, standard, {0.3f, 0.5f, -1}, 303.85f, 304},
      {"tau", 4, standard, {0.3f, 0.5f, -1}, 710.80f, 711},
      {"standard deviations", 5, standard, {4, 5, -1}, 176.42f, 176},
      {"proportions, level correction", 2, ordinary(9, 2, 13), {0.3f, 0.5f, -1}, 181.55f, 182},
      {"averages, two-sided, beta .01", 1, ordinary(12, 2, 11), {10, 12, 4}, 149.98f, 150},
      {"design code 1.5 computes as averages", 1.5f, standard, {10, 12, 4}, 71.51f, 72},
      {"sign test then paired", 7, standard, {0.5f, 0.75f, 0.4330127f}, 28.69f, 29},
      {"many units", 1, standard, {10, 10.05f, 4}, 109619.46f, 109619},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<StudySizeResult> result =
        computeStudySize(c.design, c.parameters, c.inputs);
    // Ends the test before an empty result is dereferenced below.
    ASSERT_TRUE(result.has_value());
    // The tolerance is just above half a unit of the second decimal and grows with sizes above
    // 1000. Near 109619 neighbouring floats are already 0.0078 apart, so a fixed 0.006 would be
    // finer than the type.
    EXPECT_NEAR(result->n, c.unrounded, 0.006f * std::max(1.0f, c.unrounded / 1000));
    // Sizes go to the nearest whole number, not upwards: 37.26 must become 37.
    EXPECT_EQ(console::roundHalfEven(result->n), c.rounded);
  }
}

TEST(StudySize, SmallStudiesOfProportions) {
  // The sizes behind the warnings of the report.
  const TestParameters standard = standardSet();
  EXPECT_EQ(console::roundHalfEven(computeStudySize(2, standard, {0.05f, 0.3f, -1})->n), 40);
  EXPECT_EQ(console::roundHalfEven(computeStudySize(2, standard, {0.5f, 0.9f, -1})->n), 23);
}

TEST(StudySize, StandardSetAndKIsTheSquaredSum) {
  const TestParameters standard = standardSet();
  EXPECT_EQ(standard.sidednessCode, 1);
  EXPECT_EQ(standard.betaCode, 9);
  EXPECT_EQ(standard.pCode, 10);
  // Exact comparison works here because P is the table's 0.1f halved, and halving a float changes
  // only its exponent. The same holds for beta, 0.2f halved.
  EXPECT_EQ(standard.P, 0.05f);
  EXPECT_EQ(standard.zAlpha, 1.644854f);
  EXPECT_EQ(standard.beta, 0.1f);
  EXPECT_EQ(standard.zBeta, 1.281552f);
  EXPECT_NEAR(sumOfDeviatesSquared(standard), 8.563852f, 1e-5f);
}

TEST(StudySize, CodesSelectTableRows) {
  struct BetaCase {
    float code, beta, zBeta;
  };
  // Beta is half the row's probability: code 12 selects 0.02 and gives 0.01. Code 9.4 falls to row
  // 9, and 0.3 to row 0, where beta and deviate are both 0.
  const BetaCase betas[] = {
      {12, 0.01f, 2.326348f}, {10, 0.05f, 1.644854f},  {9, 0.1f, 1.281552f},
      {7, 0.2f, 0.841621f},   {5, 0.3f, 0.524401f},    {3, 0.4f, 0.253347f},
      {1, 0.5f, 0},           {9.4f, 0.1f, 1.281552f}, {0.3f, 0, 0},
  };
  for (const BetaCase& c : betas) {
    TestParameters parameters;
    selectBeta(parameters, c.code);
    EXPECT_EQ(parameters.betaCode, c.code);
    EXPECT_EQ(parameters.beta, c.beta) << c.code;
    EXPECT_EQ(parameters.zBeta, c.zBeta) << c.code;
  }
  struct PCase {
    bool twoSided;
    float code, P, zAlpha;
  };
  // The codes ending in .5 pin rounding to the even row: 11.5 and 12.5 both select row 12, while
  // 9.5 selects row 10. Rounding halves upwards would send 12.5 to row 13 and P 0.01.
  const PCase ps[] = {
      {true, 13, 0.01f, 2.575829f},    {true, 11, 0.05f, 1.959964f},
      {true, 10, 0.1f, 1.644854f},     {false, 12, 0.01f, 2.326348f},
      {false, 10, 0.05f, 1.644854f},   {false, 9, 0.1f, 1.281552f},
      {true, 11.5f, 0.02f, 2.326348f}, {true, 12.5f, 0.02f, 2.326348f},
      {false, 9.5f, 0.05f, 1.644854f},
  };
  for (const PCase& c : ps) {
    TestParameters parameters;
    if (c.twoSided) {
      selectTwoSidedP(parameters, c.code);
    } else {
      selectOneSidedP(parameters, c.code);
    }
    // The code is kept as typed, 11.5 and not 12; rounding applies only to the lookup.
    EXPECT_EQ(parameters.pCode, c.code);
    EXPECT_EQ(parameters.P, c.P) << c.code;
    EXPECT_EQ(parameters.zAlpha, c.zAlpha) << c.code;
  }
  // The text goes by the nearest whole code, halves to even, so 1.5 shows the text of design 2
  // although it computes as design 1.
  EXPECT_EQ(designName(1.5f), designNames[2]);
  EXPECT_EQ(designName(0.4f), "");
}

TEST(StudySize, AcceptedStatistics) {
  struct Case {
    float design, S1, S2;
    bool accepted;
  };
  // The cases lie on both sides of the limits: 0.99 passes and 0.995 fails for designs 3 and 8,
  // 0.01 passes and 0.005 fails for design 8. The pair 0.4 and 0.6 is delicate: as floats they add
  // up to slightly more than 1, and the sum becomes 1 only when rounded to single precision. A sum
  // kept in double and compared with exactly 1 would refuse it.
  const Case cases[] = {
      {1, 12, 10, false},  // larger below smaller
      {1, 10, 10, false},  // equal
      {1, 0, 0, false},    // two empty answers
      {1, -2, 3, false},   // negative
      {5, -2, -1, false},       {1, 0, 3, true},         {2, 0.3f, 1.2f, false},
      {4, 0.3f, 1.2f, false},   {6, 0.3f, 1.2f, false},  {2, 0, 1, true},
      {3, 0.3f, 0.995f, false}, {3, 0.3f, 0.99f, true},  {8, 0.005f, 0.5f, false},
      {8, 0.5f, 0.995f, false}, {8, 0.01f, 0.99f, true}, {5, 0, 1000, true},
      {8, 0.5f, 0.8f, false},  // McNemar: more unlike pairs than pairs
      {8, 0.4f, 0.6f, true},   // every pair unlike
      {8, 0.3f, 0.7f, true},    {7, 0.5f, 0.75f, true},  {1.5f, 0.3f, 1.2f, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statisticsAccepted(c.design, c.S1, c.S2), c.accepted)
        << c.design << ": " << c.S1 << " " << c.S2;
  }
  EXPECT_TRUE(takesStandardDeviation(1));
  EXPECT_TRUE(takesStandardDeviation(7));
  EXPECT_TRUE(takesStandardDeviation(1.5f));
  EXPECT_FALSE(takesStandardDeviation(8));
  EXPECT_FALSE(standardDeviationAccepted(0));
  // -1 is the mark for a design without a deviation, so it must not pass as a value.
  EXPECT_FALSE(standardDeviationAccepted(-1));
  EXPECT_TRUE(standardDeviationAccepted(0.0001f));
}

TEST(StudySize, CorrelationLoopConverges) {
  const CorrelationLoop loop =
      correlationStudySize(0.3f, 0.5f, sumOfDeviatesSquared(standardSet()));
  // An exact count, so a changed starting value or stopping rule shows here even if the size stays
  // the same.
  EXPECT_EQ(loop.passes, 15);
  EXPECT_NEAR(loop.n, 303.85f, 0.006f);
  // A difference of one step in single precision: the size is beyond every
  // whole-number step, and the loop still ends.
  const CorrelationLoop tiny =
      correlationStudySize(0.5f, std::nextafter(0.5f, 1.0f), sumOfDeviatesSquared(standardSet()));
  // The step from 0.5 is 2^-24, about 7.9e-8 on Fisher's z scale, which puts the size near 2.7e15.
  // The bound of 1e14 leaves room for rounding in so small a difference.
  EXPECT_TRUE(std::isfinite(tiny.n));
  EXPECT_GT(tiny.n, 1e14f);
  EXPECT_LE(tiny.passes, 300);
}

TEST(StudySize, InputsWithoutAStudySize) {
  // Proportions 0 and 1 make the first n 0, which the corrections divide by.
  const TestParameters standard = standardSet();
  const TestParameters strict = ordinary(9, 2, 13);  // P 0.01: the level correction applies
  // statisticsAccepted lets this pair through, so the empty result is what tells the caller to ask
  // again.
  EXPECT_FALSE(computeStudySize(2, standard, {0, 1, -1}).has_value());
  EXPECT_FALSE(computeStudySize(2, strict, {0, 1, -1}).has_value());
  EXPECT_FALSE(computeStudySize(6, standard, {0, 1, -1}).has_value());
  EXPECT_FALSE(computeStudySize(6, strict, {0, 1, -1}).has_value());
  // Nearly 0 and 1 still have a size.
  EXPECT_TRUE(computeStudySize(2, standard, {0.001f, 1, -1}).has_value());
  EXPECT_TRUE(computeStudySize(6, standard, {0, 0.999f, -1}).has_value());
  // Effects too small for single precision.
  const float smallest = std::numeric_limits<float>::denorm_min();
  // The square of the smallest float is 0 in single precision, so the size has no finite value.
  EXPECT_FALSE(computeStudySize(1, standard, {0, smallest, 1}).has_value());
  // Here d is 1e-30, and K / d^2 is near 8.6e60, far beyond the largest float of about 3.4e38.
  EXPECT_FALSE(computeStudySize(7, standard, {1, 2, 1e30f}).has_value());
  EXPECT_FALSE(computeStudySize(3, standard, {0, smallest, -1}).has_value());
  EXPECT_FALSE(computeStudySize(2, standard, {smallest, 2 * smallest, -1}).has_value());
  // A very small standard deviation gives the limit of 3 units, not a failure.
  const std::optional<StudySizeResult> tinySD = computeStudySize(1, standard, {10, 12, 1e-30f});
  ASSERT_TRUE(tinySD.has_value());
  // With d = 2e30 the first term is about 4e-60 and vanishes beside the 3 added units. An
  // overflowing d squared must therefore not be taken for a failure.
  EXPECT_EQ(tinySD->n, 3);
}

TEST(StudySize, TitlesAndComments) {
  const TestParameters standard = standardSet();
  // Dereferences the result unchecked, so it may be called only with inputs that have a size.
  const auto result = [&](float design, DesignInputs inputs) {
    return *computeStudySize(design, standard, inputs);
  };
  EXPECT_EQ(result(1.5f, {10, 12, 4}).title, "TWO-GROUP DESIGN: MEASUREMENTS - AVERAGES");
  EXPECT_EQ(result(7, {10, 12, 4}).title,
            "PAIRED DESIGN: MEASUREMENTS - AVERAGES & ENUMERATION - SIGN TEST");
  EXPECT_EQ(result(6, {0.3f, 0.5f, -1}).comment,
            "  Fisher's exact test is used increasingly instead of Yates's correction.");
  EXPECT_EQ(result(8, {0.2f, 0.4f, -1}).comment,
            "  Yates's correction *ASSUMED*. Sample size (and test) is conservative.");
}

}  // namespace
}  // namespace dimvo
