#pragma once

#include "console/console.h"

namespace ruvm {

/// The whole program: start-up with the two data files, welcome,
/// introduction, the distribution with its information, the transformation,
/// then the simulation details and the sets, back to the details on Redo.
/// Every way out goes through the end screen.
void runRuvm(console::Console& con);

}  // namespace ruvm
