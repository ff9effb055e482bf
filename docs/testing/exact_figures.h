// Exact figures behind the documents' tables, worked out independently of
// the programs: repeated z-tests on normal data with a known variance
// (levels, powers, Pocock and O'Brien-Fleming boundaries), the power of the
// one- and two-sample t-tests, and the exact sign test.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

namespace docs_figures {

inline double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

inline double normalDensity(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI); }

// The value between low and high where the increasing function f reaches
// target (or the decreasing one, with the ends swapped).
inline double solve(const std::function<double(double)>& f, double target, double low,
                    double high) {
  const bool rising = f(high) > f(low);
  for (int i = 0; i < 64; ++i) {
    const double middle = 0.5 * (low + high);
    if ((f(middle) < target) == rising) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return 0.5 * (low + high);
}

// The upper-tail deviate of the standard normal distribution.
inline double normalDeviate(double upperTail) {
  return solve([](double z) { return 1 - normalCdf(z); }, upperTail, -10, 10);
}

// Simpson weights for an even number of intervals of width h.
inline std::vector<double> simpsonWeights(int intervals, double h) {
  std::vector<double> w(intervals + 1, 2.0 * h / 3);
  for (int i = 1; i < intervals; i += 2) w[i] = 4.0 * h / 3;
  w.front() = w.back() = h / 3;
  return w;
}

// The probability that at least one of the tests rejects. The tests are made
// at the information times t[k] (increasing); test k rejects when the
// standardized statistic Z_k = S_k / sqrt(t_k) exceeds bound[k] (and, when
// twoSided, also when it is below -bound[k]). S is a Brownian motion with
// the drift theta per unit of information. `perTest`, when given, receives
// the probability of a first rejection at each test.
inline double rejectionProbability(const std::vector<double>& t, const std::vector<double>& bound,
                                   double theta, bool twoSided,
                                   std::vector<double>* perTest = nullptr) {
  if (perTest) perTest->assign(t.size(), 0.0);
  std::vector<double> grid;
  std::vector<double> mass;  // density times Simpson weight at each grid point
  double total = 0;
  double previousTime = 0;
  for (std::size_t k = 0; k < t.size(); ++k) {
    const double step = t[k] - previousTime;
    const double sd = std::sqrt(step);
    const double upper = bound[k] * std::sqrt(t[k]);
    // The probability of a first rejection here, and the density of S_k on
    // the continuation region.
    double rejected = 0;
    auto kernelFrom = [&](auto&& each) {
      if (k == 0) {
        each(0.0, 1.0);
      } else {
        for (std::size_t j = 0; j < grid.size(); ++j) each(grid[j], mass[j]);
      }
    };
    kernelFrom([&](double from, double weight) {
      const double mean = from + theta * step;
      rejected += weight * (1 - normalCdf((upper - mean) / sd));
      if (twoSided) rejected += weight * normalCdf((-upper - mean) / sd);
    });
    total += rejected;
    if (perTest) (*perTest)[k] = rejected;
    if (k + 1 == t.size()) break;

    const double lower = twoSided ? -upper : theta * t[k] - 9 * std::sqrt(t[k]);
    if (!(upper > lower)) return total;
    const double h = sd / 16;
    int intervals = static_cast<int>(std::ceil((upper - lower) / h));
    if (intervals % 2) ++intervals;
    const double width = (upper - lower) / intervals;
    const std::vector<double> w = simpsonWeights(intervals, width);
    std::vector<double> nextGrid(intervals + 1);
    std::vector<double> nextMass(intervals + 1, 0.0);
    for (int i = 0; i <= intervals; ++i) nextGrid[i] = lower + i * width;
    for (int i = 0; i <= intervals; ++i) {
      double density = 0;
      kernelFrom([&](double from, double weight) {
        density += weight * normalDensity((nextGrid[i] - from - theta * step) / sd) / sd;
      });
      nextMass[i] = density * w[i];
    }
    grid.swap(nextGrid);
    mass.swap(nextMass);
    previousTime = t[k];
  }
  return total;
}

// K evenly spaced information times ending at 1.
inline std::vector<double> evenTimes(int K) {
  std::vector<double> t(K);
  for (int k = 0; k < K; ++k) t[k] = static_cast<double>(k + 1) / K;
  return t;
}

// The overall level of K evenly spaced tests, each at the nominal one-sided
// (or two-sided) P.
inline double overallLevel(int K, double nominalP, bool twoSided) {
  const double z = normalDeviate(twoSided ? nominalP / 2 : nominalP);
  return rejectionProbability(evenTimes(K), std::vector<double>(K, z), 0, twoSided);
}

// Pocock's bound: the same one-sided nominal P at each of K evenly spaced
// tests, for the one-sided overall level alpha.
inline double pocockNominalP(int K, double alpha) {
  const double c = solve(
      [K](double z) {
        return rejectionProbability(evenTimes(K), std::vector<double>(K, z), 0, false);
      },
      alpha, 1, 4);
  return 1 - normalCdf(c);
}

// The drift (in units of the standard error of the final test) that gives
// the power wanted with the one-sided bounds given.
inline double driftForPower(const std::vector<double>& bound, double power) {
  const std::vector<double> t = evenTimes(static_cast<int>(bound.size()));
  return solve([&](double theta) { return rejectionProbability(t, bound, theta, false); }, power, 0,
               8);
}

// How much larger the maximum sample size of Pocock's design is than the
// fixed size for the same one-sided level and power (a ratio).
inline double pocockMaximumRatio(int K, double alpha, double power) {
  const double z = normalDeviate(pocockNominalP(K, alpha));
  const double theta = driftForPower(std::vector<double>(K, z), power);
  const double fixed = normalDeviate(alpha) + normalDeviate(1 - power);
  return theta * theta / (fixed * fixed);
}

// O'Brien and Fleming's two-sided nominal P values for K evenly spaced
// tests at the two-sided overall level alpha.
inline std::vector<double> obrienFlemingNominalP(int K, double alpha) {
  const std::vector<double> t = evenTimes(K);
  auto bounds = [&](double c) {
    std::vector<double> b(K);
    for (int k = 0; k < K; ++k) b[k] = c / std::sqrt(t[k]);
    return b;
  };
  const double c =
      solve([&](double x) { return rejectionProbability(t, bounds(x), 0, true); }, alpha, 1, 5);
  std::vector<double> p(K);
  const std::vector<double> b = bounds(c);
  for (int k = 0; k < K; ++k) p[k] = 2 * (1 - normalCdf(b[k]));
  return p;
}

// P(T > c) for Student's t with df degrees of freedom and the
// noncentrality delta: T = (Z + delta) / sqrt(V / df), V chi-square.
inline double noncentralTUpperTail(double c, double df, double delta) {
  // Over y = sqrt(V), whose density is y^(df-1) e^(-y^2/2) / (2^(df/2-1) G(df/2)).
  const double top = std::sqrt(df) + 12;
  const int intervals = 1600;
  const double h = top / intervals;
  const std::vector<double> w = simpsonWeights(intervals, h);
  const double logNorm = (df / 2 - 1) * std::log(2.0) + std::lgamma(df / 2);
  double sum = 0;
  for (int i = 1; i <= intervals; ++i) {
    const double y = i * h;
    const double density = std::exp((df - 1) * std::log(y) - y * y / 2 - logNorm);
    sum += w[i] * density * (1 - normalCdf(c * y / std::sqrt(df) - delta));
  }
  return sum;
}

inline double tDeviate(double upperTail, double df) {
  return solve([df](double c) { return noncentralTUpperTail(c, df, 0); }, upperTail, 0, 20);
}

// The power of the t-test at the level P (one-sided, or two-sided P) for the
// standardized difference d: paired with n pairs, or two groups of n.
inline double tTestPower(int n, double d, double P, bool twoSided, bool paired) {
  const double df = paired ? n - 1 : 2.0 * n - 2;
  const double delta = paired ? d * std::sqrt(static_cast<double>(n)) : d * std::sqrt(n / 2.0);
  const double c = tDeviate(twoSided ? P / 2 : P, df);
  double power = noncentralTUpperTail(c, df, delta);
  if (twoSided) power += 1 - noncentralTUpperTail(-c, df, delta);
  return power;
}

inline double binomialUpperTail(int n, int atLeast, double p) {
  double sum = 0;
  for (int x = atLeast; x <= n; ++x) {
    sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(x + 1.0) - std::lgamma(n - x + 1.0) +
                    x * std::log(p) + (n - x) * std::log1p(-p));
  }
  return sum;
}

