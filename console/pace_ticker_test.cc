#include "console/pace_ticker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace console {
namespace {

// Due at once, then not again until a period has passed; started over after
// stop, and due again at once.
TEST(PaceTicker, DueAtOnceThenOncePerRaise) {
  PaceTicker ticker;
  EXPECT_FALSE(ticker.due());
  for (int round = 0; round < 2; ++round) {
    ticker.start(std::chrono::milliseconds(5));
    EXPECT_TRUE(ticker.due());
    EXPECT_FALSE(ticker.due());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool raised = false;
    while (!raised && std::chrono::steady_clock::now() < giveUp) {
      raised = ticker.due();
      if (!raised) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(raised);
    ticker.stop();
  }
}

}  // namespace
}  // namespace console
