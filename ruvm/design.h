#pragma once

#include "simengine/design_file.h"

namespace ruvm {

/// RUVM's keys of a design file (the distribution, its scale and
/// proportions, the transformation, the type and shift) with the shared ones.
simengine::DesignReader designReader();

}  // namespace ruvm
