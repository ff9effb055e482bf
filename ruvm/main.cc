/*
 * Starts RUVM through the shared simulator entry point, whose result becomes the exit status.
 */
#include "ruvm/ruvm.h"
#include "simengine/simulator_options.h"

int main(int argc, char** argv) {
  return simengine::runSimulatorProgram(
      argc, argv, "ruvm", "Simulates sets of group-sequential experiments on measurement data.",
      &ruvm::runRuvmWith);
}
