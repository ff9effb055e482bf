/*
 * Loads the index, then leaves run.results open for the caller to append to.
 */
#include "simengine/data_files.h"

#include "simengine/performance_index.h"

namespace simengine {

void startUp(SimulatorRun& run) {
  readPerformanceIndex(run);
  run.results = run.console.openAppend("RUV.DAT");
}

}  // namespace simengine
