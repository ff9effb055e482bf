#pragma once

#include "console/console.h"
#include "dimvo/study_size.h"

namespace dimvo {

/// The program-wide values, kept from screen to screen and overwritten in
/// place by each calculation.
struct DimvoState {
  float designCode = 0;  ///< 1 to 8 (or a fraction between) reach a calculation.
  TestParameters testParameters;
  DesignInputs designInputs;
  StudySizeResult studySizeResult;
};

/// The report of the last calculation, from its heading to the line on
/// printing it; the size is rounded to a whole number here, halves to even.
void printReport(console::Console& con, const DimvoState& state);

/// The whole dialogue: welcome, introduction, then design, parameters,
/// statistics, report and continuation until the user answers 0.
void runDimvo(console::Console& con);

}  // namespace dimvo
