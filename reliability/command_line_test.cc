/*
 * Runs each program as a separate command and checks its exit status, standard output and standard
 * error. One parameter record per program supplies the name, the answers that end its dialogue
 * early and the tail of its usage text, so the same three tests cover all of them. The fixture
 * builds the expected usage from that record and gives every test its own scratch directory.
 * Status 0 stands for help, version and a finished dialogue, 2 for a refused command line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/temp_dir.h"

// The command line of the five built programs: what each stream shows, the
// exit status, and that nothing but the dialogue touches a file.
namespace reliability {
namespace {

using console::testing::run;

using console::testing::CommandResult;
using console::testing::runCommand;
using console::testing::TempDir;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

struct Program {
  const char* name;
  bool simulator;
  /// Answers that go straight to the end (0 or nothing on the first screen).
  const char* quickEnd;
  /// The usage behind the simulators' options: the program's own options,
  /// --help and --version, on as many lines as the console's width takes.
  const char* usageTail;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Program;
// failures then show the name instead of raw bytes.
void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

class ProgramCommandLine : public ::testing::TestWithParam<Program> {
 protected:
  // A skip here also keeps the test body from running, so a partial build reports skipped tests
  // rather than failures.
  void SetUp() override {
    if (!std::filesystem::exists(console::testing::executablePath(GetParam().name))) {
      GTEST_SKIP() << GetParam().name << " is not built";
    }
  }
  CommandResult run(const std::vector<std::string>& arguments, const char* answers = "") {
    return runCommand(GetParam().name, arguments, answers, dir_.path());
  }
  bool directoryEmpty() const { return std::filesystem::is_empty(dir_.path()); }
  // Continuation lines are indented by 8 plus the name's length, the width of "Usage: ", the name
  // and one blank. For ruvm that is 12, which puts each line under the first bracket; the tail
  // written out for dimvo has 13 by the same rule.
  std::string usage() const {
    const std::string name = GetParam().name;
    return "Usage: " + name +
           (GetParam().simulator
                ? " [--seed N] [--threads N] [--nominal-p P,...] [--looks S,...]\n" +
                      std::string(8 + name.size(), ' ') +
                      "[--futility-p F,...] [--until V] [--progress all|paced|none]\n" +
                      std::string(8 + name.size(), ' ') + "[--design FILE] [--help] [--version]\n"
                : "") +
           GetParam().usageTail;
  }

  // Made anew for each test but shared by all runs within one, so a single emptiness check at the
  // end covers every run before it.
  TempDir dir_;
};

TEST_P(ProgramCommandLine, HelpAndVersionPrintOnStandardOutputAndEndAtOnce) {
  const CommandResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.output, StartsWith(usage()));
  EXPECT_THAT(help.errors, IsEmpty());
  const CommandResult shortHelp = run({"-h"});
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.output, help.output);

  const CommandResult version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, std::string(GetParam().name) + " (sequential-planning-suite) 1.0\n");
  EXPECT_THAT(version.errors, IsEmpty());
  EXPECT_TRUE(directoryEmpty()) << "no data file is opened for --help or --version";
}

TEST_P(ProgramCommandLine, WrongWordsAreRefusedOnStandardErrorWithStatus2) {
  std::vector<std::vector<std::string>> wrong = {{"--bogus"}, {"answers.txt"}, {"--help=1"}};
  if (GetParam().simulator) {
    wrong.insert(wrong.end(), {{"--seed", "-1"}, {"--seed"}, {"--threads", "0"}});
  } else {
    // Options that are valid for a simulator must be unknown to the other programs.
    wrong.insert(wrong.end(), {{"--seed", "1"}, {"--threads", "2"}});
  }
  for (const auto& arguments : wrong) {
    // The answers matter only if the words are wrongly accepted: the dialogue can then finish, and
    // its status 0 fails the check below.
    const CommandResult refused = run(arguments, GetParam().quickEnd);
    EXPECT_EQ(refused.status, 2) << arguments.front();
    EXPECT_THAT(refused.output, IsEmpty()) << arguments.front();
    EXPECT_THAT(refused.errors, StartsWith(std::string(GetParam().name) + ": "));
    EXPECT_THAT(refused.errors, EndsWith("\n" + usage() + "Try '" + GetParam().name +
                                         " --help' for more information.\n"));
  }
  EXPECT_TRUE(directoryEmpty()) << "a refused command line opens no data file";
}

TEST_P(ProgramCommandLine, AcceptedOptionsLeaveTheDialogueAsWithoutThem) {
  const CommandResult plain = run({}, GetParam().quickEnd);
  EXPECT_EQ(plain.status, 0);
  EXPECT_THAT(plain.errors, IsEmpty());
  EXPECT_THAT(plain.output, Not(IsEmpty()));
  if (!GetParam().simulator) return;
  // Covers both spellings of a value, as the next word and behind an equals sign.
  const CommandResult options = run({"--seed", "12345", "--threads=2"}, GetParam().quickEnd);
  EXPECT_EQ(options.status, 0);
  EXPECT_THAT(options.errors, IsEmpty());
  EXPECT_EQ(options.output, plain.output);
}

// The generator makes the program's name the test suffix, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    , ProgramCommandLine,
    ::testing::Values(Program{"ruvm", true, "0\n", ""}, Program{"ruvb", true, "0\n", ""},
                      Program{"dimvo", false, "0\n",
                              " [--level P] [--sided 1|2] [--power X] [--size "
                              "N] [--help]\n             [--version]\n"},
                      Program{"zolt", false, "1\n1\n", " [--help] [--version]\n"},
                      Program{"avsd", false, "-1\nY\n", " [--help] [--version]\n"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace reliability
