/*
 * Ends a run inside a console session whose results file already holds text, then checks the exit
 * code, the screen and the file.
 */
#include "simengine/end_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/testing/session.h"
#include "simengine/data_files.h"
#include "simengine/simulator_run.h"
#include "simengine/testing/fake_simulator.h"

namespace simengine {
namespace {

using console::testing::Session;

const std::string kEndLines =
    "            *** PROGRAM DONE, OR STOPPED BY USER ***\n"
    " NOTE: All 'normal' use of this program has been thoroughly tested.\n"
    "    However, there may still be situations where it can go awry.\n"
    "    Please report irregularities, so that they can be corrected.\n"
    "    ### See file RUV.DAT for possible data from this run! ### \n"
    "                                #\n";

TEST(EndScreen, FollowsTheScreenAndAppendsItsLineToTheResults) {
  Session session;
  // The earlier line must still be there at the end, which shows that a run appends to the file
  // and doesn't replace it.
  session.writeFile("RUV.DAT", "earlier run\r\n");
  bool returned = false;
  EXPECT_EQ(session.run([&](console::Console& con) {
    testing::FakeRun run(con);
    startUp(run);
    con.printLine("  what stood on the screen");
    run.results.printLine("  a line of this run");
    endScreen(run);
    // Reached only if endScreen came back, so the flag must stay false.
    returned = true;
  }),
            0);
  EXPECT_FALSE(returned);
  EXPECT_EQ(session.screen(), "  what stood on the screen\n" + kEndLines);
  // The closing line is indented less here than on the screen, and lines end in CR LF.
  EXPECT_EQ(session.file("RUV.DAT"),
            "earlier run\r\n  a line of this run\r\n"
            "         *** PROGRAM DONE, OR STOPPED BY USER ***\r\n");
}

}  // namespace
}  // namespace simengine
