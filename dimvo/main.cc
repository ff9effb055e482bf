/*
 * Gives the console runner the option table and a reader whose result pairs a start function with
 * any complaint about the values.
 */
#include "console/run.h"
#include "dimvo/dimvo.h"
#include "dimvo/options.h"

int main(int argc, char** argv) {
  return console::runProgramWithOptions(
      argc, argv,
      {"dimvo", "Finds the study size for a power at a level, or what a given size reaches.",
       dimvo::dimvoOptions()},
      [](std::span<const console::OptionValue> values) {
        dimvo::OptionsReading reading = dimvo::readDimvoOptions(values);
        // The start function holds its own copy of the options, since `reading` ends with this
        // lambda.
        return console::ProgramStart{[options = reading.options](console::Console& con) {
                                       dimvo::runDimvoWithOptions(con, options);
                                     },
                                     reading.complaint};
      });
}
