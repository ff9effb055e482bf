#pragma once

#include <limits>
#include <string>
#include <vector>

namespace ruvdat {

/// The shapes of boundary `ruvdat design` works out.
enum class BoundaryKind {
  pocock,          ///< One critical z at every look.
  obrienFleming,   ///< Critical z falling as the root of the information.
  haybittlePeto,   ///< z = 3 at every interim look, the final look spends the rest.
  powerFamily,     ///< Critical z proportional to (k / K) ^ (delta - 0.5).
  spendingObf,     ///< The level spent as O'Brien-Fleming's, look by look.
  spendingPocock,  ///< The level spent as Pocock's, look by look.
};

struct Boundary {
  BoundaryKind kind = BoundaryKind::pocock;
  double delta = 0;  ///< The power family's exponent, from -0.5 to 1.
};

/// How a design stops for lack of effect at its interim looks.
enum class FutilityKind {
  none,                ///< It never does.
  fixedZ,              ///< Below a z given for each interim look.
  betaSpendingObf,     ///< Bounds that spend beta as O'Brien-Fleming's spend the level.
  betaSpendingPocock,  ///< Bounds that spend beta as Pocock's spend the level.
};

struct Futility {
  FutilityKind kind = FutilityKind::none;
  std::vector<double> z;  ///< fixedZ: the bound of each interim look.
  double beta = 0;        ///< Beta spending: the power's complement to spend.
  /// Binding: the efficacy bounds count on the futility rule being
  /// followed; otherwise they are those of the design without it.
  bool binding = false;
};

/// What a design is asked for: looks at these fractions of the maximum
/// information (increasing, the last 1; empty for `looks` equally spaced
/// ones), an overall level (a fraction, above 0 and at most 0.1), the
/// efficacy boundary and the futility rule.
struct DesignRequest {
  int looks = 0;
  std::vector<double> information;
  double level = 0;
  Boundary boundary;
  Futility futility;
};

/// One look of a design.
struct DesignLook {
  double critical = 0;  ///< The critical z: the test rejects above it.
  double nominalP = 0;  ///< One-sided: 1 - Phi(critical).
  double cumulativeLevel =
      0;                   ///< The chance that this look or one before it rejects, without shift.
  double information = 0;  ///< The look's share of the maximum information.
  /// The futility z: the sequence stops below it (-infinity for none; the
  /// last look's is its critical z where beta is spent).
  double futility = -std::numeric_limits<double>::infinity();
  double futilityP = 1;  ///< One-sided: 1 - Phi(futility).
  /// Beta spending: the chance, at the design's drift, of stopping for
  /// futility at this look or one before it.
  double cumulativeBeta = 0;
};

/// The boundary of `looks` equally spaced one-sided z-tests on accumulating
/// data whose overall level is `level` (a fraction, above 0 and at most
/// 0.1), under normal theory. The spending functions at information t:
/// O'Brien-Fleming's 2 - 2 Phi(z(level / 2) / sqrt t), Pocock's
/// level * ln(1 + (e - 1) t). Throws std::invalid_argument for looks outside
/// 1 to kMostDesignLooks, a level outside its range, a delta outside its
/// range, or a Haybittle-Peto design whose interim looks alone spend more
/// than the level.
std::vector<DesignLook> designBoundary(int looks, double level, const Boundary& boundary);

/// The design of `request`: as designBoundary, at the looks' information,
/// with futility bounds. Fixed futility z's keep their values; beta spending
/// finds the drift (the shift, in standard errors of the final look) at
/// which the last efficacy and futility bounds meet and the bounds spend
/// beta look by look, so that the power there is 1 - beta with the futility
/// rule followed. With binding futility the level is spent with the rule
/// followed. Throws std::invalid_argument as designBoundary does, and for
/// information that does not increase to 1, a futility z that is not a
/// number or not one per interim look, beta spending beside an efficacy
/// boundary that does not spend the level, or a beta outside 0 to 1 - level.
std::vector<DesignLook> designBoundary(const DesignRequest& request);

/// The most looks `ruvdat design` works out.
inline constexpr int kMostDesignLooks = 50;

/// The boundary's name as a table's title says it ("O'Brien-Fleming").
std::string boundaryTitle(const Boundary& boundary);

/// The smallest P the --nominal-p argument of `ruvdat design` gives.
inline constexpr double kSmallestArgumentP = 1e-30;

/// What `ruvdat design` prints: the --nominal-p argument with every P to
/// four significant digits (with an exponent below 0.0001, and a line that
/// says so where a P below kSmallestArgumentP is given as that), an empty
/// line, a title line, and a table of
/// look, critical z, nominal P and cumulative level in per cent ("<1E-15"
/// below that figure, which the integration does not hold). `level`
/// is a fraction, `levelText` the level in per cent as the user typed it.
std::string designText(const std::vector<DesignLook>& design, const Boundary& boundary,
                       const std::string& levelText);

/// What `ruvdat design` prints for a design with chosen information or
/// futility bounds: the --nominal-p argument, the --futility-p argument
/// where it stops for futility, the --looks argument for `maxSize` per
/// group (0: none), an empty line, the title and futility lines, and a table
/// of look, information, critical z, nominal P, futility z and P,
/// cumulative level and (for beta spending) cumulative beta in per cent.
std::string designText(const std::vector<DesignLook>& design, const DesignRequest& request,
                       const std::string& levelText, int maxSize);

/// The per-group sample sizes of the looks of `design` for a maximum of
/// `maxSize` per group: each look's information times it, rounded half up.
std::vector<int> lookSizes(const std::vector<DesignLook>& design, int maxSize);

}  // namespace ruvdat
