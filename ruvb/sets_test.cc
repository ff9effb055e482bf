// Whole sets of RUVB through the engine in-process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/number_format.h"
#include "console/testing/session.h"
#include "ruvb/binomial_simulator.h"
#include "ruvb/populations.h"
#include "simengine/testing/fake_simulator.h"

namespace ruvb {
namespace {

using console::testing::Session;
using simengine::testing::fileText;
using simengine::testing::linesStartingWith;
using simengine::testing::overallPower;

// Runs one set through the engine and returns what runEngine gives. The description and the thread
// count travel in the case, while PA and PB reach the run by the callback, which puts the
// populations made from them into its binomial part.
int runSet(Session& session, const simengine::SetDescription& spec, float PA, float PB,
           int threads = 0) {
  simengine::testing::EngineCase c;
  c.spec = spec;
  c.options.threads = threads;
  return simengine::testing::runEngine<BinomialRun>(session, c, [PA, PB](BinomialRun& run) {
    run.binomial.populations = makePopulations(PA, PB);
  });
}

TEST(Ruvb, EstimateOfZeroOneDataAndZeroOrOneNeverSignificant) {
  // 2e9 experiments of 50 per group and one test on one thread, two counts
  // each: 1.022 us each at index 1, 2044 s.
  Session session("0\n");
  runSet(session, simengine::testing::testSet(50, 0, 2e9f), 0.2f, 0.4f, 1);
  EXPECT_NE(session.screen().find("needed to run specified set:   0.57\n"), std::string::npos);
  EXPECT_NE(session.screen().find("needed to run specified set:  34.07\n"), std::string::npos);

  for (float p : {0.0f, 1.0f}) {
    Session set("1\n");
    runSet(set, simengine::testing::testSet(20, 3, 200), p, p);
    const std::string file = fileText(set, "RUV.DAT");
    EXPECT_EQ(overallPower(file), 0.0) << p;
    EXPECT_NE(file.find("  # Max. and min. observation, A:" + console::formatNumber(p) + "   " +
                        console::formatNumber(p)),
              std::string::npos)
        << file;
  }
}

TEST(Ruvb, TheSameSeedGivesTheSameReportOnAnyNumberOfThreads) {
  const simengine::SetDescription spec = simengine::testing::testSet(30, 2, 2000);
  Session one("1\n");
  runSet(one, spec, 0.3f, 0.5f, 1);
  const std::string file = fileText(one, "RUV.DAT");
  // Without this, two reports that both lack results could compare equal and pass.
  ASSERT_NE(file.find("Result of simulation"), std::string::npos);
  for (int threads : {2, 5}) {
    Session many("1\n");
    runSet(many, spec, 0.3f, 0.5f, threads);
    EXPECT_EQ(fileText(many, "RUV.DAT"), file) << threads;
  }
}

// A long set into a file with --progress none writes a screen of a few
// lines: its specification, its last block and its report.
TEST(Ruvb, AMillionExperimentsWithoutProgressWriteUnderTenKilobytesOfScreen) {
  for (const int threads : {1, 0}) {
    simengine::testing::EngineCase c;
    c.spec = simengine::testing::testSet(2, 0, 1e6f);
    c.options.threads = threads;
    c.options.progress = simengine::SimulatorOptions::Progress::none;
    Session session("1\n");
    simengine::testing::runEngine<BinomialRun>(session, c, [](BinomialRun& run) {
      run.binomial.populations = makePopulations(0.2f, 0.5f);
    });
    EXPECT_LT(session.screen().size(), 10000u) << threads;
    EXPECT_NE(session.screen().find("  *** Simulation performed was number: 1000000 \n"),
              std::string::npos)
        << threads;
    EXPECT_NE(fileText(session, "RUV.DAT").find("  Normal end of run.\n"), std::string::npos);
  }
}

/// The lines of the screen that begin with `label`, and whether the line
/// about the ceiling of sizes came.
std::string scanOf(const std::string& answers, const simengine::testing::EngineCase& c, float PA,
                   float PB, std::string_view label) {
  Session session(answers);
  simengine::testing::runEngine<BinomialRun>(session, c, [PA, PB](BinomialRun& run) {
    run.binomial.populations = makePopulations(PA, PB);
  });
  return linesStartingWith(session.screen(), label) +
         (session.screen().find("  XXX Auto sets end above a max. sample size of 500: --until "
                                "sets the end.\n") != std::string::npos
              ? "ceiling line\n"
              : "");
}

// A run of PB's ends with the set whose PB reaches the end given by
// --until; a run of sizes ends above 500 without it (the first set alone,
// with a line, when it starts above), and goes on past 500 with it.
TEST(Ruvb, UntilEndsTheRunWhereAskedAndTheCeilingOf500HoldsWithoutIt) {
  const std::string size = "  Maximum sample size (steps) specified: ";
  simengine::testing::EngineCase c;
  c.spec = simengine::testing::testSet(10, 0, 2);
  c.options.until = 0.6f;
  EXPECT_EQ(scanOf("2\n2\n.1\n", c, 0.2f, 0.3f, "  Population B   |"),
            "  Population B   |    .3    |    .7    |  1.00\n"
            "  Population B   |    .4    |    .6    |  1.00\n"
            "  Population B   |    .5    |    .5    |  1.00\n"
            "  Population B   |    .6    |    .4    |  1.00\n");

  c.options.until.reset();
  c.spec = simengine::testing::testSet(480, 0, 1);
  EXPECT_EQ(scanOf("2\n3\n10\n", c, 0.2f, 0.3f, size),
            size + " 480 \n" + size + " 490 \n" + size + " 500 \n");
  c.spec = simengine::testing::testSet(600, 0, 1);
  EXPECT_EQ(scanOf("2\n3\n10\n", c, 0.2f, 0.3f, size), size + " 600 \nceiling line\n");
  c.options.until = 620;
  EXPECT_EQ(scanOf("2\n3\n10\n", c, 0.2f, 0.3f, size),
            size + " 600 \n" + size + " 610 \n" + size + " 620 \n");
}

}  // namespace
}  // namespace ruvb
