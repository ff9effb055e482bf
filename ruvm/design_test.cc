// Design files through the real RUVM program: a set from a design writes
// the RUV.DAT of the same answers typed; a faulty design ends the program
// with status 2 before any screen or file is touched.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/temp_dir.h"
#include "console/testing/texts.h"

namespace {

using console::testing::runCommand;
using console::testing::TempDir;

using console::testing::clockMasked;

// One set given in two ways, as a design file and as typed answers, which must lead to the same
// RUV.DAT.
struct SameSet {
  const char* name;
  std::string design;
  // Options of the design run besides --design.
  std::vector<std::string> designArguments;
  // The answers of the typed run, one to a line, beginning with kOpening. Questions settled by
  // typedArguments have no line here.
  std::string typed;
  std::vector<std::string> typedArguments;
};

// Welcome and introduction, typed.
const std::string kOpening = "1\n1\n";

// Eight commas and eight blanks, so that both separators are read in one line. 0.0625 is 1/16,
// which single precision holds exactly, and the sixteen add up to exactly 1.
std::string sixteenProportions() {
  std::string p;
  for (int i = 0; i < 16; ++i) p += i < 8 ? "0.0625, " : "0.0625 ";
  return p;
}

// The same sixteen values as the dialogue takes them, one answer per interval.
std::string sixteenTyped() {
  std::string p;
  for (int i = 0; i < 16; ++i) p += "0.0625\n";
  return p;
}

// The strings are built at program start in the order of the file, so kOpening must stay above
// this table. TheScreensAreThoseOfTypedAnswers picks its case by position: a new case belongs
// behind the third, or the index there has to change. Where the options fix the tests or their
// P's, the typed answers skip those questions; the case with looks goes from the type to the shift
// and then to the experiments.
const std::vector<SameSet> kSameSets = {
    {"own scale whose description holds a comma",
     "# A skewed stay in hospital\n"
     "distribution = own\nintervals = 3\nlowest = 1\nwidth = 1\n"
     "description = Hospital stay, days\n"
     "proportions = 0.25, 0.5 0.25\ntransformation = none\n"
     "type = B\nshift = 0.5\n\n"
     "maximum-sample-size = 20\ninterim-tests = 3\np-interim = .02\np-final = .04\n"
     "experiments = 50\nseed = 7\n",
     {},
     kOpening + "1\n1\n3\n1\n1\nY\n1\n\"Hospital stay, days\"\n0.25\n0.5\n0.25\nY\n1\n1\n1\n" +
         "B\n20\n3\n0.5\n.02\n.04\n50\n1\n",
     {"--seed", "7"}},
    {"own scale of 16 intervals, whose listing pauses",
     "distribution = own\nintervals = 16\nlowest = 0.5\nwidth = 2\ndescription = Flat\n"
     "proportions = " +
         sixteenProportions() +
         "\ntransformation = none\ntype = A\n"
         "maximum-sample-size = 10\ninterim-tests = 0\np-interim = .05\np-final = .05\n"
         "experiments = 30\nseed = 3\n",
     {},
     kOpening + "1\n1\n16\n0.5\n2\nY\n" + std::string(console::testing::kF9) + "1\nFlat\n" +
         sixteenTyped() + "Y\n1\n1\n1\nA\n10\n0\n.05\n.05\n30\n1\n",
     {"--seed", "3"}},
    {"example with the log transformation and a scan of sizes",
     "distribution = example 3\ntransformation = log\ntype = B\nshift = 2\n"
     "maximum-sample-size = 30\ninterim-tests = 2\np-interim = .01\np-final = .045\n"
     "experiments = 40\nauto = size\nincrement = 10\nuntil = 50\nseed = 11\n",
     {},
     kOpening + "3\n1\n1\n2\nB\n30\n2\n2\n.01\n.045\n40\n2\n3\n10\n",
     {"--seed", "11", "--until", "50"}},
    {"one interim test at a step of its own, with a P for each test",
     "distribution = example 4\ntransformation = none\ntype = A\n"
     "maximum-sample-size = 24\nnominal-p = .01, .04\ninterim-tests = 1\ninterim-step = 7\n"
     "experiments = 30\nseed = 12\n",
     {},
     kOpening + "4\n1\n1\n1\nA\n24\n1\n7\n30\n1\n",
     {"--seed", "12", "--nominal-p", ".01,.04"}},
    {"looks at chosen steps with futility bounds",
     "distribution = example 2\ntransformation = none\ntype = B\nshift = 1\n"
     "looks = 15, 30, 50\nnominal-p = .005, .01, .04\nfutility-p = .5, .3\n"
     "experiments = 40\nseed = 21\n",
     {},
     kOpening + "2\n1\n1\n1\nB\n1\n40\n1\n",
     {"--seed", "21", "--looks", "15,30,50", "--nominal-p", ".005,.01,.04", "--futility-p",
      ".5,.3"}},
    {"a key left out is asked; an option holds over its key",
     "distribution = example 2\ntransformation = none\ntype = A\n"
     "maximum-sample-size = 20\ninterim-tests = 0\np-interim = .05\np-final = .05\n"
     "seed = 99\n",
     {"--seed", "4"},
     kOpening + "2\n1\n1\n1\nA\n20\n0\n.05\n.05\n25\n1\n",
     {"--seed", "4"}},
};

// Runs each case twice and compares the files. The seed is the same on both sides, so the
// simulated figures must agree, and only what depends on the clock is masked.
TEST(RuvmDesign, WritesTheRuvDatOfTheSameAnswersTyped) {
  for (const SameSet& c : kSameSets) {
    SCOPED_TRACE(c.name);
    // Each run has a directory of its own, since both write a file named RUV.DAT.
    TempDir fromDesign;
    TempDir typed;
    fromDesign.writeFile("trial.design", c.design);
    std::vector<std::string> arguments = c.designArguments;
    // In the last case this gives --seed 4 together with a design that says seed = 99. The typed
    // run uses seed 4, so the files agree only if the option wins.
    arguments.insert(arguments.end(), {"--design", "trial.design"});
    // What the design leaves out comes from the keyboard, as here the
    // experiments of the last case.
    const auto a = runCommand("ruvm", arguments, "25\n", fromDesign.path());
    const auto b = runCommand("ruvm", c.typedArguments, c.typed, typed.path());
    EXPECT_EQ(a.status, 0) << a.errors;
    EXPECT_EQ(b.status, 0) << b.errors;
    // Status 0 is not enough, because the program also ends with 0 when an answer such as a sample
    // size of 0 stops it early. The heading shows that a set was really simulated.
    EXPECT_NE(a.output.find("*** Result of simulation ***"), std::string::npos);
    const std::string file = clockMasked(fromDesign.file("RUV.DAT"));
    // Guards the comparison below, which two empty files would pass.
    EXPECT_NE(file.find("Seed of the random numbers"), std::string::npos);
    EXPECT_EQ(file, clockMasked(typed.file("RUV.DAT")));
  }
}

TEST(RuvmDesign, TheScreensAreThoseOfTypedAnswers) {
  // An example set: no answer differs in how it is written, so the screens
  // are the same byte for byte once the clock's figures are masked.
  const SameSet& c = kSameSets[2];
  // The third case is the scan of sizes. The design run gets empty standard input, so even the
  // welcome and the introduction must be answered without the keyboard.
  TempDir fromDesign;
  TempDir typed;
  fromDesign.writeFile("trial.design", c.design);
  const auto a = runCommand("ruvm", {"--design", "trial.design"}, "", fromDesign.path());
  const auto b = runCommand("ruvm", c.typedArguments, c.typed, typed.path());
  EXPECT_EQ(clockMasked(a.output), clockMasked(b.output));
}

// A design with a fault and the exact message it must give.
struct Refused {
  const char* name;
  std::string design;
  std::string line;  // Standard error.
};

const std::vector<Refused> kRefused = {
    {"unknown key", "# trial\ndistribution = example 2\ncolour = red\n",
     "trial.design, line 3, key 'colour': no such key\n"},
    {"refused value", "type = B\n\nshift = -1\n",
     "trial.design, line 3, key 'shift': takes a shift above 0, not '-1'\n"},
    {"a value that would end the program", "experiments = 0\n",
     "trial.design, line 1, key 'experiments': takes a whole number above 0, not '0'\n"},
    {"proportions that do not add up to 1",
     "distribution = own\nintervals = 3\nlowest = 1\nwidth = 1\nproportions = .2 .2 .2\n",
     "trial.design, line 5, key 'proportions': must add up to 1 within 0.01\n"},
    {"a key twice", "type = A\nmaximum-sample-size = 20\ntype = B\n",
     "trial.design, line 3, key 'type': given twice, first on line 1\n"},
    {"no key and value", "distribution example 2\n",
     "trial.design, line 1, key 'distribution example 2': no '=' on the line\n"},
    {"a size that cannot hold the nominal P's tests",
     "nominal-p = .01, .01, .01, .01\nmaximum-sample-size = 3\n",
     "trial.design, line 2, key 'maximum-sample-size': takes a whole number from 2 to 10000 that "
     "holds every test, not '3'\n"},
    {"a step without a single interim test", "interim-tests = 2\ninterim-step = 5\n",
     "trial.design, line 2, key 'interim-step': goes with interim-tests = 1\n"},
    {"looks with the size they give", "looks = 10, 20\nmaximum-sample-size = 20\n",
     "trial.design, line 2, key 'maximum-sample-size': not with looks, which give the tests\n"},
    {"futility bounds without the tests", "futility-p = .5\n",
     "trial.design, line 1, key 'futility-p': goes with looks or nominal-p, which give the "
     "tests\n"},
    {"a futility bound too many", "looks = 10, 20\nfutility-p = .5, .4\n",
     "trial.design, line 2, key 'futility-p': takes a P for each of the 1 interim tests, not 2\n"},
    {"example out of range", "distribution = example 7\n",
     "trial.design, line 1, key 'distribution': takes own or example 2 to example 6, not "
     "'example 7'\n"},
};

// Starts each run beside an existing RUV.DAT, to show that a refused design leaves earlier results
// as they were.
TEST(RuvmDesign, AFaultyDesignEndsWithStatusTwoAndTouchesNothing) {
  for (const Refused& c : kRefused) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Leading blanks and a CR LF ending would show a file that was read and written anew, not only
    // one that was added to.
    const std::string before = "  earlier results\r\n";
    dir.writeFile("RUV.DAT", before);
    dir.writeFile("trial.design", c.design);
    // Answers for the welcome and the introduction are at hand, so a program that wrongly opened
    // its dialogue could go on and would show it in the output.
    const auto result = runCommand("ruvm", {"--design", "trial.design"}, "1\n1\n", dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, c.line);
    // No screen at all: the design is checked before the first one is shown.
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(dir.file("RUV.DAT"), before);
    // No further file may appear either.
    EXPECT_EQ(console::testing::namesIn(dir.path()),
              (std::vector<std::string>{"RUV.DAT", "trial.design"}));
  }
}

