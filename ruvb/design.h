#pragma once

#include "simengine/design_file.h"

namespace ruvb {

/// RUVB's keys of a design file, "pa" and "pb", with the shared ones.
simengine::DesignReader designReader();

}  // namespace ruvb
