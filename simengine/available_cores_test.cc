#include "simengine/available_cores.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace simengine {
namespace {

// The cores are those the process may run on, not those the machine has:
// narrowed to one core, or to two, it counts one or two.
TEST(AvailableCores, FollowTheProcesssAffinity) {
  cpu_set_t own;
  CPU_ZERO(&own);
  ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
  EXPECT_EQ(availableCores(), CPU_COUNT(&own));
  cpu_set_t narrowed;
  CPU_ZERO(&narrowed);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (!CPU_ISSET(cpu, &own)) continue;
    CPU_SET(cpu, &narrowed);
    ++taken;
    ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
    EXPECT_EQ(availableCores(), taken);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof own, &own), 0);
}

}  // namespace
}  // namespace simengine
