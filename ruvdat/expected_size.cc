#include "ruvdat/expected_size.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ruvdat/normal_theory.h"

namespace ruvdat {

double normalTheoryExpectedSize(const std::vector<StepTest>& tests, double standardizedShift,
                                double maximum) {
  std::vector<double> looks;
  std::vector<double> nominal;
  for (const StepTest& t : tests) {
    if (!(t.step <= maximum))
      throw std::invalid_argument("a tested step lies beyond the maximum sample size");
    looks.push_back(t.step);
    nominal.push_back(t.nominalP);
  }
  const std::vector<double> cumulative =
      groupSequentialCumulative(looks, nominal, standardizedShift);
  // Each experiment has the first look's observations; those that go on past
  // a look add the observations up to the next, and those never
  // significant those up to the maximum.
  double expected = looks[0];
  for (std::size_t k = 1; k < looks.size(); ++k)
    expected += (looks[k] - looks[k - 1]) * (1.0 - cumulative[k - 1]);
  expected += (maximum - looks.back()) * (1.0 - cumulative.back());
  return expected;
}

SimulatedSize simulatedExpectedSize(const std::vector<StepPower>& steps, double maximum,
                                    double experiments) {
  if (!(experiments >= 1) || !std::isfinite(experiments))
    throw std::invalid_argument("a set needs an experiment");
  const bool whole = experiments == std::floor(experiments) && experiments < 1e15;
  std::vector<double> share;
  double stopped = 0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const StepPower& s = steps[k];
    if (k > 0 && s.step <= steps[k - 1].step)
      throw std::invalid_argument("the tested steps must increase");
    if (!(s.step <= maximum))
      throw std::invalid_argument("a tested step lies beyond the maximum sample size");
    if (!(s.power >= 0 && s.power <= 100)) throw std::invalid_argument("a power is not a per cent");
    const double fraction =
        whole ? std::round(s.power / 100 * experiments) / experiments : s.power / 100;
    share.push_back(fraction);
    stopped += fraction;
  }
  // The experiments never significant; a file's rounded powers may add up
  // to a trace above the whole.
  double remaining = std::max(0.0, 1.0 - stopped);
  if (whole) remaining = std::max(0.0, std::round(remaining * experiments) / experiments);
  SimulatedSize out;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const double n = steps[k].step;
    out.mean += share[k] * n;
    out.stopping.push_back(100 * (n == maximum ? share[k] + remaining : share[k]));
  }
  out.mean += remaining * maximum;
  double variance = remaining * (maximum - out.mean) * (maximum - out.mean);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const double d = steps[k].step - out.mean;
    variance += share[k] * d * d;
  }
  // The standard error of a mean of `experiments` sizes, with the variance
  // of the sample (divided by experiments - 1).
  if (experiments > 1) out.standardError = std::sqrt(variance / (experiments - 1));
  return out;
}

}  // namespace ruvdat
