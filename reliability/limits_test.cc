// Limits a shell sets on a program (ulimit -v, ulimit -u) that leave fewer
// worker threads than a set asks for: the set runs on those the system
// starts, or on the program's own thread, says so in one line beside the
// screen, and gives the report it gives on one thread; it never aborts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/testing/program_runner.h"
#include "console/testing/temp_dir.h"
#include "console/testing/texts.h"
#include "reliability/testing/simulators.h"

namespace reliability {
namespace {

using console::testing::contains;
using console::testing::Outcome;
using console::testing::permissionsCanBind;
using console::testing::run;
using console::testing::RunOptions;
using console::testing::TempDir;

// Example distribution 2, type A, 5 observations, a final test only.
std::string ruvmSet(int experiments) {
  return "1\n1\n2\n1\n1\n1\nA\n5\n0\n.05\n.05\n" + std::to_string(experiments) + "\n1\n";
}

// The report's lines in "RUV.DAT" that the thread count must not change.
std::string reportOf(const std::string& results) {
  std::string lines;
  for (const std::string label : {"  Step: 5 ", "  *** Overall Power of run (Pct.):"}) {
    const std::size_t at = results.find(label);
    if (at == std::string::npos) return "no " + label;
    lines += results.substr(at, results.find('\n', at) - at) + "\n";
  }
  return lines;
}

Outcome runRuvm(const TempDir& dir, int experiments, RunOptions options) {
  options.screen = "/dev/null";
  options.errorsApart = true;
  return run("ruvm", ruvmSet(experiments), dir.path(), options);
}

TEST(Limits, AThreadTheSystemRefusesMeansFewerWorkers) {
  if (!std::filesystem::exists(console::testing::executablePath("ruvm")))
    GTEST_SKIP() << "ruvm is not built";
  struct Case {
    const char* what;
    int experiments;
    RunOptions options;
    bool fewer;  ///< A line says that fewer workers run.
  };
  const Case cases[] = {
      // 1024 stacks of the usual 8 MB would pass 4 GB.
      {"--threads 1024 within 4 GB",
       1024 * 256 + 1,
       {.arguments = {"--seed", "7", "--threads", "1024"}, .addressSpaceLimit = 4L << 30},
       false},
      // Room for some stacks only.
      {"--threads 1024 within 150 MB",
       1024 * 256 + 1,
       {.arguments = {"--seed", "7", "--threads", "1024"}, .addressSpaceLimit = 150L << 20},
       true},
      {"every core within 100 MB",
       3000,
       {.arguments = {"--seed", "7"}, .addressSpaceLimit = 100L << 20},
       false},
      {"a user of three processes",
       3000,
       {.permissionsBind = true, .arguments = {"--seed", "7", "--threads", "8"}, .processLimit = 3},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#if defined(__SANITIZE_ADDRESS__)
    // The address checker reserves terabytes of shadow memory at start:
    // no program of such a build starts under a limit on the address space.
    if (c.options.addressSpaceLimit != 0) continue;
#endif
    TempDir dir;
    if (c.options.permissionsBind && !permissionsCanBind("ruvm", dir.path())) continue;
    const Outcome outcome = runRuvm(dir, c.experiments, c.options);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(contains(outcome.errors, "worker thread"), c.fewer) << outcome.errors;
    TempDir alone;
    const Outcome oneThread =
        runRuvm(alone, c.experiments, {.arguments = {"--seed", "7", "--threads", "1"}});
    ASSERT_EQ(oneThread.status, 0);
    EXPECT_EQ(reportOf(dir.file("RUV.DAT")), reportOf(alone.file("RUV.DAT")));
  }
}

}  // namespace
}  // namespace reliability
