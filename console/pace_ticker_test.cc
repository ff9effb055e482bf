#include "console/pace_ticker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace console {
namespace {

// Due at once and then not before a period has passed (a period far longer
// than the test, so that no raise can come between); started over after
// stop, due at once again, and raised again once a short period has passed.
TEST(PaceTicker, DueAtOnceThenOncePerRaise) {
  PaceTicker ticker;
  EXPECT_FALSE(ticker.due());
  ticker.start(std::chrono::hours(1));
  EXPECT_TRUE(ticker.due());
  EXPECT_FALSE(ticker.due());
  ticker.stop();
  EXPECT_FALSE(ticker.due());

  ticker.start(std::chrono::milliseconds(1));
  EXPECT_TRUE(ticker.due());
  // Waits for the ticker's own raise; the limit only keeps a broken ticker
  // from hanging the test.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool raised = false;
  while (!raised && std::chrono::steady_clock::now() < giveUp) {
    raised = ticker.due();
    if (!raised) std::this_thread::yield();
  }
  EXPECT_TRUE(raised);
  ticker.stop();
}

}  // namespace
}  // namespace console
