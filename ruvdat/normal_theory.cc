#include "ruvdat/normal_theory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace ruvdat {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Beyond this many standard deviations from its mean a look's statistic has
// a probability far below the precision asked for.
constexpr double kTailWidth = 8.5;

// A step's Gaussian kernel is summed out to this many of its standard
// deviations: further out its weight is below 1e-10 of the peak.
constexpr double kKernelReach = 7.0;

double normalDensity(double z) {
  return std::exp(-0.5 * z * z) / std::sqrt(2.0 * std::numbers::pi);
}

// 1 - normalCdf(z), accurate far into the upper tail.
double upperTail(double z) { return 0.5 * std::erfc(z / std::numbers::sqrt2); }

struct Look {
  double information;  // half the sample size per group
  double critical;     // the statistic rejects above this
};

// The probability that some look rejects. The statistic of each look is
// carried as its score (the statistic times the root of the information,
// a sum of independent normal increments), its continuation density held on
// a Simpson grid with one spacing for all looks: `perUnit` intervals per
// standard deviation of the smallest increment. With one spacing the
// Gaussian kernel between two looks depends only on the distance of the grid
// indices, so each look's kernel is computed once.
std::vector<double> rejectionProbability(const std::vector<Look>& looks, double theta,
                                         int perUnit) {
  std::vector<double> cumulative;
  double smallest = looks[0].information;
  for (std::size_t k = 1; k < looks.size(); ++k) {
    smallest = std::min(smallest, looks[k].information - looks[k - 1].information);
  }
  const double spacing = std::sqrt(smallest) / perUnit;
  double rejected = 0.0;
  // The grid of the current look, from its top down: points top - i * spacing,
  // and the density there times the Simpson weight.
  double top = 0.0;
  std::vector<double> weighted;
  for (std::size_t k = 0; k < looks.size(); ++k) {
    const double information = looks[k].information;
    const double rootInformation = std::sqrt(information);
    const double mean = theta * information;
    // The score rejects above this.
    const double critical = looks[k].critical * rootInformation;
    const bool last = k + 1 == looks.size();
    // The new grid covers the continuation region, where mass remains.
    const double lower = mean - kTailWidth * rootInformation;
    const double newTop = std::min(critical, mean + kTailWidth * rootInformation);
    std::size_t intervals = 0;
    if (!last && newTop > lower) {
      // (The span is bounded by its width in exact arithmetic, also where a
      // huge mean leaves the two ends rounded.)
      const double span = std::min(newTop - lower, 2 * kTailWidth * rootInformation);
      intervals = static_cast<std::size_t>(std::ceil(span / spacing));
      intervals = std::max<std::size_t>(2, intervals + intervals % 2);
    }
    std::vector<double> density(last || newTop <= lower ? 0 : intervals + 1, 0.0);
    if (k == 0) {
      rejected += critical == kInfinity ? 0.0 : upperTail((critical - mean) / rootInformation);
      for (std::size_t j = 0; j < density.size(); ++j) {
        density[j] =
            normalDensity((newTop - static_cast<double>(j) * spacing - mean) / rootInformation) /
            rootInformation;
      }
    } else {
      const double increment = information - looks[k - 1].information;
      const double rootIncrement = std::sqrt(increment);
      const double drift = theta * increment;
      // Exits at this look: mass of the continuation that steps above the
      // critical value.
      if (critical != kInfinity) {
        double exits = 0.0;
        for (std::size_t i = 0; i < weighted.size(); ++i) {
          exits += weighted[i] *
                   upperTail((critical - (top - static_cast<double>(i) * spacing) - drift) /
                             rootIncrement);
        }
        rejected += exits;
      }
      if (!density.empty()) {
        // From previous point i to new point j the increment is
        // (newTop - top - drift) + (i - j) * spacing: a kernel over i - j.
        const double offset = newTop - top - drift;
        const long reach = static_cast<long>(std::ceil(kKernelReach * rootIncrement / spacing));
        // The centre of the kernel: i - j at which the increment is zero.
        const long centre = std::lround(-offset / spacing);
        std::vector<double> kernel(2 * reach + 1);
        for (long m = -reach; m <= reach; ++m) {
          kernel[m + reach] =
              normalDensity((offset + static_cast<double>(centre + m) * spacing) / rootIncrement) /
              rootIncrement;
        }
        const long previousCount = static_cast<long>(weighted.size());
        for (std::size_t j = 0; j < density.size(); ++j) {
          const long first = std::max(0L, static_cast<long>(j) + centre - reach);
          const long after = std::min(previousCount, static_cast<long>(j) + centre + reach + 1);
          double sum = 0.0;
          for (long i = first; i < after; ++i)
            sum += weighted[i] * kernel[i - static_cast<long>(j) - centre + reach];
          density[j] = sum;
        }
      }
    }
    cumulative.push_back(std::clamp(rejected, 0.0, 1.0));
    if (density.empty()) break;  // no mass continues (or this was the last look)
    weighted.resize(density.size());
    for (std::size_t i = 0; i < density.size(); ++i) {
      const double w = (i == 0 || i + 1 == density.size()) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
      weighted[i] = density[i] * w * spacing / 3.0;
    }
    top = newTop;
  }
  cumulative.resize(looks.size(), cumulative.back());
  return cumulative;
}

}  // namespace

