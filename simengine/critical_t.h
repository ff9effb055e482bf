#pragma once

namespace simengine {

/// The outcome of the stepwise search for a critical value.
struct CriticalTSearch {
  float value = 0;     ///< The critical t, in single precision.
  int iterations = 0;  ///< Tail probabilities computed.
  bool exists = true;  ///< False when no t has a tail as small as P allows.
};

/// The upper critical value of Student's t with df degrees of freedom: the t
/// whose upper tail probability lies within 0.00001 of P. A P at or below
/// -0.00001 has no such t (every tail is above it): the search is not made
/// and the result does not exist, so no test at that P is ever significant.
CriticalTSearch searchCriticalT(float p, float df);

/// The upper tail probability of Student's t with n degrees of freedom at t,
/// by the finite series for whole n.
double upperTail(double t, long n);

}  // namespace simengine
