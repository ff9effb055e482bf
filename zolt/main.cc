/*
 * Runs the runZolt dialogue under console::runProgram, whose result becomes the exit status.
 */
#include "console/run.h"
#include "zolt/zolt.h"

int main(int argc, char** argv) {
  return console::runProgram(
      argc, argv, {"zolt", "Turns a size planned for two equal groups into two unequal groups."},
      &zolt::runZolt);
}
