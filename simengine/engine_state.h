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

/// The start question's answer as the run follows it, with the code as
/// typed. RUVB takes any code between 0 and 3 for automatic sets; one other
/// than 2 (such as 2.5) asks the start question again before each of them.
struct StartCode {
  enum class Kind {
    none,             ///< Before the first answer.
    oneSet,           ///< 1: one set, then the end screen.
    automatic,        ///< 2: automatic sets without a question between them.
    automaticAsking,  ///< RUVB's other codes: automatic sets, asked before each.
    redo,             ///< 3: back to the details.
  };
  Kind kind = Kind::none;
  float typed = 0;

  bool automaticSets() const { return kind == Kind::automatic || kind == Kind::automaticAsking; }
};

/// What the automatic sets raise, with the code as typed, which the lines
/// before each automatic set show: 2 the simulator's own parameter, 3 the
/// maximum sample size, any other code from above 0 to 3 (1, or 2.5) the P
/// values.
struct AutoCode {
  enum class Kind { pValues, ownParameter, maxSampleSize };
  Kind kind = Kind::pValues;
  float typed = 0;

  static AutoCode of(float code) {
    if (code == 2) return {Kind::ownParameter, code};
    if (code == 3) return {Kind::maxSampleSize, code};
    return {Kind::pValues, code};
  }
};

/// The run's automatic sets: what they raise, by how much, and the sums as
/// raised from the first raise on; each set runs with them as its blocks
/// show them.
struct AutomaticRun {
  StartCode start;
  AutoCode code;
  float increment = 0;  ///< Added to the parameter before each automatic set.
  bool raising = false;
  PRaise pRaise;
  float raisedSize = 0;
};

/// The time estimate of the current set.
struct SetEstimate {
  float hours = 0;
  float minutes = 0;
  /// The estimate in minutes as worked out, also where it passes the range
  /// of a stored number (a huge set, or a tiny index).
  double minutesWide = 0;
  /// The model's estimate in minutes (time_estimate.h), from which the
  /// Performance Index is learnt where no pilot measured the set: then the
  /// same as the estimate shown.
  double modelMinutesWide = 0;
  /// Where a pilot of the set measured its work: the estimate shown is the
  /// pilot's minutes and the model's minutes of what the pilot cannot see
  /// (at the index of the estimate), from which the index is learnt; 0
  /// without a pilot.
  double pilotMinutesWide = 0;
  double unseenMinutesWide = 0;
};

/// When the current set started.
struct SetStart {
  std::string time;    ///< timeText at the start.
  double seconds = 0;  ///< The monotonic clock at the start.
};

/// The seeds of the run's sets.
struct RunSeed {
  /// The seed of the current set: experiment k of the set draws from the
  /// stream keyed by it and k.
  std::uint64_t current = 0;
  bool chosen = false;  ///< The run's first set has its seed.
};

/// What the engine keeps from one set to the next for the whole run, by
/// job.
struct EngineState {
  AutomaticRun automatic;
  SetEstimate estimate;
  SetStart start;
  RunSeed seed;
  SetTotals totals;      ///< Of the current set, from its start to its report.
  SetProgress progress;  ///< Of the current set.
  CompletedSet lastCompleted;
  SetWork work;  ///< Of the current set, from its start to its report.
  std::unique_ptr<SetLoopCache, SetLoopCacheDelete> loopCache;
};

}  // namespace simengine
