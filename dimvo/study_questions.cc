#include "dimvo/study_questions.h"

#include <cmath>
#include <optional>

#include "console/number_format.h"
#include "dimvo/normal_deviate.h"

namespace dimvo {

namespace {

float stored(double value) { return static_cast<float>(value); }

// The deviate for beta beyond which every power shows as 100.0 %.
constexpr float kHighestDeviate = 6;
// Steps of the walk down the deviates, and across the range of a bounded
// statistic, before the step in which the size passes n is halved.
constexpr int kSteps = 256;

bool sizeAtMost(const std::optional<StudySizeResult>& result, float n) {
  return result && result->n <= n;
}

// The design's bounds of the larger statistic; empty where it has none.
std::optional<float> largestStatistic(float designCode, float S1) {
  if (designCode == 2 || designCode == 4 || designCode == 6) return 1.0f;
  if (designCode == 3) return 0.99f;
  if (designCode == 8) return std::fmin(0.99f, 1 - S1);
  return std::nullopt;
}

}  // namespace

float unitsAdded(float designCode) {
  if (designCode == 2) return 1;
  if (designCode == 4) return 0;
  if (designCode == 6) return 4;
  return 3;
}

std::optional<float> powerAtSize(float designCode, const TestParameters& parameters,
                                 const DesignInputs& inputs, float n) {
  TestParameters trial = parameters;
  const auto fits = [&](float zBeta) {
    trial.zBeta = zBeta;
    trial.beta = stored(normalBelow(-zBeta));
    return sizeAtMost(computeStudySize(designCode, trial, inputs), n);
  };
  // The size grows with the deviate for beta from the level's (K = 0) up,
  // except that the power correction of design 2 jumps up between its bands
  // of beta and, for the smallest sizes, falls before it grows. So the walk
  // goes down from the top to the first deviate whose size is at most n,
  // and the step above it is halved down to single precision.
  const float lowest = -parameters.zAlpha;
  const auto deviate = [&](int step) {
    return stored(lowest + (double{kHighestDeviate} - lowest) * step / kSteps);
  };
  if (fits(kHighestDeviate)) return stored(100 * normalBelow(kHighestDeviate));
  int step = kSteps - 1;
  while (step >= 0 && !fits(deviate(step))) --step;
  if (step < 0) return std::nullopt;
  float reached = deviate(step);
  float missed = deviate(step + 1);
  for (;;) {
    const float middle = stored((double{reached} + missed) / 2);
    if (middle == reached || middle == missed) break;
    (fits(middle) ? reached : missed) = middle;
  }
  return stored(100 * normalBelow(reached));
}

bool smallerStatisticAccepted(float designCode, float S1) {
  if (!(S1 >= 0)) return false;
  if (designCode == 5) return S1 > 0;
  const std::optional<float> largest = largestStatistic(designCode, S1);
  return !largest || S1 < *largest;
}

std::optional<float> largerStatisticAtSize(float designCode, const TestParameters& parameters,
                                           float S1, float SD, float n) {
  const auto fits = [&](float S2) {
    return statisticsAccepted(designCode, S1, S2) &&
           sizeAtMost(computeStudySize(designCode, parameters, {S1, S2, SD}), n);
  };
  // The size falls as the larger statistic moves away from the smaller,
  // except for the smallest sizes of design 2 (see powerAtSize). The walk
  // goes up from S1, across the design's range in even steps or, where the
  // statistic has no bound, in doubling ones, to the first statistic whose
  // size is at most n; the step below it is halved.
  float missed = S1;
  float found = S1;
  if (const std::optional<float> largest = largestStatistic(designCode, S1)) {
    int step = 1;
    for (; step <= kSteps; ++step) {
      found = stored(S1 + (double{*largest} - S1) * step / kSteps);
      if (fits(found)) break;
      missed = found;
    }
    if (step > kSteps) return std::nullopt;
  } else {
    const double scale = std::fabs(double{S1}) + (SD > 0 ? SD : 1.0);
    double width = scale * 1e-6;
    for (;;) {
      found = stored(S1 + width);
      if (!std::isfinite(found)) return std::nullopt;
      if (found > S1 && fits(found)) break;
      missed = found > S1 ? found : S1;
      width *= 2;
    }
  }
  for (;;) {
    const float middle = stored((double{missed} + found) / 2);
    if (middle == missed || middle == found) break;
    (fits(middle) ? found : missed) = middle;
  }
  // A statistic that the report's seven digits cannot show apart from the
  // smaller one (a difference far below the averages' size) answers nothing.
  if (!(console::asShown(found) > S1)) return std::nullopt;
  return found;
}

}  // namespace dimvo
