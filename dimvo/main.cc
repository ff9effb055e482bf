/*
 * Forwards the command line to console::runProgram and returns its result.
 */
#include "console/run.h"
#include "dimvo/dimvo.h"

int main(int argc, char** argv) {
  return console::runProgram(
      argc, argv, {"dimvo", "Finds the study size that reaches a chosen power at a chosen level."},
      &dimvo::runDimvo);
}
