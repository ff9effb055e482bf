#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "simengine/set_parameters.h"
#include "simengine/set_work.h"
#include "simengine/worker_ring.h"

namespace simengine {

/// The outcome of a set, reused by every set of a run. Tables are indexed by
/// step, 1 to kLargestSampleSize; place 0 is unused.
struct SetResult {
  static constexpr int kMaxSteps = kLargestSampleSize;

  /// Experiments whose first significant test fell on the step.
  std::array<std::int64_t, kMaxSteps + 1> rejections{};
  /// A test was made at the step in at least one experiment.
  std::array<bool, kMaxSteps + 1> tested{};
  double sumA = 0, sumB = 0, sumSqA = 0, sumSqB = 0;  ///< Over every observation of the set.
  float maxA = -999999, minA = 999999, maxB = -999999, minB = 999999;
  float overallPower = 0;        ///< Per cent.
  float powerStandardError = 0;  ///< Per cent.
  float experimentNumber = 0;    ///< The experiment in progress.
  float experimentsLeft = 0;
  float percentDone = 0;
  float minutesUsed = 0;            ///< Since the start of the set, as last measured.
  std::int64_t experimentsRun = 0;  ///< Experiments finished in the set.
  float lastShift = 0, lastPInterim = 0, lastPFinal = 0, lastMaxSampleSize = 0,
        lastOverallPower = 0;  ///< Of the last completed set; 0 until one completes.
};

/// What the engine keeps from one set to the next for the whole run.
struct EngineState {
  float startCode = 0;  ///< 1 one set, 2 automatic sets, 3 redo; 0 before the first answer.
  float autoCode =
      0;  ///< What automatic mode raises: 1 the P values, 2 the simulator's own, 3 size.
  float increment = 0;  ///< Added to that parameter before each automatic set.
  float estimatedHours = 0;
  float estimatedMinutes = 0;
  /// The estimate in minutes as worked out, also where it passes the range
  /// of a stored number (a huge set, or a tiny index).
  double estimatedMinutesWide = 0;
  std::string startTime;    ///< timeText at the start of the current set.
  double startSeconds = 0;  ///< The monotonic clock at the start of the current set.
  SetResult result;
  SetWork work;  ///< Of the current set, from its start to its report.
  WorkerRing workers;  ///< Where the workers of a set on several threads write.
  /// The seed of the current set: experiment k of the set draws from the
  /// stream keyed by it and k.
  std::uint64_t setSeed = 0;
  bool seedChosen = false;  ///< The run's first set has its seed.
  /// The automatic mode's P values and size as raised, from the first raise
  /// on; each set runs with them as its blocks show them.
  bool raising = false;
  float raisedPInterim = 0, raisedPFinal = 0, raisedSize = 0;
  /// The schedule of the first set that automatic code 1 raises: each set's
  /// P's are its P's times one factor.
  bool scheduleRaising = false;
  NominalSchedule scheduleFrom;
};

}  // namespace simengine
