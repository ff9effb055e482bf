/*
 * Hands runAvsd, with the program's name and description, to the console runner.
 */
#include "avsd/avsd.h"
#include "console/run.h"

int main(int argc, char** argv) {
  return console::runProgram(
      argc, argv,
      {"avsd", "Calculates the number, average, standard deviation and range of measurements."},
      &avsd::runAvsd);
}
