// Design files through the real RUVB program.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/program_runner.h"
#include "console/testing/temp_dir.h"
#include "console/testing/texts.h"

namespace {

using console::testing::runCommand;
using console::testing::TempDir;

using console::testing::clockMasked;

// Runs each case twice, once from a design file with no typed input and once from typed answers
// with options, and compares both the result files and the screens.
TEST(RuvbDesign, WritesTheRuvDatOfTheSameAnswersTyped) {
  struct Case {
    const char* name;
    std::string design;
    std::string typed;
    std::vector<std::string> typedArguments;
  };
  // The seed, the nominal P's and the end of the scan are given as options in the typed runs.
  // Three nominal P's serve two interim tests and the final one, so the second case's typed
  // answers go from the 2 interim tests straight to the 20 experiments, with no P between them.
  const std::vector<Case> cases = {
      {"one set",
       "pa = 0.2\npb = 0.4\nmaximum-sample-size = 20\ninterim-tests = 3\n"
       "p-interim = .02\np-final = .04\nexperiments = 50\nseed = 5\n",
       "1\n1\n0.2\n0.4\nY\n20\n3\n.02\n.04\n50\n1\n",
       {"--seed", "5"}},
      {"a scan of PB with a P for each test",
       "# nominal P's replace the two P's\npa = 0.3\npb = 0.3\nmaximum-sample-size = 30\n"
       "nominal-p = .01, .02, .04\ninterim-tests = 2\nexperiments = 20\n"
       "auto = shift\nincrement = 0.1\nuntil = 0.5\nseed = 8\n",
       "1\n1\n0.3\n0.3\nY\n30\n2\n20\n2\n2\n0.1\n",
       {"--seed", "8", "--nominal-p", ".01,.02,.04", "--until", "0.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each run has a directory of its own, since both write a file named RUV.DAT.
    TempDir fromDesign;
    TempDir typed;
    fromDesign.writeFile("trial.design", c.design);
    const auto a = runCommand("ruvb", {"--design", "trial.design"}, "", fromDesign.path());
    const auto b = runCommand("ruvb", c.typedArguments, c.typed, typed.path());
    EXPECT_EQ(a.status, 0) << a.errors;
    EXPECT_EQ(b.status, 0) << b.errors;
    // Clock readings can differ between the two runs, so they are masked before the comparison.
    const std::string file = clockMasked(fromDesign.file("RUV.DAT"));
    // Two empty files would compare equal; this line shows that a report was written.
    EXPECT_NE(file.find("Seed of the random numbers"), std::string::npos);
    EXPECT_EQ(file, clockMasked(typed.file("RUV.DAT")));
    EXPECT_EQ(clockMasked(a.output), clockMasked(b.output));
  }
}

TEST(RuvbDesign, AFaultyDesignEndsWithStatusTwoAndTouchesNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"pa = 0.5\npb = 0.4\n", "trial.design, line 2, key 'pb': must not be smaller than pa\n"},
      {"pa = 0.2\npb = 0.4\nshift = 1\n", "trial.design, line 3, key 'shift': no such key\n"},
      {"pa = 0.2\npb = 1.2\n",
       "trial.design, line 2, key 'pb': takes a proportion from 0 to 1, not '1.2'\n"},
      {"auto = size\nincrement = -10\n",
       "trial.design, line 2, key 'increment': takes a whole number other than 0, not '-10'\n"},
      {"seed = 1\nseed = 2\n", "trial.design, line 2, key 'seed': given twice, first on line 1\n"},
  };
  for (const auto& [design, line] : cases) {
    SCOPED_TRACE(design);
    TempDir dir;
    // The earlier text ends in CR LF, so a change of its line ends would show as well as a change
    // of its words.
    const std::string before = "  earlier results\r\n";
    dir.writeFile("RUV.DAT", before);
    dir.writeFile("trial.design", design);
    // Typed answers are on hand, yet the output must stay empty: the design is refused before a
    // screen is shown.
    const auto result = runCommand("ruvb", {"--design", "trial.design"}, "1\n1\n", dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, line);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(dir.file("RUV.DAT"), before);
  }
}

// The design file of a worked example in docs/examples writes the RUV.DAT of
// the example's answer file run with its options.
TEST(RuvbDesign, TheDocumentsDesignRepeatsItsWorkedExample) {
  // A file that cannot be opened reads as an empty string, which the checks on the design and the
  // answers below turn into a failure.
  const auto source = [](const std::string& name) {
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/docs/examples/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string design = source("ruvb-one-set.design");
  const std::string answers = source("ruvb-one-set.ans");
  std::vector<std::string> options;
  std::istringstream words(source("ruvb-one-set.args"));
  // Options are split at white space, so a value in the arguments file cannot contain a space.
  for (std::string word; words >> word;) options.push_back(word);
  ASSERT_FALSE(design.empty());
  ASSERT_FALSE(answers.empty());
  TempDir fromDesign;
  TempDir typed;
  fromDesign.writeFile("ruvb-one-set.design", design);
  const auto a = runCommand("ruvb", {"--design", "ruvb-one-set.design"}, "", fromDesign.path());
  const auto b = runCommand("ruvb", options, answers, typed.path());
  EXPECT_EQ(a.status, 0) << a.errors;
  EXPECT_EQ(b.status, 0) << b.errors;
  EXPECT_EQ(clockMasked(fromDesign.file("RUV.DAT")), clockMasked(typed.file("RUV.DAT")));
}

}  // namespace
