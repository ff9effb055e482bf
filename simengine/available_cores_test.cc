/*
 * Checks only the lower bound, since the actual count depends on the machine.
 */
#include "simengine/available_cores.h"

#include <gtest/gtest.h>

namespace simengine {
namespace {

TEST(AvailableCores, IsAtLeastOne) { EXPECT_GE(availableCores(), 1); }

}  // namespace
}  // namespace simengine