double normalCdf(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }

double upperNormalPoint(double p) {
  if (!(p > 0.0)) return kInfinity;
  if (!(p < 1.0)) return -kInfinity;
  // A rational first guess for the lower point of q = min(p, 1 - p), then
  // Halley steps on the exact distribution function.
  const double q = std::min(p, 1.0 - p);
  const double t = std::sqrt(-2.0 * std::log(q));
  double x = -(t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                       (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t));
  for (int i = 0; i < 4; ++i) {
    const double error = normalCdf(x) - q;
    const double slope = normalDensity(x);
    if (slope <= 0.0) break;
    const double u = error / slope;
    x -= u / (1.0 + 0.5 * x * u);
  }
  return p < 0.5 ? -x : x;
}

std::vector<double> groupSequentialCumulative(const std::vector<double>& looks,
                                              const std::vector<double>& nominalP,
                                              double standardizedShift) {
  if (looks.empty() || looks.size() != nominalP.size()) {
    throw std::invalid_argument("one nominal P is needed for each look");
  }
  if (!std::isfinite(standardizedShift)) throw std::invalid_argument("the shift is not a number");
  std::vector<Look> merged;
  std::vector<std::size_t> place;  // the merged look of each look
  for (std::size_t k = 0; k < looks.size(); ++k) {
    if (!(looks[k] > 0.0) || !std::isfinite(looks[k]) || std::isnan(nominalP[k])) {
      throw std::invalid_argument("a look needs a positive sample size and a nominal P");
    }
    const double critical = upperNormalPoint(nominalP[k]);
    const double information = looks[k] / 2.0;
    if (!merged.empty() && information <= merged.back().information) {
      if (information < merged.back().information) {
        throw std::invalid_argument("the sample sizes of the looks must increase");
      }
      merged.back().critical = std::min(merged.back().critical, critical);
    } else {
      merged.push_back({information, critical});
    }
    place.push_back(merged.size() - 1);
  }
  // A look that always rejects ends the sequence: from it on every
  // sequence has rejected.
  std::size_t always = merged.size();
  for (std::size_t k = 0; k < merged.size(); ++k) {
    if (merged[k].critical == -kInfinity) {
      always = k;
      merged.resize(k + 1);
      break;
    }
  }
  // The work of a grid: points per look times the kernel's reach, both in
  // proportion to the grid's fineness. Refinement stops before a grid
  // would take more than some seconds.
  double smallest = merged[0].information;
  for (std::size_t k = 1; k < merged.size(); ++k) {
    smallest = std::min(smallest, merged[k].information - merged[k - 1].information);
  }
  const double spread = std::sqrt(merged.back().information / smallest);
  auto work = [&](int perUnit) {
    return static_cast<double>(merged.size()) * 2 * kTailWidth * spread * perUnit * 2 *
           kKernelReach * perUnit;
  };
  std::vector<double> previous = rejectionProbability(merged, standardizedShift, 4);
  for (int perUnit = 8; perUnit <= 256 && work(perUnit) < 1e10; perUnit *= 2) {
    std::vector<double> current = rejectionProbability(merged, standardizedShift, perUnit);
    const bool converged = std::abs(current.back() - previous.back()) < 1e-7;
    previous = std::move(current);
    if (converged) break;
  }
  std::vector<double> out;
  for (std::size_t k = 0; k < looks.size(); ++k)
    out.push_back(place[k] < always ? previous[place[k]] : 1.0);
  return out;
}

double groupSequentialPower(const std::vector<double>& looks, const std::vector<double>& nominalP,
                            double standardizedShift) {
  return groupSequentialCumulative(looks, nominalP, standardizedShift).back();
}

}  // namespace ruvdat