// There is no line or key to name here, so the message holds the file and the system's reason. The
// directory must stay empty, which shows that RUV.DAT is not created before the design has been
// read.
TEST(RuvmDesign, AFileThatCannotBeReadEndsWithStatusTwo) {
  TempDir dir;
  const auto result = runCommand("ruvm", {"--design", "missing.design"}, "", dir.path());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.errors, "missing.design: cannot be read: No such file or directory\n");
  EXPECT_EQ(result.output, "");
  EXPECT_TRUE(console::testing::namesIn(dir.path()).empty());
}

// The design file of a worked example in docs/examples writes the RUV.DAT of
// the example's answer file run with its options.
TEST(RuvmDesign, TheDocumentsDesignRepeatsItsWorkedExample) {
  // Reads a whole file with its blanks and line ends. A file that cannot be opened gives an empty
  // string, which the ASSERT lines below catch for the design and the answers.
  const auto source = [](const std::string& name) {
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/docs/examples/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string design = source("ruvm-design-one-set.design");
  const std::string answers = source("ruvm-one-set.ans");
  std::vector<std::string> options;
  std::istringstream words(source("ruvm-one-set.args"));
  // Options are split at white space, without regard to quotes, so an option in the .args file
  // cannot contain a blank.
  for (std::string word; words >> word;) options.push_back(word);
  ASSERT_FALSE(design.empty());
  ASSERT_FALSE(answers.empty());
  TempDir fromDesign;
  TempDir typed;
  fromDesign.writeFile("ruvm-design-one-set.design", design);
  // Neither options nor typed answers go to this run: the design has to carry by itself what the
  // example's two other files say.
  const auto a =
      runCommand("ruvm", {"--design", "ruvm-design-one-set.design"}, "", fromDesign.path());
  const auto b = runCommand("ruvm", options, answers, typed.path());
  EXPECT_EQ(a.status, 0) << a.errors;
  EXPECT_EQ(b.status, 0) << b.errors;
  // The seed has to be the same in the design and in the example's options, or the simulated
  // figures would differ.
  EXPECT_EQ(clockMasked(fromDesign.file("RUV.DAT")), clockMasked(typed.file("RUV.DAT")));
}

}  // namespace
