#include "simengine/data_files.h"

#include <cmath>

namespace simengine {

float usablePerformanceIndex(float stored) {
  // A file edited by hand, or written by something else, may hold 0, a
  // negative number, or an item that is no number at all (read as 0); the
  // index divides the time estimate, so such a value counts as a machine of
  // the reference speed.
  return std::isfinite(stored) && stored > 0 ? stored : 1.0f;
}

void startUp(SimulatorRun& run) {
  console::Console& con = run.console;

  // The appended 1 makes sure there is a number to read, also in a file that
  // did not exist before; a value stored earlier stays first and is the one
  // read. Only a regular file holds an index: under a FIFO, a device or the
  // like the index is 1, as for any unusable index (a directory fails).
  run.performanceIndex = 1;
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

  run.results = con.openAppend("RUV.DAT");
}

}  // namespace simengine
