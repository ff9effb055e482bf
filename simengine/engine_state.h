#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "simengine/look_schedule.h"
#include "simengine/set_totals.h"
#include "simengine/set_work.h"

namespace simengine {

/// What the set loop keeps from one set to the next for the whole run (so
/// that later sets do not allocate); its own, and opaque to everyone else.
struct SetLoopCache;
struct SetLoopCacheDelete {
  void operator()(SetLoopCache* cache) const;
};

/// The summary of the last completed set, for the halt screen; all 0 until
/// a set completes.
struct CompletedSet {
  float shift = 0;
  LookSchedule schedule;
  float maxSampleSize = 0;
  float overallPower = 0;  ///< Per cent.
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
  /// The model's estimate in minutes (time_estimate.h), from which the
  /// Performance Index is learnt: the same as the estimate shown unless a
  /// pilot of the set measured its work.
  double modelMinutesWide = 0;
  std::string startTime;    ///< timeText at the start of the current set.
  double startSeconds = 0;  ///< The monotonic clock at the start of the current set.
  SetTotals totals;         ///< Of the current set, from its start to its report.
  SetProgress progress;     ///< Of the current set.
  CompletedSet lastCompleted;
  SetWork work;  ///< Of the current set, from its start to its report.
  std::unique_ptr<SetLoopCache, SetLoopCacheDelete> loopCache;
  /// The seed of the current set: experiment k of the set draws from the
  /// stream keyed by it and k.
  std::uint64_t setSeed = 0;
  bool seedChosen = false;  ///< The run's first set has its seed.
  /// The automatic mode's P values and size as raised, from the first raise
  /// on; each set runs with them as its blocks show them.
  bool raising = false;
  PRaise pRaise;
  float raisedSize = 0;
};

}  // namespace simengine
