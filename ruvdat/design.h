#pragma once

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

/// One look of a design.
struct DesignLook {
  double critical = 0;  ///< The critical z: the test rejects above it.
  double nominalP = 0;  ///< One-sided: 1 - Phi(critical).
  double cumulativeLevel =
      0;  ///< The chance that this look or one before it rejects, without shift.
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

}  // namespace ruvdat
