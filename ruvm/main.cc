/*
 * Passes the command line and RUVM's entry function to the shared simulator runner.
 */
#include "console/run.h"
#include "ruvm/ruvm.h"

int main(int argc, char** argv) {
  return console::runSimulator(
      argc, argv,
      {"ruvm", "Simulates sets of group-sequential experiments on measurement data.", true},
      &ruvm::runRuvmWith);
}
