#pragma once

namespace ruvdat {

/// A tested step of a set and the nominal P of its test: the step number is
/// the number of observations per group at the test.
struct StepTest {
  int step = 0;
  double nominalP = 0;
  /// The P is a schedule's (--nominal-p), tested at the t of its own tail.
  bool scheduled = false;
  /// At an interim test with a futility bound: the P above which an
  /// experiment stops there for futility; 0 for none.
  double futilityP = 0;
};

}  // namespace ruvdat
