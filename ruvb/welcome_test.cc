// RUVB's start-up, welcome and introduction screens.
#include <gtest/gtest.h>

#include "ruvb/testing/transcript.h"

namespace ruvb {
namespace {

// The screens, and the console's helpers of the transcripts.
using namespace ruvb::testing;

// --- start-up, welcome and introduction -----------------------------------

TEST(RuvbStart, ExitAtWelcomeCreatesBothFiles) {
  // The 2 is no exit at the welcome screen: the prompt comes again, and the blank answer then ends
  // the program.
  Session session("2\n\n");
  EXPECT_EQ(session.run(runRuvb), 0);
  EXPECT_EQ(session.screen(), kWelcome + ask(kCodePrompt, "2") + ask(kCodePrompt, "") + kEndScreen);
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 1 \r\n");
  EXPECT_EQ(session.file("RUV.DAT"), kEndFileLine);
}

TEST(RuvbStart, ExitAtIntroductionAfterAWrongCode) {
  Session session("1\n2\n0\n");
  session.writeFile("RUVFAC.DAT", " 2.5 \r\n");
  session.writeFile("RUV.DAT", "earlier\r\n");
  EXPECT_EQ(session.run(runRuvb), 0);
  // Here the wrong code brings a blank line and the codes line before the prompt returns, which
  // the welcome screen does not do.
  EXPECT_EQ(session.screen(), kWelcome + ask(kCodePrompt, "1") + kIntroduction +
                                  ask(kCodePrompt, "2") + " \n" + kCodesLine + "\n" +
                                  ask(kCodePrompt, "0") + kEndScreen);
  // Both files existed beforehand, and the run adds behind their contents: 2.5 stays first and the
  // new 1 follows.
  EXPECT_EQ(session.file("RUVFAC.DAT"), " 2.5 \r\n 1 \r\n");
  EXPECT_EQ(session.file("RUV.DAT"), "earlier\r\n" + kEndFileLine);
}

}  // namespace
}  // namespace ruvb
