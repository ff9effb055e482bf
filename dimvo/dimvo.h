#pragma once

#include "console/console.h"
#include "dimvo/options.h"
#include "dimvo/study_size.h"

namespace dimvo {

/// The program-wide values, kept from screen to screen and overwritten in
/// place by each calculation.
struct DimvoState {
  float designCode = 0;  ///< 1 to 8 (or a fraction between) reach a calculation.
  TestParameters testParameters;
  DesignInputs designInputs;
  StudySizeResult studySizeResult;
  DimvoOptions options;    ///< From the command line, for the whole run.
  float powerReached = 0;  ///< In per cent, the answer of --size without --power.
};

/// The report of the last calculation, from its heading to the line on
/// printing it; the size is rounded to a whole number here, halves to even.
void printReport(console::Console& con, const DimvoState& state);

/// The whole dialogue: welcome, introduction, then design, parameters,
/// statistics, report and continuation until the user answers 0.
void runDimvo(console::Console& con);

/// The dialogue with the settings of the command line: the screens of the
/// settings it gives are left out, and with a size the report answers the
/// power reached or the larger statistic found.
void runDimvoWithOptions(console::Console& con, const DimvoOptions& options);

}  // namespace dimvo
