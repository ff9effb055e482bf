#pragma once

#include <cstdint>
#include <unordered_map>

namespace simengine {

/// The outcome of the search for a critical value.
struct CriticalTSearch {
  float value = 0;     ///< The critical t, in single precision.
  int iterations = 0;  ///< Steps of the search (of Newton's method for a schedule).
  bool exists = true;  ///< False when no t has a tail as small as P allows.
};

/// The largest P the search takes: the critical t of a larger P would be
/// negative, and the search, which starts at t = 0.5 and only ever steps
/// down by shrinking steps, cannot reach far below 0 (for a P above about
/// 0.85 it would never end).
inline constexpr float kLargestSearchedP = 0.5f;

/// Below this P the window of 0.00001 either side of it is a tenth of P or
/// more, and for a P below 0.00001 it would take in every tail down to 0:
/// the stepwise search would accept a t whose tail is several times P. A P
/// above 0 and below it has its t found by bisection instead, to a tail
/// within a millionth of P.
inline constexpr float kSmallestWindowedP = 0.0001f;

/// The upper critical value of Student's t with df degrees of freedom for a
/// P typed in the dialogue: the t whose upper tail probability, as
/// upperTail computes it, lies within 0.00001 of P (for a P above 0 and
/// below kSmallestWindowedP, within a millionth of P). The search is made
/// for P above -0.00001 up to kLargestSearchedP and df of 1 or more (rounded
/// to a whole number). Outside that range it is not made and the result does
/// not exist, so no test at that P is ever significant: a P at or below
/// -0.00001 has no such t (every tail is above it), a larger P than
/// kLargestSearchedP or a df below 1 is no one-sided test.
///
/// Every step of the search compares a tail with its bounds; the direct
/// tail (tTail) decides wherever it lies clearly to one side, and the
/// stepwise tail itself only where a bound is near, so that the search
/// ends at the very t it always did at a fraction of the cost.
CriticalTSearch searchCriticalT(float p, float df);

/// The critical value of Student's t for a P of a schedule (--nominal-p, a
/// design's P's, far out in the tail): the t, rounded to single precision,
/// whose upper tail computed directly (tTail) is P to a relative 1e-4 or
/// better, for every P above 0 up to kLargestSearchedP (1E-30 and below
/// included) and df of 1 or more (rounded to a whole number); the result
/// does not exist outside that range. Found by Newton's method on the
/// tail's logarithm from a start that the normal distribution gives, in a
/// few steps.
CriticalTSearch scheduledCriticalT(float p, float df);

/// The t of a futility bound's P f (above 0, at most 1) at df degrees of
/// freedom: the t whose upper tail is f, as scheduledCriticalT finds it;
/// above 0.5 the negative of the t of 1 - f, at 0.5 zero, and at 1 minus
/// infinity (no t lies below it).
float futilityCriticalT(float f, float df);

/// The upper tail probability of Student's t with n degrees of freedom at t,
/// by the finite series for whole n, as 1 - F: the stepwise search's own
/// tail. Its rounding leaves about 1E-16 absolute, so that for a tail
/// below that it gives nothing of the tail itself.
double upperTail(double t, long n);

/// The upper tail probability of Student's t with n degrees of freedom (any
/// n above 0) at t, computed directly through the incomplete beta function
/// (a continued fraction): to about 1E-13 relative however small it is.
double tTail(double t, double n);

/// The critical t's worked out so far in a run, by P and degrees of
/// freedom, so that later sets of the run take them without a search.
class CriticalTCache {
 public:
  /// How a set's P's are tested: as the dialogue's two typed P's
  /// (searchCriticalT) or as a schedule's (scheduledCriticalT).
  enum class Kind : std::uint8_t { typed, scheduled };

  /// The critical t for P and df (2 s - 2 of step s), as `kind` finds it.
  float criticalT(Kind kind, float p, int df);
  /// Critical t's kept.
  std::size_t size() const { return values_.size(); }

 private:
  /// Beyond this many the cache starts afresh: enough for every step of
  /// many sets of the largest size.
  static constexpr std::size_t kMostKept = 1 << 18;
  std::unordered_map<std::uint64_t, float> values_;
};

}  // namespace simengine
