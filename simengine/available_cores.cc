/*
 * Counts the CPUs in the calling thread's affinity mask, or the hardware's threads when the mask
 * can't be read, and gives at least 1.
 */
#include "simengine/available_cores.h"

#include <sched.h>

#include <thread>

namespace simengine {

int availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
  }
  const int n = CPU_COUNT(&set);
  return n > 0 ? n : 1;
}

}  // namespace simengine
