#pragma once

// The standard normal distribution for levels and powers that the deviate
// table does not hold.

namespace dimvo {

/// The probability below z of the standard normal distribution, Phi(z).
double normalBelow(double z);

/// The deviate z whose upper tail 1 - Phi(z) is `tail`, for 0 < tail < 1.
double upperDeviate(double tail);

}  // namespace dimvo
