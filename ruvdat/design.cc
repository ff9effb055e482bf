#include "ruvdat/design.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

#include "ruvdat/decimal_text.h"
#include "ruvdat/normal_theory.h"

namespace ruvdat {
namespace {

// The upper tail of the standard normal distribution at z.
double tailAbove(double z) { return normalCdf(-z); }

// The chance that one of the looks rejects, look by look, for looks at
// information 1, 2, ..., critical.size() with these critical z's.
std::vector<double> crossing(const std::vector<double>& critical) {
  std::vector<double> looks;
  std::vector<double> nominal;
  for (std::size_t k = 0; k < critical.size(); ++k) {
    looks.push_back(static_cast<double>(k + 1));
    nominal.push_back(tailAbove(critical[k]));
  }
  return groupSequentialCumulative(looks, nominal, 0.0);
}

// The z at which `decreasing`, a function falling with z, comes to
// `target`: a bracket is found, then closed by regula falsi in the Illinois
// form. The logarithms are compared, so that targets far out in the tail
// are met as closely as large ones and the curve is nearly straight.
double solveFalling(const std::function<double(double)>& decreasing, double target, double start) {
  const double goal = std::log(target);
  auto excess = [&](double z) { return std::log(decreasing(z)) - goal; };
  double lo = start - 0.25;
  double hi = start + 0.25;
  double fLo = excess(lo);
  int widened = 0;
  auto widen = [&widened] {
    if (++widened > 60) throw std::invalid_argument("no boundary of this shape meets the level");
  };
  while (!(fLo > 0)) {
    widen();
    hi = lo;
    lo -= 1.0;
    fLo = excess(lo);
  }
  double fHi = excess(hi);
  while (!(fHi < 0)) {
    widen();
    lo = hi;
    fLo = fHi;
    hi += 1.0;
    fHi = excess(hi);
  }
  int side = 0;
  for (int i = 0; i < 200 && hi - lo > 1e-10; ++i) {
    // A point where the values have no finite difference is halved for.
    double z = (std::isfinite(fLo) && std::isfinite(fHi)) ? hi - fHi * (hi - lo) / (fHi - fLo)
                                                          : 0.5 * (lo + hi);
    if (!(z > lo && z < hi)) z = 0.5 * (lo + hi);
    const double f = excess(z);
    if (f == 0) return z;
    if (f > 0) {
      lo = z;
      fLo = f;
      if (side == 1) fHi /= 2;
      side = 1;
    } else {
      hi = z;
      fHi = f;
      if (side == -1) fLo /= 2;
      side = -1;
    }
    if (std::abs(f) < 1e-12) return z;
  }
  return 0.5 * (lo + hi);
}

double spent(const Boundary& boundary, double level, double t) {
  if (boundary.kind == BoundaryKind::spendingObf) {
    return 2.0 * tailAbove(upperNormalPoint(level / 2.0) / std::sqrt(t));
  }
  return level * std::log(1.0 + (std::numbers::e - 1.0) * t);
}

}  // namespace

std::vector<DesignLook> designBoundary(int looks, double level, const Boundary& boundary) {
  if (looks < 1 || looks > kMostDesignLooks)
    throw std::invalid_argument("the number of looks is out of range");
  if (!(level > 0.0) || !(level <= 0.1)) throw std::invalid_argument("the level is out of range");
  if (boundary.kind == BoundaryKind::powerFamily &&
      !(boundary.delta >= -0.5 && boundary.delta <= 1.0)) {
    throw std::invalid_argument("delta is out of range");
  }
  const auto count = static_cast<std::size_t>(looks);
  const double fixed = upperNormalPoint(level);
  std::vector<double> critical(count);
  // A shape c * shape(k) for each look, scaled so that the design spends
  // the whole level.
  auto scaled = [&](const std::function<double(std::size_t)>& shape) {
    auto level_of = [&](double c) {
      for (std::size_t k = 0; k < count; ++k) critical[k] = c * shape(k);
      return crossing(critical).back();
    };
    const double c = solveFalling(level_of, level, fixed);
    for (std::size_t k = 0; k < count; ++k) critical[k] = c * shape(k);
  };
  const double K = static_cast<double>(looks);
  switch (boundary.kind) {
    case BoundaryKind::pocock:
      scaled([](std::size_t) { return 1.0; });
      break;
    case BoundaryKind::obrienFleming:
      scaled([K](std::size_t k) { return std::sqrt(K / static_cast<double>(k + 1)); });
      break;
    case BoundaryKind::powerFamily:
      scaled([K, &boundary](std::size_t k) {
        return std::pow(static_cast<double>(k + 1) / K, boundary.delta - 0.5);
      });
      break;
    case BoundaryKind::haybittlePeto: {
      for (std::size_t k = 0; k + 1 < count; ++k) critical[k] = 3.0;
      if (count > 1) {
        critical.back() = 1e3;
        if (crossing(critical).back() >= level) {
          throw std::invalid_argument("the interim looks at z = 3 alone spend more than the level");
        }
      }
      auto level_of = [&](double c) {
        critical.back() = c;
        return crossing(critical).back();
      };
      critical.back() = solveFalling(level_of, level, fixed);
      break;
    }
    case BoundaryKind::spendingObf:
    case BoundaryKind::spendingPocock:
      for (std::size_t k = 0; k < count; ++k) {
        const double target = spent(boundary, level, static_cast<double>(k + 1) / K);
        std::vector<double> first(critical.begin(), critical.begin() + static_cast<long>(k) + 1);
        if (k == 0) {
          critical[0] = upperNormalPoint(target);
          continue;
        }
        auto level_of = [&](double c) {
          first.back() = c;
          return crossing(first).back();
        };
        const double before = spent(boundary, level, static_cast<double>(k) / K);
        critical[k] = solveFalling(level_of, target, upperNormalPoint(target - before));
      }
      break;
  }
  const std::vector<double> cumulative = crossing(critical);
  std::vector<DesignLook> out;
  for (std::size_t k = 0; k < count; ++k)
    out.push_back({critical[k], tailAbove(critical[k]), cumulative[k]});
  return out;
}

std::string boundaryTitle(const Boundary& boundary) {
  switch (boundary.kind) {
    case BoundaryKind::pocock:
      return "Pocock";
    case BoundaryKind::obrienFleming:
      return "O'Brien-Fleming";
    case BoundaryKind::haybittlePeto:
      return "Haybittle-Peto";
    case BoundaryKind::powerFamily:
      return "power family, delta " + std::string(boundary.delta < 0 ? "-" : "") +
             plainDecimal(std::abs(boundary.delta), 6);
    case BoundaryKind::spendingObf:
      return "O'Brien-Fleming level spending";
    case BoundaryKind::spendingPocock:
      return "Pocock level spending";
  }
  return {};
}

namespace {

/// Below this a cumulative level in per cent is shown as "<1E-15": the
/// numerical integration that gives the levels does not hold so small a
/// figure, which could even come out below the look's own P.
constexpr double kSmallestShownLevel = 1e-15;

std::string cumulativeText(double percent) {
  if (percent < kSmallestShownLevel) return "<" + shortDecimal(kSmallestShownLevel, 4);
  return shortDecimal(percent, 4);
}

}  // namespace

std::string designText(const std::vector<DesignLook>& design, const Boundary& boundary,
                       const std::string& levelText) {
  // The simulators keep each P in single precision, above 0: a P far out in
  // the tail is given as kSmallestArgumentP, which they test at the t whose
  // tail is that P.
  std::string out = "--nominal-p ";
  bool raised = false;
  for (std::size_t k = 0; k < design.size(); ++k) {
    if (k > 0) out += ',';
    const bool tiny = design[k].nominalP < kSmallestArgumentP;
    raised = raised || tiny;
    out += shortDecimal(tiny ? kSmallestArgumentP : design[k].nominalP, 4);
  }
  out += "\n";
  if (raised) {
    const std::string smallest = shortDecimal(kSmallestArgumentP, 4);
    out += "(a P below " + smallest + " is given as " + smallest + "; RUVM and RUVB test it as " +
           smallest + ")\n";
  }
  out += "\n";
  out += boundaryTitle(boundary) + ", " + std::to_string(design.size()) +
         " equally spaced one-sided test" + (design.size() == 1 ? "" : "s") + ", overall level " +
         levelText + " %\n";
  auto column = [](std::string text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
  };
  out += "look  critical z      nominal P  cumulative level %\n";
  for (std::size_t k = 0; k < design.size(); ++k) {
    const std::string zText = fixedDecimal(design[k].critical, 4);
    out += column(std::to_string(k + 1), 4) + column(zText, 12) +
           column(shortDecimal(design[k].nominalP, 4), 15) +
           column(cumulativeText(100.0 * design[k].cumulativeLevel), 20) + "\n";
  }
  return out;
}

}  // namespace ruvdat
