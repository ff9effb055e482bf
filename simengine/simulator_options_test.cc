/*
 * Puts whole argument lists through the console's parser and the simulators' own reading of the
 * values, and compares the action, the options and the exact complaint that come out. The tests
 * share one helper, which folds both stages into a single verdict, and two program identities, one
 * with the simulators' options and one without. Most tests are tables of cases walked by a loop,
 * with a label or the complaint printed on failure to tell which row broke. Complaints and usage
 * texts are compared in full, so a change of wording in the options' checks has to be made here
 * too.
 */
#include "simengine/simulator_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

// The simulators' options as their main() reads them: the console's parse
// with the options' checks, then the reading of the values together.

namespace simengine {
namespace {

using console::helpText;
using console::ProgramIdentity;
using console::refusalText;
using console::usageLine;
using console::versionText;
using ::testing::HasSubstr;
using ::testing::Not;
using Action = console::CommandLine::Action;

// Initialised before main() runs, so simulatorOptions() must be usable at that time and may not
// depend on another file's globals having been set up first.
const ProgramIdentity kSimulator{"ruvm", "Simulates.", simulatorOptions()};
// Has no options of its own, so the words a simulator accepts must be unknown here.
const ProgramIdentity kCalculator{"zolt", "Converts."};

/// What a command line comes to: the action, the options a run takes, and
/// the complaint of a refusal, from the parse or from the values together.
struct Line {
  Action action;
  // Stays at the defaults when the parse itself ends in help, version or a refusal.
  SimulatorOptions options;
  std::string complaint;
};

// The values are read together only when the parse ends in a run; a line that asks for help or the
// version therefore never meets the checks between options.
Line parse(const ProgramIdentity& program, const std::vector<const char*>& arguments) {
  const console::CommandLine line = console::parseCommandLine(program, arguments);
  Line result{line.action, {}, line.complaint};
  if (line.action == Action::run) {
    SimulatorOptionsReading reading = readSimulatorOptions(line.programValues);
    result.options = std::move(reading.options);
    // A complaint from the second stage turns the run into a refusal, so a test need not know
    // which stage objected.
    if (!reading.complaint.empty()) {
      result.action = Action::refuse;
      result.complaint = std::move(reading.complaint);
    }
  }
  return result;
}

TEST(SimulatorOptions, AcceptedLinesGiveTheirOptions) {
  // This is 2^64 - 1, the top of the seed's type. A reading by way of a double would round it to
  // 2^64, so the row that uses it also shows that no digit is lost.
  constexpr std::uint64_t kLargest = 18446744073709551615u;
  const struct {
    const char* shows;
    std::vector<const char*> arguments;
    // Unset and 0 are different results: a line without --seed leaves this empty, while "--seed 0"
    // gives a real seed of 0.
    std::optional<std::uint64_t> seed;
    // 0 can only mean that the line set no count, because a typed 0 is refused.
    int threads;
  } cases[] = {
      {"nothing: entropy seed, every core", {}, std::nullopt, 0},
      {"the smallest seed", {"--seed", "0"}, 0, 0},
      {"the largest seed", {"--seed", "18446744073709551615"}, kLargest, 0},
      {"leading zeros", {"--seed", "007"}, 7, 0},
      {"value after an equals sign", {"--seed=42", "--threads=3"}, 42, 3},
      {"the fewest and most threads", {"--threads", "1"}, std::nullopt, 1},
      {"the most threads", {"--threads", "1024"}, std::nullopt, 1024},
      {"the last of a repeated option", {"--seed", "1", "--threads", "2", "--seed", "9"}, 9, 2},
  };
  for (const auto& c : cases) {
    const Line line = parse(kSimulator, c.arguments);
    EXPECT_EQ(line.action, Action::run) << c.shows << ": " << line.complaint;
    EXPECT_EQ(line.options.seed, c.seed) << c.shows;
    EXPECT_EQ(line.options.threads, c.threads) << c.shows;
  }
}

// The scan goes from left to right and ends at the first word that settles the matter. In
// "--version --bogus --help" it ends at --version and --bogus is never judged; in "--bogus --help"
// the wrong word comes first and the line is refused.
TEST(SimulatorOptions, TheFirstHelpOrVersionDecidesUnlessAWrongWordCameBefore) {
  const struct {
    std::vector<const char*> arguments;
    Action action;
  } cases[] = {
      {{"--help"}, Action::help},
      {{"-h"}, Action::help},
      {{"--seed", "5", "-h", "--bogus"}, Action::help},
      {{"--version"}, Action::version},
      {{"--seed", "5", "--help", "--version"}, Action::help},
      {{"--version", "--bogus", "--help"}, Action::version},
      {{"--bogus", "--help"}, Action::refuse},
      {{"--threads", "0", "--version"}, Action::refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(kSimulator, c.arguments).action, c.action) << c.arguments.front();
  }
  // Help and version come from the console, so a program without options has them as well.
  EXPECT_EQ(parse(kCalculator, {"--version"}).action, Action::version);
}

// A word with a single dash other than exactly "-h" counts as an argument, one with two dashes as
// an option, even a bare "--". An unknown option is echoed with its "=value", while "--help=yes"
// is complained of by the option's name alone.
TEST(SimulatorOptions, RefusalsNameWhatIsWrong) {
  const struct {
    const ProgramIdentity& program;
    std::vector<const char*> arguments;
    const char* complaint;
  } cases[] = {
      {kSimulator, {"answers.txt"}, "unexpected argument 'answers.txt'"},
      {kSimulator, {""}, "unexpected argument ''"},
      {kSimulator, {"-x"}, "unexpected argument '-x'"},
      {kSimulator, {"-h=1"}, "unexpected argument '-h=1'"},
      {kSimulator, {"--"}, "unknown option '--'"},
      {kSimulator, {"--seeds", "1"}, "unknown option '--seeds'"},
      {kSimulator, {"--help=yes"}, "'--help' takes no value"},
      {kSimulator, {"--seed"}, "'--seed' needs a value"},
      {kSimulator, {"--threads", "2", "--threads"}, "'--threads' needs a value"},
      {kCalculator, {"--seed", "1"}, "unknown option '--seed'"},
      {kCalculator, {"--threads=2"}, "unknown option '--threads=2'"},
  };
  for (const auto& c : cases) {
    const Line line = parse(c.program, c.arguments);
    EXPECT_EQ(line.action, Action::refuse) << c.complaint;
    EXPECT_EQ(line.complaint, c.complaint);
  }
}

// The values sit just outside the limits or are forms that a lenient conversion would let through:
// strtoull skips a leading blank, takes a sign and wraps "-1" round to the largest seed.
// 2147483648 is one more than a 32-bit int holds, so the range has to be judged before the value
// is narrowed.
TEST(SimulatorOptions, SeedsAndThreadCountsOutsideTheirRangeOrNotWholeNumbersAreRefused) {
  const std::string seedRange =
      "'--seed' takes a whole number from 0 to 18446744073709551615, not ";
  const std::string threadRange = "'--threads' takes a whole number from 1 to 1024, not ";
  const struct {
    const char* option;
    const char* value;
  } cases[] = {
      {"--seed", "18446744073709551616"},
      {"--seed", "-1"},
      {"--seed", "+1"},
      {"--seed", " 1"},
      {"--seed", "1 "},
      {"--seed", "1.0"},
      {"--seed", "0x10"},
      {"--seed", "1e3"},
      {"--seed", ""},
      {"--threads", "0"},
      {"--threads", "1025"},
      {"--threads", "2147483648"},
      {"--threads", "-2"},
      {"--threads", "two"},
      {"--threads", ""},
  };
  for (const auto& c : cases) {
    const std::string option = c.option;
    const Line line = parse(kSimulator, {c.option, c.value});
    EXPECT_EQ(line.action, Action::refuse) << c.option << " '" << c.value << "'";
    EXPECT_EQ(line.complaint, (option == "--seed" ? seedRange : threadRange) + "'" + c.value + "'");
    // "--seed=" with nothing after it has an empty value and gets the range complaint, not "needs
    // a value". The joined string is a temporary that lives until the end of this statement, which
    // is long enough because the result owns its complaint.
    EXPECT_EQ(parse(kSimulator, {(option + "=" + c.value).c_str()}).complaint, line.complaint);
  }
}

// The P's are compared for exact equality, so the reading must round a decimal to the same float
// as the compiler does for the literal. Blanks around a P are accepted; an empty place between
// commas is not.
TEST(SimulatorOptions, NominalPsAreOneForEachTestInOrder) {
  const struct {
    const char* shows;
    std::vector<const char*> arguments;
    std::vector<float> nominalP;
  } cases[] = {
      {"none: the dialogue asks", {}, {}},
      {"one P: the final test alone", {"--nominal-p", ".025"}, {0.025f}},
      {"a schedule, exponent forms and blanks as in an answer",
       {"--nominal-p=5.2E-06, .0007,0.0044 ,1e-2,0.1"},
       {5.2e-6f, 0.0007f, 0.0044f, 0.01f, 0.1f}},
      {"the last of a repeated option", {"--nominal-p", ".01,.02", "--nominal-p", ".03"}, {0.03f}},
  };
  for (const auto& c : cases) {
    const Line line = parse(kSimulator, c.arguments);
    EXPECT_EQ(line.action, Action::run) << c.shows << ": " << line.complaint;
    EXPECT_EQ(line.options.nominalP, c.nominalP) << c.shows;
  }
  std::string hundred = ".001";
  // Starts from one P and adds 99, which makes exactly the 100 allowed; tooMany below has one
  // more.
  for (int i = 1; i < kMaxNominalPs; ++i) hundred += ",.001";
  EXPECT_EQ(parse(kSimulator, {"--nominal-p", hundred.c_str()}).options.nominalP.size(), 100u);

  const std::string range =
      "'--nominal-p' takes 1 to 100 P's above 0 and at most 0.1, separated by commas, not ";
  const std::string tooMany = hundred + ",.001";
  // 0 is outside the range and 0.1 inside it, so .1000001 must still be told apart from 0.1 as a
  // float. 1e99 is beyond what a float can hold.
  for (const char* value : {"", ",", ".01,", ",.01", ".01,,.02", "0", ".01,0", "-.01", ".11",
                            ".1000001", "1e-50x", ".01;.02", "1e99", tooMany.c_str()}) {
    const Line line = parse(kSimulator, {"--nominal-p", value});
    EXPECT_EQ(line.action, Action::refuse) << "'" << value << "'";
    // Only tooMany is long enough to be cut: 101 P's of 4 characters and 100 commas make 504.
    const std::string echo = std::string(value).size() > 40
                                 ? std::string(value).substr(0, 40) + "..."
                                 : std::string(value);
    EXPECT_EQ(line.complaint, range + "'" + echo + "'");
  }
  EXPECT_EQ(parse(kSimulator, {"--nominal-p"}).complaint, "'--nominal-p' needs a value");
  EXPECT_EQ(parse(kCalculator, {"--nominal-p", ".01"}).complaint, "unknown option '--nominal-p'");
}

TEST(SimulatorOptions, UntilTakesANumberAndProgressOneOfItsThreeWords) {
  using Progress = SimulatorOptions::Progress;
  const struct {
    std::vector<const char*> arguments;
    std::optional<float> until;
    // The usual progress has no word on the command line; it results only from leaving the option
    // out.
    Progress progress;
  } accepted[] = {
      {{}, std::nullopt, Progress::usual},
      {{"--until", "200"}, 200.0f, Progress::usual},
      {{"--until=.05", "--progress", "none"}, 0.05f, Progress::none},
      {{"--until", "-1.5E-1", "--progress=paced"}, -0.15f, Progress::paced},
      {{"--progress", "none", "--progress", "all"}, std::nullopt, Progress::all},
  };
  for (const auto& c : accepted) {
    const Line line = parse(kSimulator, c.arguments);
    EXPECT_EQ(line.action, Action::run) << line.complaint;
    EXPECT_EQ(line.options.until, c.until);
    EXPECT_EQ(line.options.progress, c.progress);
  }
  // A number too large for a float is refused, not taken as infinity, and the words of --progress
  // must match in case.
  const struct {
    std::vector<const char*> arguments;
    const char* complaint;
  } refused[] = {
      {{"--until", ""}, "'--until' takes a number, not ''"},
      {{"--until", "two"}, "'--until' takes a number, not 'two'"},
      {{"--until", "1e99"}, "'--until' takes a number, not '1e99'"},
      {{"--until", "1,2"}, "'--until' takes a number, not '1,2'"},
      {{"--until"}, "'--until' needs a value"},
      {{"--progress", "None"}, "'--progress' takes all, paced or none, not 'None'"},
      {{"--progress="}, "'--progress' takes all, paced or none, not ''"},
  };
  for (const auto& c : refused) {
    const Line line = parse(kSimulator, c.arguments);
    EXPECT_EQ(line.action, Action::refuse) << c.complaint;
    EXPECT_EQ(line.complaint, c.complaint);
  }
  EXPECT_EQ(parse(kCalculator, {"--until", "1"}).complaint, "unknown option '--until'");
}

// A value pasted by mistake (100 kB) is shown by its first 40 characters
// and "...", never split inside a character; control characters, which
// would act on the terminal, are shown as '?'.
TEST(SimulatorOptions, RefusedWordsAreEchoedCutShortAndHarmless) {
  // All digits, so the value is refused for its size and not for a stray letter.
  const std::string huge(100000, '7');
  const std::string seedRange =
      "'--seed' takes a whole number from 0 to 18446744073709551615, not ";
  EXPECT_EQ(parse(kSimulator, {"--seed", huge.c_str()}).complaint,
            seedRange + "'" + huge.substr(0, 40) + "...'");
  // Exactly 40 characters are still shown whole, without the dots.
  const std::string forty(40, 'x');
  EXPECT_EQ(parse(kSimulator, {"--seed", forty.c_str()}).complaint, seedRange + "'" + forty + "'");
  // "ö" is two bytes that would straddle the cut.
  const std::string umlauts = std::string(39, 'a') + "\xC3\xB6" + "b";
  // A cut after 40 bytes would keep the first half of the "ö", so the echo falls back to the 39
  // letters before it.
  EXPECT_EQ(parse(kSimulator, {"--seed", umlauts.c_str()}).complaint,
            seedRange + "'" + std::string(39, 'a') + "...'");
  EXPECT_EQ(parse(kSimulator, {"--threads", "\x1b[2J\n\x7f"}).complaint,
            "'--threads' takes a whole number from 1 to 1024, not '?[2J?"
            "?'");
  const std::string longOption = "--" + huge;
  // The 40 characters include the two dashes, which leaves room for 38 digits.
  EXPECT_EQ(parse(kSimulator, {longOption.c_str()}).complaint,
            "unknown option '--" + std::string(38, '7') + "...'");
}

TEST(SimulatorOptions, TextsNameOnlyTheProgramsOwnOptionsAndFitTheConsole) {
  // The program's own options come first, in the order of their list, then the console's two;
  // continued lines are indented to stand under the first option.
  EXPECT_EQ(usageLine(kSimulator),
            "Usage: ruvm [--seed N] [--threads N] [--nominal-p P,...] [--looks S,...]\n"
            "            [--futility-p F,...] [--until V] [--progress all|paced|none]\n"
            "            [--design FILE] [--help] [--version]\n");
  EXPECT_EQ(usageLine(kCalculator), "Usage: zolt [--help] [--version]\n");
  EXPECT_EQ(versionText(kCalculator), "zolt (sequential-planning-suite) 1.0\n");
  // The complaint is handed over without the program's name, which refusalText puts in front
  // before adding the usage and the hint.
  EXPECT_EQ(refusalText(kCalculator, "unknown option '--x'"),
            "zolt: unknown option '--x'\n"
            "Usage: zolt [--help] [--version]\n"
            "Try 'zolt --help' for more information.\n");

  const std::string simulatorHelp = helpText(kSimulator);
  const std::string calculatorHelp = helpText(kCalculator);
  EXPECT_TRUE(simulatorHelp.starts_with(usageLine(kSimulator) + "Simulates.\n"));
  EXPECT_THAT(simulatorHelp, HasSubstr("  --threads N"));
  EXPECT_THAT(simulatorHelp, HasSubstr("  --nominal-p P1,...,PK"));
  EXPECT_THAT(calculatorHelp, Not(HasSubstr("--seed")));
  EXPECT_THAT(calculatorHelp, HasSubstr("  --version"));
  for (const std::string& text : {simulatorHelp, calculatorHelp}) {
    std::istringstream lines(text);
    // getline drops the newline, so the size is the line's own length, and 79 leaves the last
    // column of an 80-column screen free.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  }
}

// A value that is wrong by itself is refused where the line meets it, so a
// later --help or --version is never reached; options that do not go
// together are refused only once the whole line asks for a run.
TEST(SimulatorOptions, AWrongValueIsRefusedAtOnceAndOptionsThatClashOnlyForARun) {
  // The last test is the final one, so the interim tests are one fewer than the steps or P's:
  // "--looks 10,20,30" needs 2 futility P's and "--nominal-p .01,.02" needs 1.
  const struct {
    std::vector<const char*> arguments;
    Action action;
    const char* complaint;
  } cases[] = {
      {{"--seed", "x", "--help"},
       Action::refuse,
       "'--seed' takes a whole number from 0 to 18446744073709551615, not 'x'"},
      {{"--design=", "--version"}, Action::refuse, "'--design' needs a file name"},
      {{"--progress", "some", "-h"},
       Action::refuse,
       "'--progress' takes all, paced or none, not 'some'"},
      {{"--looks", "10,20", "--nominal-p", ".01", "--help"}, Action::help, ""},
      {{"--futility-p", ".5", "--version"}, Action::version, ""},
      {{"--looks", "10,20,30", "--nominal-p", ".01,.02"},
       Action::refuse,
       "'--looks' gives 3 tests and '--nominal-p' 2 P's: give one P for each test"},
      {{"--futility-p", ".5"},
       Action::refuse,
       "'--futility-p' goes with '--looks' or '--nominal-p', which give the tests"},
      {{"--looks", "10,20,30", "--futility-p", ".5"},
       Action::refuse,
       "'--futility-p' takes a P for each of the 2 interim tests, not 1"},
      {{"--nominal-p", ".01,.02", "--futility-p", ".5,.6"},
       Action::refuse,
       "'--futility-p' takes a P for each of the 1 interim tests, not 2"},
      // --looks gives the tests when both do.
      {{"--nominal-p", ".01,.02,.03", "--looks", "10,20,30", "--futility-p", ".5,.6"},
       Action::run,
       ""},
      // The last of a repeated option is the one checked against the others.
      {{"--looks", "10,20", "--nominal-p", ".01", "--nominal-p", ".01,.02"}, Action::run, ""},
  };
  for (const auto& c : cases) {
    const Line line = parse(kSimulator, c.arguments);
    EXPECT_EQ(line.action, c.action) << c.arguments.front() << ": " << line.complaint;
    EXPECT_EQ(line.complaint, c.complaint) << c.arguments.front();
  }
  const Line both = parse(kSimulator, {"--nominal-p", ".01,.02,.03", "--looks", "10,20,30",
                                       "--futility-p", ".5,.6", "--design", "plan.txt"});
  // Whole steps of this size are exact in a float, so they can be compared directly.
  EXPECT_EQ(both.options.looks, (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(both.options.nominalP, (std::vector<float>{0.01f, 0.02f, 0.03f}));
  EXPECT_EQ(both.options.futilityP, (std::vector<float>{0.5f, 0.6f}));
  // An unset design would compare unequal to the text, so this also checks that there is one.
  EXPECT_EQ(both.options.design, "plan.txt");
}

// Both ends of the range are accepted, 2 and 10000, as is a blank after a comma.
TEST(SimulatorOptions, LooksAreStrictlyIncreasingWholeStepsWithinTheLargestSize) {
  const Line accepted = parse(kSimulator, {"--looks=2, 50,10000"});
  EXPECT_EQ(accepted.action, Action::run) << accepted.complaint;
  EXPECT_EQ(accepted.options.looks, (std::vector<float>{2, 50, 10000}));
  const std::string range =
      "'--looks' takes 1 to 100 steps, whole numbers from 2 to 10000, strictly increasing and "
      "separated by commas, not ";
  // Each value breaks one rule, such as 10,10 for not increasing, 10.5 for not being whole and
  // 10,,20 for its empty place.
  for (const char* value : {"", "1", "10,10", "20,10", "10.5", "10001", "10,,20", "-4"}) {
    const Line line = parse(kSimulator, {"--looks", value});
    EXPECT_EQ(line.action, Action::refuse) << "'" << value << "'";
    EXPECT_EQ(line.complaint, range + "'" + value + "'");
  }
  const std::string futility =
      "'--futility-p' takes a P above 0 and at most 1 for each interim test, separated by "
      "commas, not ";
  // The upper limit is 1 here, not 0.1 as for a nominal P. None of these lines gives any tests,
  // yet the complaint is about the value, because its own check comes first.
  for (const char* value : {"0", "1.01", ".5,", "x"}) {
    EXPECT_EQ(parse(kSimulator, {"--futility-p", value}).complaint, futility + "'" + value + "'");
  }
}

}  // namespace
}  // namespace simengine
