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
  // What the set showed: the index at which its estimate would have been
  // its time. In double precision, so that an extreme estimate still gives
  // a figure.
  const double old = static_cast<double>(run.performanceIndex);
  const double shown =
      old / (100.0 * p.minutesUsed) * p.percentDone * run.engine.estimate.modelMinutesWide;
  if (!std::isfinite(shown) || !(shown > 0)) return;
  // Learnt over sets: the index moves part of the way, in proportion, and
  // never more than a factor of kStepAtMost towards one set's figure, so
  // that one odd set (halted for long, or run while the machine was busy)
  // does not throw the next estimate off by much. A short set's figure is
  // mostly the clock's and the start's noise, and counts for less.
  const double seconds = 60.0 * p.minutesUsed;
  const double weight = kLearnt * seconds / (seconds + kShortSet);
  const double step = std::clamp(shown / old, 1 / kStepAtMost, kStepAtMost);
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
