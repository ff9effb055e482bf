#pragma once

#include "console/console.h"

namespace ruvm {

/// Listings of intervals pause after the lines for intervals 15, 30 and 45
/// (also when that line is the last) until F9 is pressed.
void pauseAfterInterval(console::Console& con, int interval);

}  // namespace ruvm
