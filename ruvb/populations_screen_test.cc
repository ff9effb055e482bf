// RUVB's populations screen and its information screen.
#include "ruvb/populations_screen.h"

#include <gtest/gtest.h>

#include "ruvb/testing/transcript.h"

namespace ruvb {
namespace {

// The screens, and the console's helpers of the transcripts.
using namespace ruvb::testing;

// --- populations screen ----------------------------------------------------

TEST(RuvbPopulations, RefusalsAndAnswers) {
  // Out of 0..1: the whole screen again; PA above PB: the two warning lines
  // below, no clearing; "y" and "N": the whole screen again; "X": the end.
  const std::string screen = screenOf(kToPopulations +
                                      "-0.1\n0.5\n1.2\n0.5\n0.2\n1.01\n0.5\n0.3\n0.2\n0.4\ny\n"
                                      "0.2\n0.4\nN\n0.2\n0.4\nX\n");
  EXPECT_EQ(screen, kStartScreens + ask(kPAPrompt, "-0.1") + ask(kPBPrompt, "0.5") + kPopulations +
                        ask(kPAPrompt, "1.2") + ask(kPBPrompt, "0.5") + kPopulations +
                        ask(kPAPrompt, "0.2") + ask(kPBPrompt, "1.01") + kPopulations +
                        ask(kPAPrompt, "0.5") + ask(kPBPrompt, "0.3") + kWarning +
                        proportions("0.2", "0.4", "y") + kPopulations +
                        proportions("0.2", "0.4", "N") + kPopulations +
                        proportions("0.2", "0.4", "X") + kEndScreen);
}

TEST(RuvbPopulations, InformationForPointTwoAndPointFour) {
  const std::string screen = screenOf(kToPopulations + "0.2\n0.4\nY\n0\n");
  EXPECT_EQ(screen, kStartScreens + proportions("0.2", "0.4", "Y") + kInformation02_04 +
                        kDetailsHead + kMaxLine + ask(kMaxPrompt, "0") + kEndScreen);
}

TEST(RuvbPopulations, BoundsAndEqualProportionsAreAccepted) {
  struct Case {
    const char* PA;
    const char* PB;
    std::string information;
  };
  const std::string none = " none (S.D. = 0)";
  const Case cases[] = {
      // Empty answers are 0: both populations without spread.
      {"", "", information(" 0  0 ", " 0  0 ", " 0 ", none, none)},
      {"0.3", "0.3", information(" .3  .4582576 ", " .3  .4582576 ", " 0 ", " 0 ", " 0 ")},
      {"0", "0.5", information(" 0  0 ", " .5  .5 ", " .5 ", none, " 1 ")},
      {"0.5", "1", information(" .5  .5 ", " 1  0 ", " .5 ", " 1 ", none)},
      {"0", "1", information(" 0  0 ", " 1  0 ", " 1 ", none, none)},
      {"1", "1", information(" 1  0 ", " 1  0 ", " 0 ", none, none)},
  };
  for (const Case& c : cases) {
    const std::string screen = screenOf(kToPopulations + c.PA + "\n" + c.PB + "\nY\n0\n");
    EXPECT_EQ(screen, kStartScreens + proportions(c.PA, c.PB, "Y") + c.information + kDetailsHead +
                          kMaxLine + ask(kMaxPrompt, "0") + kEndScreen)
        << c.PA << " " << c.PB;
    EXPECT_FALSE(hasNoNumber(screen.substr(screen.find("INFORMATION CONCERNING"))))
        << c.PA << " " << c.PB;
  }
}

}  // namespace
}  // namespace ruvb
