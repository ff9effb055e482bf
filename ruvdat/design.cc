#include "ruvdat/design.h"

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "ruvdat/decimal_text.h"
#include "ruvdat/normal_theory.h"
#include "ruvdat/sequential_crossing.h"

namespace ruvdat {
namespace {

// The upper tail of the standard normal distribution at z.
double tailAbove(double z) { return normalCdf(-z); }

constexpr double kNone = std::numeric_limits<double>::infinity();

// A z beyond which a statistic of the designs here has no chance left.
constexpr double kReach = 40.0;

// For looks at information `information` with these critical z's (and,
// where `lower` is given, these futility z's), the chance that some look up
// to each one rejects without shift.
std::vector<double> crossing(const std::vector<double>& information,
                             const std::vector<double>& critical,
                             const std::vector<double>* lower = nullptr) {
  std::vector<CrossingLook> looks;
  for (std::size_t k = 0; k < critical.size(); ++k)
    looks.push_back({information[k], critical[k], lower ? (*lower)[k] : -kNone});
  const Crossings c = sequentialCrossings(looks, 0.0);
  std::vector<double> cumulative;
  double sum = 0.0;
  for (double p : c.upper) cumulative.push_back(sum += p);
  return cumulative;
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

// The level (or beta) that O'Brien-Fleming's or Pocock's spending
// function has spent by information t.
double spentBy(bool obrienFleming, double total, double t) {
  if (obrienFleming) return 2.0 * tailAbove(upperNormalPoint(total / 2.0) / std::sqrt(t));
  return total * std::log(1.0 + (std::numbers::e - 1.0) * t);
}

double spent(const Boundary& boundary, double level, double t) {
  return spentBy(boundary.kind == BoundaryKind::spendingObf, level, t);
}

bool spendsTheLevel(const Boundary& boundary) {
  return boundary.kind == BoundaryKind::spendingObf ||
         boundary.kind == BoundaryKind::spendingPocock;
}

// The efficacy bound at the walk's next look that spends `target` there:
// infinity where nothing is left to spend, minus infinity where less goes
// on to the look than is to be spent.
double efficacyBound(const CrossingWalk& walk, double information, double target) {
  if (!(target > 1e-300)) return kNone;
  if (walk.upperExit(information, -kReach) <= target) return -kNone;
  auto exits = [&](double z) { return walk.upperExit(information, z); };
  return solveFalling(exits, target, upperNormalPoint(std::min(target, 0.5)));
}

// The futility bound at the walk's next look that spends `target` there,
// at most `ceiling` (the efficacy bound): where even the ceiling spends
// less, the ceiling.
double futilityBound(const CrossingWalk& walk, double information, double target, double ceiling) {
  if (!(target > 1e-300)) return -kNone;
  if (walk.lowerExit(information, ceiling) <= target) return ceiling;
  auto exits = [&](double minus) { return walk.lowerExit(information, -minus); };
  const double bound = -solveFalling(exits, target, upperNormalPoint(std::min(target, 0.5)));
  return std::min(bound, ceiling);
}

// A design's bounds, and what they spend, at one drift.
struct Spent {
  std::vector<double> upper;
  std::vector<double> lower;
  std::vector<double> level;  // cumulative, without shift, with the rule followed
  std::vector<double> beta;   // cumulative, at the drift
};

// Beta spending at `drift`: look by look the futility bound that spends
// beta's share of the spending function, the last one at the last efficacy
// bound. With binding futility the efficacy bounds are spent look by look
// with the futility rule followed; otherwise they are `upper` as given.
Spent spendBeta(const DesignRequest& request, const std::vector<double>& information,
                const std::vector<double>& upper, double drift) {
  const bool obf = request.futility.kind == FutilityKind::betaSpendingObf;
  const bool binding = request.futility.binding;
  CrossingWalk null(0.0);
  CrossingWalk shifted(drift);
  Spent out;
  double alpha = 0.0;
  double beta = 0.0;
  const std::size_t count = information.size();
  for (std::size_t k = 0; k < count; ++k) {
    const double t = information[k];
    const bool last = k + 1 == count;
    double u = upper[k];
    if (binding) {
      const double goal = last ? request.level : spent(request.boundary, request.level, t);
      u = efficacyBound(null, t, goal - alpha);
    }
    const double l =
        last ? u : futilityBound(shifted, t, spentBy(obf, request.futility.beta, t) - beta, u);
    alpha += null.upperExit(t, u);
    beta += shifted.lowerExit(t, l);
    out.upper.push_back(u);
    out.lower.push_back(l);
    out.beta.push_back(beta);
    out.level.push_back(alpha);
    null.take({t, u, l});
    shifted.take({t, u, l});
  }
  return out;
}

}  // namespace

std::vector<DesignLook> designBoundary(int looks, double level, const Boundary& boundary) {
  DesignRequest request;
  request.looks = looks;
  request.level = level;
  request.boundary = boundary;
  return designBoundary(request);
}

std::vector<DesignLook> designBoundary(const DesignRequest& request) {
  const Boundary& boundary = request.boundary;
  const double level = request.level;
  const Futility& futility = request.futility;
  const int looks =
      request.information.empty() ? request.looks : static_cast<int>(request.information.size());
  if (looks < 1 || looks > kMostDesignLooks)
    throw std::invalid_argument("the number of looks is out of range");
  if (!(level > 0.0) || !(level <= 0.1)) throw std::invalid_argument("the level is out of range");
  if (boundary.kind == BoundaryKind::powerFamily &&
      !(boundary.delta >= -0.5 && boundary.delta <= 1.0)) {
    throw std::invalid_argument("delta is out of range");
  }
  const auto count = static_cast<std::size_t>(looks);
  std::vector<double> information = request.information;
  if (information.empty()) {
    for (std::size_t k = 0; k < count; ++k)
      information.push_back(static_cast<double>(k + 1) / static_cast<double>(looks));
  }
  for (std::size_t k = 0; k < count; ++k) {
    if (!(information[k] > (k == 0 ? 0.0 : information[k - 1])) || !(information[k] <= 1.0))
      throw std::invalid_argument("the information must increase from above 0 to 1");
  }
  if (information.back() != 1.0) throw std::invalid_argument("the last look's information is 1");
  const bool betaSpending = futility.kind == FutilityKind::betaSpendingObf ||
                            futility.kind == FutilityKind::betaSpendingPocock;
  std::vector<double> lower(count, -kNone);
  if (futility.kind == FutilityKind::fixedZ) {
    if (futility.z.size() + 1 != count)
      throw std::invalid_argument("a futility z is needed for each interim look");
    for (std::size_t k = 0; k + 1 < count; ++k) {
      if (!std::isfinite(futility.z[k])) throw std::invalid_argument("a futility z is a number");
      lower[k] = futility.z[k];
    }
  }
  if (futility.kind != FutilityKind::none && count < 2)
    throw std::invalid_argument("futility needs an interim look");
  if (betaSpending) {
    if (!spendsTheLevel(boundary))
      throw std::invalid_argument("beta spending goes with a boundary that spends the level");
    if (!(futility.beta > 0.0) || !(futility.beta < 1.0 - level))
      throw std::invalid_argument("beta is out of range");
  }
  // The efficacy bounds count on the futility rule only where it binds;
  // fixed bounds are known before, spent ones only with the drift.
  const std::vector<double>* binding =
      futility.binding && futility.kind == FutilityKind::fixedZ ? &lower : nullptr;
  const double fixed = upperNormalPoint(level);
  std::vector<double> critical(count);
  // A shape c * shape(k) for each look, scaled so that the design spends
  // the whole level.
  auto scaled = [&](const std::function<double(std::size_t)>& shape) {
    auto level_of = [&](double c) {
      for (std::size_t k = 0; k < count; ++k) critical[k] = c * shape(k);
      return crossing(information, critical, binding).back();
    };
    const double c = solveFalling(level_of, level, fixed);
    for (std::size_t k = 0; k < count; ++k) critical[k] = c * shape(k);
  };
  switch (boundary.kind) {
    case BoundaryKind::pocock:
      scaled([](std::size_t) { return 1.0; });
      break;
    case BoundaryKind::obrienFleming:
      scaled([&](std::size_t k) { return 1.0 / std::sqrt(information[k]); });
      break;
    case BoundaryKind::powerFamily:
      scaled([&](std::size_t k) { return std::pow(information[k], boundary.delta - 0.5); });
      break;
    case BoundaryKind::haybittlePeto: {
      for (std::size_t k = 0; k + 1 < count; ++k) critical[k] = 3.0;
      if (count > 1) {
        critical.back() = 1e3;
        if (crossing(information, critical, binding).back() >= level) {
          throw std::invalid_argument("the interim looks at z = 3 alone spend more than the level");
        }
      }
      auto level_of = [&](double c) {
        critical.back() = c;
        return crossing(information, critical, binding).back();
      };
      critical.back() = solveFalling(level_of, level, fixed);
      break;
    }
    case BoundaryKind::spendingObf:
    case BoundaryKind::spendingPocock: {
      CrossingWalk walk(0.0);
      double before = 0.0;
      for (std::size_t k = 0; k < count; ++k) {
        const double target = k + 1 == count ? level : spent(boundary, level, information[k]);
        critical[k] = efficacyBound(walk, information[k], target - before);
        before += walk.upperExit(information[k], critical[k]);
        walk.take({information[k], critical[k], binding ? lower[k] : -kNone});
      }
      break;
    }
  }
  std::vector<double> cumulative = crossing(information, critical, binding);
  std::vector<double> beta(count, 0.0);
  if (betaSpending) {
    // The drift at which the futility bounds spend all of beta: beta spent
    // falls as the drift grows, from 1 - level at no drift.
    auto spendAt = [&](double drift) { return spendBeta(request, information, critical, drift); };
    double lo = 0.0;
    double hi = upperNormalPoint(level) + upperNormalPoint(futility.beta);
    for (int i = 0; i < 60 && spendAt(hi).beta.back() > futility.beta; ++i) {
      lo = hi;
      hi *= 2.0;
    }
    for (int i = 0; i < 60 && hi - lo > 1e-9; ++i) {
      const double mid = 0.5 * (lo + hi);
      (spendAt(mid).beta.back() > futility.beta ? lo : hi) = mid;
    }
    const Spent at = spendAt(0.5 * (lo + hi));
    critical = at.upper;
    lower = at.lower;
    beta = at.beta;
    if (futility.binding) cumulative = at.level;
  }
  std::vector<DesignLook> out;
  for (std::size_t k = 0; k < count; ++k) {
    DesignLook look{critical[k], tailAbove(critical[k]), cumulative[k], information[k]};
    if (futility.kind != FutilityKind::none && k + 1 < count) {
      look.futility = lower[k];
      look.futilityP = tailAbove(lower[k]);
    }
    look.cumulativeBeta = beta[k];
    out.push_back(look);
  }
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

// The --nominal-p argument of a design, and the note on a P given as the
// smallest the simulators take.
std::string nominalArgument(const std::vector<DesignLook>& design) {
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
  return out;
}

std::string column(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string testsTitle(const Boundary& boundary, std::size_t looks, bool equallySpaced,
                       const std::string& levelText) {
  return boundaryTitle(boundary) + ", " + std::to_string(looks) +
         (equallySpaced ? " equally spaced" : "") + " one-sided test" + (looks == 1 ? "" : "s") +
         ", overall level " + levelText + " %\n";
}

}  // namespace

std::string designText(const std::vector<DesignLook>& design, const Boundary& boundary,
                       const std::string& levelText) {
  std::string out =
      nominalArgument(design) + "\n" + testsTitle(boundary, design.size(), true, levelText);
  out += "look  critical z      nominal P  cumulative level %\n";
  for (std::size_t k = 0; k < design.size(); ++k) {
    const std::string zText = fixedDecimal(design[k].critical, 4);
    out += column(std::to_string(k + 1), 4) + column(zText, 12) +
           column(shortDecimal(design[k].nominalP, 4), 15) +
           column(cumulativeText(100.0 * design[k].cumulativeLevel), 20) + "\n";
  }
  return out;
}

std::vector<int> lookSizes(const std::vector<DesignLook>& design, int maxSize) {
  std::vector<int> sizes;
  for (const DesignLook& look : design)
    sizes.push_back(static_cast<int>(std::floor(look.information * maxSize + 0.5)));
  return sizes;
}

std::string designText(const std::vector<DesignLook>& design, const DesignRequest& request,
                       const std::string& levelText, int maxSize) {
  const FutilityKind kind = request.futility.kind;
  const bool futility = kind != FutilityKind::none;
  const bool beta =
      kind == FutilityKind::betaSpendingObf || kind == FutilityKind::betaSpendingPocock;
  std::string out = nominalArgument(design);
  if (futility) {
    out += "--futility-p ";
    for (std::size_t k = 0; k + 1 < design.size(); ++k)
      out += (k > 0 ? "," : "") + shortDecimal(design[k].futilityP, 4);
    out += "\n";
  }
  if (maxSize > 0) {
    out += "--looks ";
    const std::vector<int> sizes = lookSizes(design, maxSize);
    for (std::size_t k = 0; k < sizes.size(); ++k)
      out += (k > 0 ? "," : "") + std::to_string(sizes[k]);
    out += "\n";
  }
  out += "\n" + testsTitle(request.boundary, design.size(), request.information.empty(), levelText);
  if (futility) {
    const std::string rule = request.futility.binding ? "binding" : "non-binding";
    if (beta) {
      out += "futility: beta " + plainDecimal(request.futility.beta, 6) + " spent as " +
             (kind == FutilityKind::betaSpendingObf ? "O'Brien-Fleming's" : "Pocock's") +
             " function, " + rule + "\n";
    } else {
      out += "futility: fixed bounds on the z scale, " + rule + "\n";
    }
  }
  out += column("look", 4) + column("info", 8) + column("critical z", 12) + column("nominal P", 11);
  if (futility) out += column("futility z", 12) + column("futility P", 12);
  out += column("level %", 10);
  if (beta) out += column("beta %", 9);
  out += "\n";
  for (std::size_t k = 0; k < design.size(); ++k) {
    const DesignLook& look = design[k];
    const bool interim = k + 1 < design.size();
    out += column(std::to_string(k + 1), 4) + column(plainDecimal(look.information, 4), 8) +
           column(fixedDecimal(look.critical, 4), 12) + column(shortDecimal(look.nominalP, 4), 11);
    if (futility) {
      const bool bounded = interim && std::isfinite(look.futility);
      out += column(bounded   ? fixedDecimal(look.futility, 4)
                    : interim ? "none"
                              : "",
                    12) +
             column(interim ? shortDecimal(look.futilityP, 4) : "", 12);
    }
    out += column(cumulativeText(100.0 * look.cumulativeLevel), 10);
    if (beta) out += column(shortDecimal(100.0 * look.cumulativeBeta, 4), 9);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += "\n";
  }
  out += std::string("(level %") + (beta ? " and beta %" : "") + ": spent up to the look" +
         (futility && !request.futility.binding ? ", the level without futility" : "") + ")\n";
  return out;
}

}  // namespace ruvdat
