#pragma once

namespace simengine {

/// The threads this process may run on (its CPU affinity), at least 1.
int availableCores();

}  // namespace simengine
