#pragma once

namespace ruvm {

/// A distribution is accepted when its proportions add up to 1 within 0.01,
/// both bounds included, compared in single precision.
bool isAcceptedSum(float sum);

}  // namespace ruvm
