#pragma once

#include <array>
#include <optional>
#include <string_view>

// The study-size calculator's tables, test parameters and formulas: from a
// design, two statistics (and a standard deviation) and the chosen level of
// significance and power to the unrounded number of units per group, or of
// pairs.

namespace dimvo {

/// A two-sided tail probability of the standard normal distribution and the
/// deviate z with 2 * (1 - Phi(z)) equal to it.
struct DeviateRow {
  float probability = 0;
  float deviate = 0;
};

/// Rows 0 to 15. Beta codes, P codes and the standard set are row numbers.
using DeviateTable = std::array<DeviateRow, 16>;

inline constexpr DeviateTable deviateTable = {{
    {0.0f, 0.0f},
    {1.0f, 0.0f},
    {0.9f, 0.125661f},
    {0.8f, 0.253347f},
    {0.7f, 0.38532f},
    {0.6f, 0.524401f},
    {0.5f, 0.67449f},
    {0.4f, 0.841621f},
    {0.3f, 1.036433f},
    {0.2f, 1.281552f},
    {0.1f, 1.644854f},
    {0.05f, 1.959964f},
    {0.02f, 2.326348f},
    {0.01f, 2.575829f},
    {0.002f, 3.090233f},
    {0.001f, 3.290527f},
}};

/// Texts shown behind "  DESIGN CHOSEN: ", by design code; text 0 is empty.
using DesignNames = std::array<std::string_view, 10>;

inline constexpr DesignNames designNames = {
    "",
    "  Two-group design, comparison of averages (two-sample t- and Wilcoxon's test).",
    "  Two-group design, comparison of proportions, *NO* Yates's correction.",
    "  Two-group design, comparison of correlation coefficients (r and rank).",
    "  Two-group design, comparison of Tau correlation coefficients.",
    "  Two-group design, comparison of standard deviations.",
    "  Two-group design, proportions, *USING* Yates's correction.",
    "  Paired design, testing differences (t, matched-pairs, sign test).",
    "  Paired design, enumeration (McNEMAR's test).",
    "  Paired design, enumeration (Sign test).",
};

/// The test's settings; every field is set by the standard set and by the
/// ordinary path alike, so no calculation uses an earlier one's values.
struct TestParameters {
  float sidednessCode = 0;  ///< 1 one-sided; the report says two-sided only for exactly 2.
  float betaCode = 0;       ///< The beta code as typed.
  float pCode = 0;          ///< The P code as typed.
  float zBeta = 0;          ///< Normal deviate for beta.
  float beta = 0;           ///< Risk of an error of type II; power is 1 - beta.
  float zAlpha = 0;         ///< Normal deviate for the level of significance.
  float P = 0;              ///< Level of significance as chosen and reported.
  float power = 0;          ///< In per cent, as reported: (1 - beta) * 100, or as typed.
};

/// The two statistics of the alternative hypothesis and the standard
/// deviation (-1: the design takes none).
struct DesignInputs {
  float S1 = 0;   ///< The smaller statistic.
  float S2 = 0;   ///< The larger statistic.
  float SD = -1;  ///< Of single values, or of paired differences.
};

/// The unrounded study size and the design's report texts.
struct StudySizeResult {
  float n = 0;
  std::string_view title;
  std::string_view comment;
};

/// The table row a code selects: the nearest whole number, halves to even.
int tableRow(float code);

/// The design text for a design code, chosen by the nearest whole code.
std::string_view designName(float designCode);

/// One-sided P 0.05 and beta 0.1 (power 90 %).
TestParameters standardSet();
/// Sets zBeta and beta (the row's probability halved) from a beta code.
void selectBeta(TestParameters& parameters, float betaCode);
/// Sets zAlpha and P (the row's probability) from a two-sided P code.
void selectTwoSidedP(TestParameters& parameters, float pCode);
/// Sets zAlpha and P (the row's probability halved) from a one-sided P code.
void selectOneSidedP(TestParameters& parameters, float pCode);

/// Sets beta, zBeta and the power from a power in per cent, above 0 and
/// below 100, that no beta code need stand for.
void setPower(TestParameters& parameters, float powerPercent);
/// Sets the sidedness, P and zAlpha from a level above 0 and below 0.5: P
/// is alpha for a one-sided test (code 1), 2 * alpha for a two-sided one.
void setLevel(TestParameters& parameters, float P, float sidednessCode);

/// Designs 1 and 7, and design codes that are not whole numbers, take a
/// standard deviation and compute as design 7 (paired) or 1 (two groups).
bool takesStandardDeviation(float designCode);

/// Whether the pair S1, S2 is accepted: S1 < S2, both not negative, and
/// within the design's own range (for McNemar's design also S1 + S2 at
/// most 1).
bool statisticsAccepted(float designCode, float S1, float S2);

/// The standard deviation is accepted when it is above 0: with none the
/// effect is not defined.
bool standardDeviationAccepted(float SD);

/// (zAlpha + zBeta) squared, as the product of two equal sums.
float sumOfDeviatesSquared(const TestParameters& parameters);

/// The Fisher's z loop for two correlation coefficients, with the number of
/// passes it took (for checking its convergence).
struct CorrelationLoop {
  float n = 0;
  int passes = 0;
};
CorrelationLoop correlationStudySize(float S1, float S2, float K);

/// The unrounded study size for accepted inputs (statisticsAccepted, and a
/// standard deviation above 0 where the design takes one). Empty when the
/// inputs give no study size: two proportions of exactly 0 and 1 (designs 2
/// and 6, whose corrections divide by the first n of 0), or a result beyond
/// single precision. Such inputs are asked again like a refused pair.
std::optional<StudySizeResult> computeStudySize(float designCode, const TestParameters& parameters,
                                                const DesignInputs& inputs);

}  // namespace dimvo
