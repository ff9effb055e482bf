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

int runSet(Session& session, const simengine::SetDescription& spec, float PA, float PB,
           int threads = 0) {
  simengine::testing::EngineCase c;
  c.spec = spec;
  c.options.threads = threads;
  return simengine::testing::runEngine<BinomialRun>(session, c, [PA, PB](BinomialRun& run) {
    run.binomial.populations = makePopulations(PA, PB);
  });
}

double overallPower(const std::string& file) {
  const std::string line = linesStartingWith(file, "  *** Overall Power of run (Pct.):");
  return std::strtod(line.c_str() + std::string_view("  *** Overall Power of run (Pct.):").size(),
                     nullptr);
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
  ASSERT_NE(file.find("Result of simulation"), std::string::npos);
  for (int threads : {2, 5}) {
    Session many("1\n");
    runSet(many, spec, 0.3f, 0.5f, threads);
    EXPECT_EQ(fileText(many, "RUV.DAT"), file) << threads;
  }
}

}  // namespace
}  // namespace ruvb
