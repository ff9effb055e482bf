/*
 * Hands the command line and RUVB's run function to the shared program runner.
 */
#include "ruvb/ruvb.h"
#include "simengine/simulator_options.h"

int main(int argc, char** argv) {
  return simengine::runSimulatorProgram(
      argc, argv, "ruvb",
      "Simulates sets of group-sequential experiments on 0/1 (enumeration) data.",
      &ruvb::runRuvbWith);
}
