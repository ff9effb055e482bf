#include "simengine/performance_index.h"

#include <algorithm>
#include <cmath>

#include "simengine/engine_lines.h"

namespace simengine {
namespace {

// The part of the way to one set's figure that the index moves (for a set
// of a second or more), the factor it moves by at most, and the seconds
// below which a set counts for less.
constexpr double kLearnt = 0.6;
constexpr double kStepAtMost = 3;
constexpr double kShortSet = 0.1;
// How far a pilot's measure of a set may be off the set's own pace: the
// median of its slices against the set's seconds, on a machine with other
// work to do (bench/estimate_table: within about a tenth).
constexpr double kPilotUncertainty = 0.1;

/// The factor by which the index would have made the set's estimate its
/// time, at most kStepAtMost either way; not a number where the set gives
/// none.
double stepShownBy(const SimulatorRun& run) {
  const SetEstimate& e = run.engine.estimate;
  const SetProgress& p = run.engine.progress;
  const double old = static_cast<double>(run.performanceIndex);
  // The index at which the model's estimate would have been the set's time,
  // for the part of the set that ran. In double precision, so that an
  // extreme estimate still gives a figure.
  const double byModel = old / (100.0 * p.minutesUsed) * p.percentDone * e.modelMinutesWide;
  if (!std::isfinite(byModel) || !(byModel > 0)) return std::nan("");
  const auto step = [old](double shown) {
    return std::clamp(shown / old, 1 / kStepAtMost, kStepAtMost);
  };
  // Without a pilot the model's estimate was the set's; so it was where the
  // pilot saw all of the set's work (the index then divided nothing of it):
  // only a pilot leaves a part unseen.
  if (!(e.unseenMinutesWide > 0)) return step(byModel);
  // Where the pilot measured the set's work, the index divided only what
  // the pilot cannot see, the screen's writing of every block: it learns
  // from the time the set took beyond the pilot's measure, against the
  // writing estimated, and not from what the model got wrong about the
  // work the pilot measured (which would shrink or stretch the next set's
  // writing for nothing). A writing small beside the pilot's uncertainty is
  // hidden by it: the set counts for it as far as the writing estimated
  // stands out of that uncertainty, and for the rest as a set without a
  // pilot, so that a pilot a little off does not move the index set after
  // set. A set no longer than the pilot's measure tells nothing of it.
  const double done = p.percentDone / 100.0;
  const double unseen = 60.0 * e.unseenMinutesWide * done;
  const double seen = 60.0 * e.pilotMinutesWide * done;
  const double beyond = 60.0 * p.minutesUsed - seen;
  const double spread = kPilotUncertainty * seen;
  const double share = unseen * unseen / (unseen * unseen + spread * spread);
  const double byWriting = beyond > 0 ? step(old * unseen / beyond) : 1.0;
  return std::pow(step(byModel), 1 - share) * std::pow(byWriting, share);
}

}  // namespace

void readPerformanceIndex(SimulatorRun& run) {
  console::Console& con = run.console;
  // The appended 1 makes sure there is a number to read, also in a file that
  // did not exist before; a value stored earlier stays first and is the one
  // read. Only a regular file holds an index: under a FIFO, a device or the
  // like the index is 1, as for any unusable index (a directory fails).
  run.performanceIndex = 1;
  // A new index left beside the file by a run that was killed while it
  // replaced the file (SIGKILL, a power cut) is removed.
  con.removeLeftoversBeside("RUVFAC.DAT");
  if (con.fileKind("RUVFAC.DAT") != console::FileKind::other) {
    console::TextFile speed = con.openAppend("RUVFAC.DAT");
    speed.printNumber(1);
    speed.newLine();
    speed.closeFile();
  }
  if (con.fileKind("RUVFAC.DAT") == console::FileKind::regular) {
    console::TextFile speed = con.openInput("RUVFAC.DAT");
    run.performanceIndex = usablePerformanceIndex(speed.readNumber());
    speed.closeFile();
  }
}

float usablePerformanceIndex(float stored) {
  // A file edited by hand, or written by something else, may hold 0, a
  // negative number, or an item that is no number at all (read as 0); the
  // index divides the time estimate, so such a value counts as a machine of
  // the baseline's speed. So does an index beyond what any machine reads
  // against the baseline: the earlier estimate's index, learnt against a
  // formula of intervals, ran into the hundred thousands on current
  // machines, and would make every estimate that many times too short.
  return std::isfinite(stored) && stored > 0 && stored <= kHighestIndex ? stored : 1.0f;
}

void learnPerformanceIndex(SimulatorRun& run) {
  const SetProgress& p = run.engine.progress;
  if (!(p.minutesUsed > 0) || run.engine.totals.experimentsRun == 0) return;
  // What the set showed: the factor by which the index would have made its
  // estimate its time.
  const double step = stepShownBy(run);
  if (std::isnan(step)) return;
  // Learnt over sets: the index moves part of the way, in proportion, and
  // never more than a factor of kStepAtMost towards one set's figure, so
  // that one odd set (halted for long, or run while the machine was busy)
  // does not throw the next estimate off by much. A short set's figure is
  // mostly the clock's and the start's noise, and counts for less.
  const double old = static_cast<double>(run.performanceIndex);
  const double seconds = 60.0 * p.minutesUsed;
  const double weight = kLearnt * seconds / (seconds + kShortSet);
  const double index = std::clamp(old * std::pow(step, weight), static_cast<double>(kLowestIndex),
                                  static_cast<double>(kHighestIndex));
  run.performanceIndex = static_cast<float>(index);
}

void savePerformanceIndex(SimulatorRun& run) {
  checkPoint(run);
  console::TextFile file = run.console.openOutput("RUVFAC.DAT");
  file.printNumber(run.performanceIndex);
  file.newLine();
  file.closeFile();
}

}  // namespace simengine
