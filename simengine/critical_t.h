#pragma once

namespace simengine {

/// The outcome of the stepwise search for a critical value.
struct CriticalTSearch {
  float value = 0;     ///< The critical t, in single precision.
  int iterations = 0;  ///< Tail probabilities computed.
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

/// The upper critical value of Student's t with df degrees of freedom: the t
/// whose upper tail probability lies within 0.00001 of P (for a P above 0
/// and below kSmallestWindowedP, within a millionth of P). The search is made
/// for P above -0.00001 up to kLargestSearchedP and df of 1 or more (rounded
/// to a whole number). Outside that range it is not made and the result does
/// not exist, so no test at that P is ever significant: a P at or below
/// -0.00001 has no such t (every tail is above it), a larger P than
/// kLargestSearchedP or a df below 1 is no one-sided test.
CriticalTSearch searchCriticalT(float p, float df);

/// The upper tail probability of Student's t with n degrees of freedom at t,
/// by the finite series for whole n.
double upperTail(double t, long n);

}  // namespace simengine
