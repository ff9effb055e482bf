#include "simengine/performance_index.h"

#include <cmath>
#include <limits>

#include "simengine/engine_lines.h"

namespace simengine {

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
  // the reference speed.
  return std::isfinite(stored) && stored > 0 ? stored : 1.0f;
}

void learnPerformanceIndex(SimulatorRun& run) {
  const SetProgress& p = run.engine.progress;
  if (p.minutesUsed > 0 && run.engine.totals.experimentsRun > 0) {
    // One formula in double precision: an extreme old index or estimate
    // then still gives the index this machine has shown.
    const double index = static_cast<double>(run.performanceIndex) / (100.0 * p.minutesUsed) *
                         p.percentDone * run.engine.estimatedMinutesWide;
    if (std::isfinite(index) && index > 0 && index <= std::numeric_limits<float>::max() &&
        static_cast<float>(index) > 0) {
      run.performanceIndex = static_cast<float>(index);
    }
  }
}

void savePerformanceIndex(SimulatorRun& run) {
  checkPoint(run);
  console::TextFile file = run.console.openOutput("RUVFAC.DAT");
  file.printNumber(run.performanceIndex);
  file.newLine();
  file.closeFile();
}

}  // namespace simengine
