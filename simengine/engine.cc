#include "simengine/engine.h"

namespace simengine {

struct SimulatorProfile {};

const SimulatorProfile& ruvmProfile() {
  static const SimulatorProfile profile;
  return profile;
}

const SimulatorProfile& ruvbProfile() {
  static const SimulatorProfile profile;
  return profile;
}

void specifySet(SimulatorRun& run, const SimulatorProfile&) { endScreen(run); }

}  // namespace simengine
