#include "ruvdat/exact_power.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "ruvb/binomial_simulator.h"
#include "ruvb/populations.h"
#include "simengine/critical_t.h"
#include "simengine/draw.h"
#include "simengine/t_statistic.h"

namespace ruvdat {
namespace {

// The cost of the work on the mass, in nanoseconds on one core: a
// multiply-add of its moves and a test of one of its cells cost more the
// more cells the window holds, as it outgrows the processor's caches (the
// same in full from a million cells on). Measured on RUVB's tests: 500 per
// group with a test at every step about 0.3 s, 10 tests of 10000 per group
// at PA = PB = .5 about 5 s, 45 interim tests of them 18 s.
constexpr double kMoveInCache = 0.4;
constexpr double kMoveOutOfCache = 1.6;
constexpr double kTestInCache = 25.0;
constexpr double kTestOutOfCache = 775.0;
constexpr double kCellsBeyondCache = 1e6;

// A cell's test against a multiply-add of the moves, by which the tests are
// split among threads.
constexpr double kTestAsMoves = 150.0;

// A binomial distribution's terms from `first` on.
struct Kernel {
  int first = 0;
  std::vector<double> terms;
};

// The distribution of the number of 1's in m draws with chance p, its tails
// cut where the terms fall below 1e-20 of the largest, the rest scaled to
// sum to 1. The terms are walked out from the mode by their ratios, so no
// large factorial is ever formed.
Kernel binomialKernel(int m, double p) {
  if (p <= 0.0) return {0, {1.0}};
  if (p >= 1.0) return {m, {1.0}};
  const int mode = std::clamp(static_cast<int>(std::floor((m + 1) * p)), 0, m);
  const double odds = p / (1.0 - p);
  constexpr double kCut = 1e-20;
  std::vector<double> up{1.0};  // terms at mode, mode + 1, ...
  for (int i = mode; i < m; ++i) {
    const double next = up.back() * (m - i) / (i + 1.0) * odds;
    if (next < kCut) break;
    up.push_back(next);
  }
  std::vector<double> down;  // terms at mode - 1, mode - 2, ...
  double term = 1.0;
  for (int i = mode; i > 0; --i) {
    term = term * i / ((m - i + 1.0) * odds);
    if (term < kCut) break;
    down.push_back(term);
  }
  Kernel k;
  k.first = mode - static_cast<int>(down.size());
  k.terms.assign(down.rbegin(), down.rend());
  k.terms.insert(k.terms.end(), up.begin(), up.end());
  double sum = 0.0;
  for (double t : k.terms) sum += t;
  for (double& t : k.terms) t /= sum;
  return k;
}

// The mass of the experiments not yet stopped, over the counts a of 1's in
// group A (rows) and b in group B (columns), on the window of counts that
// can hold any.
struct Mass {
  int aFirst = 0, bFirst = 0;
  int rows = 1, columns = 1;
  std::vector<double> cells{1.0};
  double& at(int row, int column) {
    return cells[static_cast<std::size_t>(row) * columns + column];
  }
};

// Runs work(first, after) over 0 .. count split into blocks, on several
// threads when the whole is worth it (`cost` multiply-adds). Each block
// writes cells of its own only, so the figures are the same on any number
// of threads.
template <class Work>
void inBlocks(int count, double cost, const Work& work) {
  constexpr double kWorthAThread = 4e6;
  const int threads = static_cast<int>(
      std::min<double>({static_cast<double>(std::max(1u, std::thread::hardware_concurrency())), 8.0,
                        std::max(1.0, cost / kWorthAThread), static_cast<double>(count)}));
  if (threads <= 1) {
    work(0, count);
    return;
  }
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    const int first = static_cast<int>(static_cast<long>(count) * t / threads);
    const int after = static_cast<int>(static_cast<long>(count) * (t + 1) / threads);
    pool.emplace_back([&work, first, after] { work(first, after); });
  }
  for (std::thread& t : pool) t.join();
}

// The mass after further draws: each row moves by the 1's drawn in group A,
// each column by those in group B, the two independent.
Mass advance(Mass& m, const Kernel& a, const Kernel& b) {
  Mass byRows;
  byRows.aFirst = m.aFirst + a.first;
  byRows.bFirst = m.bFirst;
  byRows.rows = m.rows + static_cast<int>(a.terms.size()) - 1;
  byRows.columns = m.columns;
  byRows.cells.assign(static_cast<std::size_t>(byRows.rows) * byRows.columns, 0.0);
  const int aTerms = static_cast<int>(a.terms.size());
  inBlocks(byRows.rows, static_cast<double>(m.rows) * m.columns * aTerms,
           [&](int first, int after) {
             for (int r = first; r < after; ++r) {
               double* to = &byRows.at(r, 0);
               // Output row r takes row r - i of the mass with the chance of i more 1's.
               for (int i = std::max(0, r - m.rows + 1); i <= std::min(r, aTerms - 1); ++i) {
                 const double* from = &m.at(r - i, 0);
                 const double w = a.terms[static_cast<std::size_t>(i)];
                 for (int c = 0; c < m.columns; ++c) to[c] += w * from[c];
               }
             }
           });
  Mass out;
  out.aFirst = byRows.aFirst;
  out.bFirst = m.bFirst + b.first;
  out.rows = byRows.rows;
  out.columns = m.columns + static_cast<int>(b.terms.size()) - 1;
  out.cells.assign(static_cast<std::size_t>(out.rows) * out.columns, 0.0);
  inBlocks(out.rows,
           static_cast<double>(byRows.rows) * byRows.columns * static_cast<double>(b.terms.size()),
           [&](int first, int after) {
             for (int r = first; r < after; ++r) {
               const double* from = &byRows.at(r, 0);
               double* to = &out.at(r, 0);
               for (int c = 0; c < byRows.columns; ++c) {
                 const double v = from[c];
                 if (v == 0.0) continue;
                 for (std::size_t j = 0; j < b.terms.size(); ++j)
                   to[c + static_cast<int>(j)] += v * b.terms[j];
               }
             }
           });
  return out;
}

// The window shrunk to the rows and columns that still hold mass.
Mass trimmed(Mass& m) {
  int r0 = m.rows, r1 = -1, c0 = m.columns, c1 = -1;
  for (int r = 0; r < m.rows; ++r) {
    for (int c = 0; c < m.columns; ++c) {
      if (m.at(r, c) != 0.0) {
        r0 = std::min(r0, r);
        r1 = std::max(r1, r);
        c0 = std::min(c0, c);
        c1 = std::max(c1, c);
      }
    }
  }
  Mass out;
  if (r1 < 0) {
    out.rows = out.columns = 0;
    out.cells.clear();
    return out;
  }
  out.aFirst = m.aFirst + r0;
  out.bFirst = m.bFirst + c0;
  out.rows = r1 - r0 + 1;
  out.columns = c1 - c0 + 1;
  out.cells.resize(static_cast<std::size_t>(out.rows) * out.columns);
  for (int r = 0; r < out.rows; ++r) {
    for (int c = 0; c < out.columns; ++c) out.at(r, c) = m.at(r0 + r, c0 + c);
  }
  return out;
}

// The counts of 1's in n draws with chance p that the cut binomial tails
// keep: 1e-20 of the largest term lies some 9.6 standard deviations out.
double windowWidth(int n, double p) {
  if (p <= 0.0 || p >= 1.0) return 1.0;
  return std::min(n + 1.0, 2.0 * std::ceil(9.7 * std::sqrt(n * p * (1.0 - p))) + 1.0);
}

// The work (as exactPowerWork counts it) of the look at `step` after the
// one at `before`: the moves of the mass by the draws between them, and the
// tests of its cells.
double lookWork(double shareA, double shareB, int before, int step) {
  const int m = step - before;
  const double rowsBefore = windowWidth(before, shareA),
               columnsBefore = windowWidth(before, shareB);
  const double rows = windowWidth(step, shareA), columns = windowWidth(step, shareB);
  const double cells = rows * columns;
  const double outside = std::min(1.0, cells / kCellsBeyondCache);
  const double move = kMoveInCache + (kMoveOutOfCache - kMoveInCache) * outside;
  const double test = kTestInCache + (kTestOutOfCache - kTestInCache) * outside;
  return move * (rowsBefore * columnsBefore * windowWidth(m, shareA) +
                 rows * columnsBefore * windowWidth(m, shareB)) +
         test * cells;
}

}  // namespace

