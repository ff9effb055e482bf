/*
 * Hands the command line to the shared runner, with runRuvbWith as the program.
 */
#include "console/run.h"
#include "ruvb/ruvb.h"

int main(int argc, char** argv) {
  return console::runSimulator(
      argc, argv,
      {"ruvb", "Simulates sets of group-sequential experiments on 0/1 (enumeration) data.", true},
      &ruvb::runRuvbWith);
}
