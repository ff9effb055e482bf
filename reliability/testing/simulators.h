#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/testing/session.h"

// The two simulators as the reliability tests drive them: answers that end
// at once, run one short set, or start a set long enough to be interrupted.
namespace reliability {

struct Simulator {
  const char* name;
  /// 0 at the welcome prompt: straight to the end screen.
  std::string exitAtWelcome;
  /// One set of a few short experiments, then the end screen.
  std::string oneSet;
  /// Up to the start of a set that runs for minutes.
  std::string longSet;
  /// Up to a listing that waits for F9 ("" when the program has none).
  std::string listingPause;
};

inline const std::vector<Simulator>& simulators() {
  static const std::vector<Simulator> all = {
      // Example distribution 2, information skipped, no transformation, type A.
      {"ruvm", "0\n", "1\n1\n2\n1\n1\n1\nA\n20\n1\n10\n.05\n.05\n5\n1\n",
       "1\n1\n2\n1\n1\n1\nA\n500\n4\n.05\n.05\n1000000000\n1\n",
       // An own scale of 20 intervals: its inspection pauses after 15.
       "1\n1\n1\n1\n20\n1\n1\nY\n"},
      // PA 0.3, PB 0.5.
      {"ruvb", "0\n", "1\n1\n0.3\n0.5\nY\n20\n1\n10\n.05\n.05\n5\n1\n",
       "1\n1\n0.3\n0.5\nY\n500\n4\n.05\n.05\n1000000000\n1\n", ""},
  };
  return all;
}

/// Shown by the test framework in place of the answers' bytes.
inline void PrintTo(const Simulator& simulator, std::ostream* out) { *out << simulator.name; }

/// Names of the simulators, for parameterised tests.
inline std::string simulatorName(const testing::TestParamInfo<Simulator>& info) {
  return info.param.name;
}

/// Whether the program has been built.
inline bool built(const Simulator& simulator) {
  return std::filesystem::exists(console::testing::executablePath(simulator.name));
}

}  // namespace reliability