double exactPowerWork(double shareA, double shareB, const std::vector<StepTest>& tests) {
  double work = 0.0;
  int step = 0;
  for (const StepTest& t : tests) {
    work += lookWork(shareA, shareB, step, t.step);
    step = t.step;
  }
  return work;
}

double drawnShareOfOnes(float present) {
  if (!(present >= 0.0f && present <= 1.0f))
    throw std::invalid_argument("a proportion lies outside 0 to 1");
  const std::optional<double> share = ruvb::shareOfOnes(
      simengine::makeDrawTable(ruvb::makePopulations(present, present).populationA));
  if (!share) throw std::invalid_argument("the population has no draw");
  return *share;
}

std::vector<double> exactBinomialCumulative(double shareA, double shareB,
                                            const std::vector<StepTest>& tests,
                                            const std::function<void(double)>& progress) {
  if (!(shareA >= 0.0 && shareA <= 1.0 && shareB >= 0.0 && shareB <= 1.0)) {
    throw std::invalid_argument("a share of 1's lies outside 0 to 1");
  }
  if (tests.empty()) throw std::invalid_argument("a set needs a test");
  for (std::size_t k = 0; k < tests.size(); ++k) {
    if (tests[k].step < 2 || tests[k].step > kMostExactSteps ||
        (k > 0 && tests[k].step <= tests[k - 1].step)) {
      throw std::invalid_argument("the tested steps must increase from 2 on");
    }
  }
  if (exactPowerWork(shareA, shareB, tests) > kMostExactWork) {
    throw ExactPowerTooLarge("too large for the exact power");
  }
  std::vector<double> cumulative;
  double rejected = 0.0;
  double done = 0.0;
  Mass mass;
  int step = 0;
  for (const StepTest& t : tests) {
    done += lookWork(shareA, shareB, step, t.step);
    if (mass.rows > 0) {
      const int m = t.step - step;
      mass = advance(mass, binomialKernel(m, shareA), binomialKernel(m, shareB));
      step = t.step;
      const float p = static_cast<float>(t.nominalP);
      const auto df = static_cast<float>(2 * t.step - 2);
      const float critical =
          (t.scheduled ? simengine::scheduledCriticalT(p, df) : simengine::searchCriticalT(p, df))
              .value;
      // With a futility bound a test that is not significant and whose t
      // lies below the bound's stops the experiment there: its mass leaves
      // without rejecting (the futility rule followed).
      const bool futility = t.futilityP > 0 && &t != &tests.back();
      const float futilityT =
          futility ? simengine::futilityCriticalT(static_cast<float>(t.futilityP), df) : 0;
      // Each row's exits on their own, then summed in row order: the same
      // figure on any number of threads.
      std::vector<double> rowExits(static_cast<std::size_t>(mass.rows), 0.0);
      inBlocks(mass.rows, kTestAsMoves * mass.rows * mass.columns, [&](int first, int after) {
        for (int r = first; r < after; ++r) {
          const double a = mass.aFirst + r;
          double exits = 0.0;
          for (int c = 0; c < mass.columns; ++c) {
            double& cell = mass.at(r, c);
            if (cell == 0.0) continue;
            const double b = mass.bFirst + c;
            const simengine::TTestOutcome test =
                simengine::tTest(simengine::StepSums{a, b, a, b}, t.step, critical, true);
            if (test.significant) {
              exits += cell;
              cell = 0.0;
            } else if (futility && test.statistic < futilityT) {
              cell = 0.0;
            }
          }
          rowExits[static_cast<std::size_t>(r)] = exits;
        }
      });
      for (double exits : rowExits) rejected += exits;
      mass = trimmed(mass);
    }
    cumulative.push_back(std::min(rejected, 1.0));
    if (progress) progress(done);
  }
  return cumulative;
}

}  // namespace ruvdat
