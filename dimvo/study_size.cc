/*
 * Works out how many units a study needs for a design, a level, a power and two statistics. The
 * setters fill TestParameters with probabilities and their normal deviates, from table rows or
 * from figures. computeStudySize squares the sum of the two deviates into K and hands it, with the
 * statistics, to the design's formula. It does not test its inputs: statisticsAccepted and, where
 * the design takes one, standardDeviationAccepted belong before it.
 */
#include "dimvo/study_size.h"

#include <cmath>
#include <cstdlib>

#include "console/number_format.h"
#include "console/rounding.h"
#include "dimvo/normal_deviate.h"

namespace dimvo {

namespace {

// Each working value is kept in single precision once its step is done; a
// step's own expression is evaluated in double.
float stored(double value) { return static_cast<float>(value); }

// A table row pairs its deviate with the probability of both tails together; beta and a one-sided
// P are one tail, so half of it.
float halved(float probability) { return probability / 2; }

// tableRow limits the index to 0 through 15, so the table has to keep at least 16 rows.
const DeviateRow& rowFor(float code) {
  return deviateTable[static_cast<std::size_t>(tableRow(code))];
}

// The views point at string literals, so a StudySizeResult can carry them without owning any text.
struct DesignTexts {
  std::string_view title;
  std::string_view comment;
};

// Codes are compared exactly, as in computeStudySize, so a code such as 1.5 gets the averages
// texts that match the formula used for it.
DesignTexts designTexts(float designCode) {
  if (designCode == 2)
    return {"TWO-GROUP DESIGN: ENUM. DATA - PROPORTIONS - *NO* Yates's corr.",
            "Actual P may be aberrant when numbers are 'small'."};
  if (designCode == 3)
    return {"TWO-GROUP DESIGN: MEASUREMENTS - CORRELATION COEFFICIENTS",
            "The method is NOT robust against non-normality."};
  if (designCode == 4)
    return {"TWO-GROUP DESIGN: MEASUREMENTS - TAU CORRELATION COEFFICIENTS",
            "Test is 'very assumption free' and conservative."};
  if (designCode == 5)
    return {"TWO-GROUP DESIGN: MEASUREMENTS - STANDARD DEVIATIONS",
            "Method is NOT robust against non-normality."};
  if (designCode == 6)
    return {"TWO-GROUP DESIGN: PROPORTIONS - *USING* YATES'S CORRECTION.",
            "  Fisher's exact test is used increasingly instead of Yates's correction."};
  if (designCode == 7)
    return {"PAIRED DESIGN: MEASUREMENTS - AVERAGES & ENUMERATION - SIGN TEST",
            "Method is robust to non-normality, but 'S.D.sensitive'."};
  if (designCode == 8)
    return {"PAIRED DESIGN: ENUMERATION - 'McNEMAR's TEST'",
            "  Yates's correction *ASSUMED*. Sample size (and test) is conservative."};
  return {"TWO-GROUP DESIGN: MEASUREMENTS - AVERAGES",
          "Method is robust to non-normality, but 'S.D.sensitive'."};
}

bool within(float value, float low, float high) { return value >= low && value <= high; }

// K times the two binomial variances over the squared difference.
float proportionsStudySize(float S1, float S2, float K) {
  // S1 = 0.3 and S2 = 0.5 give 0.46 / 0.04 = 11.5 times K; with K = 8.564 that is 98.5.
  return stored(double{K} * ((1.0 - S2) * S2 + (1.0 - S1) * S1) /
                ((double{S2} - S1) * (double{S2} - S1)));
}

// The continuity correction of Yates's correction, applied to n.
float continuityCorrected(float n, float S1, float S2) {
  // Needs S2 above S1 and n above 0. For n = 98.5 and a difference of 0.2, A is 2.097 and n
  // becomes 108.3.
  const float A = stored(std::sqrt(1.0 + 4.0 / ((double{S2} - S1) * n)) + 1.0);
  return stored(double{n} * A * A / 4.0);
}

// Terms that bring the approximation for proportions nearer to the exact
// power, chosen by beta; the bands are tested from the top.
struct PowerCorrection {
  // c1 weighs the root of n, c2 its reciprocal, so c2 matters mainly for small sizes.
  float c1;
  float c2;
};

// A bound belongs to the band below it: beta 0.15 (power 85) takes 0.4 and 7, a beta just above it
// 0.3 and 3. The size therefore jumps at some bounds, and a search over beta cannot count on a
// smooth curve.
PowerCorrection powerCorrection(float beta) {
  if (beta > 0.45f) return {0.2f, 3.0f};
  if (beta > 0.35f) return {0.2f, 3.0f};
  if (beta > 0.25f) return {0.2f, 3.0f};
  if (beta > 0.15f) return {0.3f, 3.0f};
  if (beta > 0.06f) return {0.4f, 7.0f};
  if (beta > 0.03f) return {0.7f, 7.0f};
  return {0.9f, 3.0f};
}

std::optional<float> designTwo(const TestParameters& parameters, const DesignInputs& inputs,
                               float K) {
  float n = proportionsStudySize(inputs.S1, inputs.S2, K);
  // Both variances vanish for S1 = 0 and S2 = 1, which makes n 0; c2 / root would then divide by
  // zero.
  if (n == 0) return std::nullopt;
  // For strict levels this raises n first, and the terms chosen by beta then work on the raised
  // value. At P = 0.05 it is skipped: 98.5 + 0.4 * 9.92 + 1 + 7 / 9.92 gives 104.2.
  if (parameters.P <= 0.04f) n = stored(n + 0.2f * std::sqrt(double{n}) + 1.0);
  const PowerCorrection c = powerCorrection(parameters.beta);
  const double root = std::sqrt(double{n});
  return stored(n + c.c1 * root + 1.0 + c.c2 / root);
}

// The order counts, since the last root is taken of the already corrected n: 98.5 becomes 108.3,
// then 111.3, then 114.4.
std::optional<float> designSix(const DesignInputs& inputs, float K) {
  float n = proportionsStudySize(inputs.S1, inputs.S2, K);
  if (n == 0) return std::nullopt;
  n = continuityCorrected(n, inputs.S1, inputs.S2);
  n = stored(n + 3.0);
  return stored(n + 0.2f * std::sqrt(double{n}) + 1.0);
}

// The factors 2 and sqrt(2) cancel, so SE squared is the sum of 1 - S * S over both statistics.
// For 0.3 and 0.5 that is 1.66, and n is 2 * 1.66 / 0.04 * K, or 711 at K = 8.564.
float designFour(const DesignInputs& inputs, float K) {
  const double S1 = inputs.S1;
  const double S2 = inputs.S2;
  float SE = stored(std::sqrt(((1.0 - S2 * S2) + (1.0 - S1 * S1)) * 2.0));
  SE = stored(SE / std::sqrt(2.0));
  const float d = stored((S2 - S1) / SE);
  return stored(2.0 / (double{d} * d) * K);
}

// SE is the mean of the two statistics over sqrt(2), so only their ratio matters. With S1 = 0 the
// effect d is the same for any S2, and the size no longer depends on it.
float designFive(const DesignInputs& inputs, float K) {
  const double S1 = inputs.S1;
  const double S2 = inputs.S2;
  const float SE = stored((S2 + S1) / std::sqrt(2.0) * 0.5);
  const float d = stored((S2 - S1) / SE);
  const float n = stored(2.0 / (double{d} * d) * K);
  return stored(n + 3.0);
}

float designEight(const DesignInputs& inputs, float K) {
  const double S1 = inputs.S1;
  const double S2 = inputs.S2;
  // The terms add up to S1 + S2 minus the squared difference: 0.56 for 0.2 and 0.4, which makes n
  // 14 times K before the corrections.
  const float SE = stored(std::sqrt((S1 - S2 * S2 + S2) + (2.0 * S2 * S1 - S1 * S1)));
  const float d = stored((S2 - S1) / SE);
  float n = stored(K / (double{d} * d));
  n = continuityCorrected(n, inputs.S1, inputs.S2);
  n = stored(n + 3.0);
  return stored(n + 0.2f * std::sqrt(double{n}));
}

// Designs 1 and 7: the effect is the difference in standard deviations.
float designOneOrSeven(float designCode, const DesignInputs& inputs, float K) {
  // Averages 10 and 12 with SD 4 give d = 0.5. At K = 8.564 design 1 needs 8 * K + 3 = 71.5 per
  // group, design 7 needs 4 * K + 3 = 37.3 pairs.
  const float d = stored((double{inputs.S2} - inputs.S1) / inputs.SD);
  const double dSquared = double{d} * d;
  const float n = designCode == 7 ? stored(K / dSquared) : stored(2.0 / dSquared * K);
  return stored(n + 3.0);
}

}  // namespace

// The limits are applied before the cast, because converting a float outside int's range is
// undefined; the negated test also sends a NaN row to 0.
int tableRow(float code) {
  const float row = console::roundHalfEven(code);
  if (!(row >= 0)) return 0;
  if (row > 15) return 15;
  return static_cast<int>(row);
}

std::string_view designName(float designCode) {
  const int row = tableRow(designCode);
  return row < static_cast<int>(designNames.size()) ? designNames[static_cast<std::size_t>(row)]
                                                    : designNames[0];
}

// Row 10 gives a one-sided P of 0.05 and row 9 a beta of 0.1, so the power is 90 and K comes to
// about 8.564.
TestParameters standardSet() {
  TestParameters parameters;
  parameters.sidednessCode = 1;
  parameters.betaCode = 9;
  parameters.pCode = 10;
  parameters.zAlpha = deviateTable[10].deviate;
  parameters.P = halved(deviateTable[10].probability);
  parameters.zBeta = deviateTable[9].deviate;
  parameters.beta = halved(deviateTable[9].probability);
  parameters.power = (1 - parameters.beta) * 100;
  return parameters;
}

// The code is stored as given, while the row comes from its rounded and limited value.
void selectBeta(TestParameters& parameters, float betaCode) {
  const DeviateRow& row = rowFor(betaCode);
  parameters.betaCode = betaCode;
  parameters.zBeta = row.deviate;
  parameters.beta = halved(row.probability);
  parameters.power = (1 - parameters.beta) * 100;
}

// Needs a power strictly between 0 and 100, the range in which upperDeviate has an answer.
// betaCode keeps its earlier value and no longer describes beta afterwards.
void setPower(TestParameters& parameters, float powerPercent) {
  // The power is taken as the decimal figure it shows as (99.9, not the
  // single-precision 99.90000153), so that beta shows as .001.
  const double shown = std::strtod(console::formatNumber(powerPercent).c_str(), nullptr);
  const double beta = (100.0 - shown) / 100.0;
  parameters.beta = stored(beta);
  parameters.zBeta = stored(upperDeviate(beta));
  parameters.power = powerPercent;
}

void setLevel(TestParameters& parameters, float P, float sidednessCode) {
  parameters.sidednessCode = sidednessCode;
  parameters.P = P;
  // P is kept whole, but a two-sided test splits it over both tails: 0.05 looks up a tail of 0.025
  // and gets 1.96, where one-sided it gets 1.645.
  parameters.zAlpha = stored(upperDeviate(sidednessCode == 2 ? P / 2.0 : double{P}));
}

// Differs from selectOneSidedP only in keeping the row's full probability; neither sets
// sidednessCode, which is left to the caller.
void selectTwoSidedP(TestParameters& parameters, float pCode) {
  const DeviateRow& row = rowFor(pCode);
  parameters.pCode = pCode;
  parameters.zAlpha = row.deviate;
  parameters.P = row.probability;
}

void selectOneSidedP(TestParameters& parameters, float pCode) {
  const DeviateRow& row = rowFor(pCode);
  parameters.pCode = pCode;
  parameters.zAlpha = row.deviate;
  parameters.P = halved(row.probability);
}

// Written as a list of exceptions so that a code without a formula of its own takes an SD, just as
// computeStudySize falls back to designOneOrSeven.
bool takesStandardDeviation(float designCode) {
  return !(designCode == 2 || designCode == 3 || designCode == 4 || designCode == 5 ||
           designCode == 6 || designCode == 8);
}

bool statisticsAccepted(float designCode, float S1, float S2) {
  // S2 has to be strictly larger, as the formulas divide by the difference or its square.
  if (S2 < S1 || S2 == S1 || S2 < 0 || S1 < 0) return false;
  if (designCode == 2 || designCode == 4 || designCode == 6)
    return within(S2, 0, 1) && within(S1, 0, 1);
  // The limit of 0.99 keeps 1 - S above zero in the logarithms of correlationStudySize.
  if (designCode == 3) return within(S2, 0, 0.99f) && within(S1, 0, 0.99f);
  // The two proportions of McNemar's design are those of the two kinds of
  // unlike pairs, which together are at most all pairs.
  if (designCode == 8) return within(S2, 0.01f, 0.99f) && within(S1, 0.01f, 0.99f) && S1 + S2 <= 1;
  return true;
}

bool standardDeviationAccepted(float SD) { return SD > 0; }

float sumOfDeviatesSquared(const TestParameters& parameters) {
  const float sum = parameters.zAlpha + parameters.zBeta;
  return sum * sum;
}

CorrelationLoop correlationStudySize(float S1, float S2, float K) {
  const float z2 = stored(0.5 * std::log((1.0 + S2) / (1.0 - S2)));
  const float z1 = stored(0.5 * std::log((1.0 + S1) / (1.0 - S1)));
  // The study size depends on itself through the standard error 1/sqrt(n - 3);
  // the guess N moves half-way to each new n until the two agree within 1.
  // In single precision large sizes can stop short of that, so the loop also
  // ends when the guess no longer changes, and after a bounded number of passes.
  constexpr int kMaxPasses = 300;
  CorrelationLoop loop;
  // Starting high and averaging with sizes above 3 keeps N - 3 positive. For 0.3 and 0.5 at K =
  // 8.564 the first pass gives n = 301, so the next guess is about 5150; the loop settles near
  // 304.
  float N = 10000;
  for (;;) {
    ++loop.passes;
    const float V = stored(1.0 / (double{N} - 3.0) * N);
    const float SE = stored(std::sqrt(double{V}));
    const float d = stored((double{z2} - z1) / SE);
    float n = stored(2.0 / (double{d} * d) * K);
    n = stored(n + 3.0);
    loop.n = n;
    // An infinite or NaN size can never come within 1 of the guess; it goes back as it is, and
    // computeStudySize turns it into an empty result.
    if (!std::isfinite(n)) return loop;
    const float diff = n - N > 0 ? n - N : N - n;
    if (diff < 1) return loop;
    const float next = stored((double{n} + N) / 2.0);
    if (next == N || loop.passes >= kMaxPasses) return loop;
    N = next;
  }
}

std::optional<StudySizeResult> computeStudySize(float designCode, const TestParameters& parameters,
                                                const DesignInputs& inputs) {
  const float K = sumOfDeviatesSquared(parameters);
  std::optional<float> n;
  if (designCode == 2) {
    n = designTwo(parameters, inputs, K);
  } else if (designCode == 3) {
    n = correlationStudySize(inputs.S1, inputs.S2, K).n;
  } else if (designCode == 4) {
    n = designFour(inputs, K);
  } else if (designCode == 5) {
    n = designFive(inputs, K);
  } else if (designCode == 6) {
    n = designSix(inputs, K);
  } else if (designCode == 8) {
    n = designEight(inputs, K);
  } else {
    n = designOneOrSeven(designCode, inputs, K);
  }
  // A size beyond single precision, or twice it, cannot be reported.
  if (!n || !std::isfinite(*n) || !std::isfinite(2 * console::roundHalfEven(*n)))
    return std::nullopt;
  const DesignTexts texts = designTexts(designCode);
  // The size goes out unrounded, so that searches can compare it with a given n; rounding is the
  // caller's step.
  return StudySizeResult{*n, texts.title, texts.comment};
}

}  // namespace dimvo
