#pragma once

#include <vector>

namespace ruvdat {

/// Probability that some look rejects. looks: sample size per group at each
/// test, increasing; nominalP: the one-sided nominal P of each look;
/// standardizedShift: shift / sd (0 for the level).
///
/// Each look is a one-sided two-sample z-test that rejects when the standard
/// normal statistic exceeds the upper nominalP point; the statistics of
/// successive looks are those of accumulating data. Computed by recursive
/// numerical integration over the looks, refined until two successive grids
/// agree to well within 0.0001 per cent. Throws std::invalid_argument when
/// the two lists differ in length, are empty, or the sample sizes are not
/// positive and non-decreasing (a repeated size counts as one look with the
/// larger P).
double groupSequentialPower(const std::vector<double>& looks, const std::vector<double>& nominalP,
                            double standardizedShift);

/// As groupSequentialPower, for each look the probability that it or a look
/// before it rejects.
std::vector<double> groupSequentialCumulative(const std::vector<double>& looks,
                                              const std::vector<double>& nominalP,
                                              double standardizedShift);

/// The standard normal distribution function.
double normalCdf(double z);

/// The upper point z with 1 - normalCdf(z) = p, for 0 < p < 1.
double upperNormalPoint(double p);

}  // namespace ruvdat