// The power of the exact one-sided sign test at the level P with n pairs,
// when a positive sign has the probability PB.
inline double signTestPower(int n, double P, double PB) {
  int c = 0;
  while (binomialUpperTail(n, c, 0.5) > P) ++c;
  return binomialUpperTail(n, c, PB);
}

// The exact power of the chi-square test without Yates's correction (the
// pooled two-sample z-test of two proportions) with n units in each group:
// one-sided for p2 above p1, or two-sided, at the level P.
inline double twoProportionsPower(int n, double p1, double p2, double P, bool twoSided) {
  const double z = normalDeviate(twoSided ? P / 2 : P);
  auto probabilities = [n](double p) {
    std::vector<double> f(n + 1);
    for (int x = 0; x <= n; ++x) {
      f[x] = std::exp(std::lgamma(n + 1.0) - std::lgamma(x + 1.0) - std::lgamma(n - x + 1.0) +
                      (x ? x * std::log(p) : 0) + (n - x ? (n - x) * std::log1p(-p) : 0));
    }
    return f;
  };
  const std::vector<double> a = probabilities(p1);
  const std::vector<double> b = probabilities(p2);
  double power = 0;
  for (int x1 = 0; x1 <= n; ++x1) {
    for (int x2 = 0; x2 <= n; ++x2) {
      const double pooled = (x1 + x2) / (2.0 * n);
      if (pooled <= 0 || pooled >= 1) continue;
      const double difference = static_cast<double>(x2 - x1) / n;
      const double statistic = difference / std::sqrt(pooled * (1 - pooled) * 2 / n);
      if (twoSided ? std::fabs(statistic) > z : statistic > z) power += a[x1] * b[x2];
    }
  }
  return power;
}

}  // namespace docs_figures
