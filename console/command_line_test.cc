#include "console/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace console {
namespace {

using ::testing::HasSubstr;
using Action = CommandLine::Action;

const ProgramIdentity kCalculator{"zolt", "Converts."};

// The vector gives the words a home, since the parser takes a span. Words need to live only during
// the call: the result holds numbers and strings of its own, so callers may pass c_str() of a
// temporary.
CommandLine parse(const ProgramIdentity& program, const std::vector<const char*>& arguments) {
  return parseCommandLine(program, arguments);
}

TEST(CommandLine, AProgramsOwnOptionsAreHandedOverInOrderAndListed) {
  const ProgramOption options[] = {
      {"--level", "P", "  --level P    the level\n"},
      {"--size", "N", "  --size N     the size\n"},
      {"--width-of-a-long-name", "VALUE", "  --width-of-a-long-name VALUE\n"},
  };
  const ProgramIdentity program{"dimvo", "Sizes.", options};
  const CommandLine line = parse(program, {"--size", "20", "--level=0.025", "--size", "x"});
  ASSERT_EQ(line.action, Action::run) << line.complaint;
  ASSERT_EQ(line.programValues.size(), 3u);
  EXPECT_EQ(line.programValues[0].name, "--size");
  EXPECT_EQ(line.programValues[0].value, "20");
  EXPECT_EQ(line.programValues[1].name, "--level");
  EXPECT_EQ(line.programValues[1].value, "0.025");
  EXPECT_EQ(line.programValues[2].value, "x");  // the program judges its own values
  EXPECT_EQ(parse(program, {"--size"}).complaint, "'--size' needs a value");
  EXPECT_EQ(parse(program, {"--seed", "1"}).complaint, "unknown option '--seed'");
  EXPECT_EQ(parse(kCalculator, {"--level", "0.05"}).complaint, "unknown option '--level'");

  // Wider than the console, the usage goes on under the first option.
  EXPECT_EQ(usageLine(program),
            "Usage: dimvo [--level P] [--size N] [--width-of-a-long-name VALUE] [--help]\n"
            "             [--version]\n");
  EXPECT_THAT(helpText(program),
              HasSubstr("  --size N     the size\n  --width-of-a-long-name VALUE\n  -h, --help"));
}

/// A check as a program gives one: whole numbers of digits alone.
std::string digitsOnly(std::string_view name, std::string_view value) {
  if (!value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos) return {};
  return quoted(name) + " takes digits, not " + quoted(value);
}

// A checked option's value is judged where the line meets it: a wrong one
// refuses the line before a later --help or --version is seen, a right one
// is handed over as an unchecked option's value is.
TEST(CommandLine, AnOptionsCheckJudgesItsValueWhereTheLineMeetsIt) {
  const ProgramOption options[] = {
      {"--count", "N", "  --count N    how many\n", &digitsOnly},
      {"--name", "TEXT", "  --name TEXT  what it is called\n"},
  };
  const ProgramIdentity program{"zolt", "Converts.", options};
  const struct {
    std::vector<const char*> arguments;
    Action action;
    const char* complaint;
  } cases[] = {
      {{"--count", "x", "--help"}, Action::refuse, "'--count' takes digits, not 'x'"},
      {{"--count=", "--version"}, Action::refuse, "'--count' takes digits, not ''"},
      {{"--name", "x", "--count", "2", "--count", "-1"},
       Action::refuse,
       "'--count' takes digits, not '-1'"},
      {{"--count", "--help"}, Action::refuse, "'--count' takes digits, not '--help'"},
      {{"--help", "--count", "x"}, Action::help, ""},
      {{"--name", "", "--count", "12"}, Action::run, ""},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse(program, c.arguments);
    EXPECT_EQ(line.action, c.action) << c.arguments.front() << ": " << line.complaint;
    EXPECT_EQ(line.complaint, c.complaint) << c.arguments.front();
  }
  const CommandLine line = parse(program, {"--count", "3", "--name=x", "--count=45"});
  ASSERT_EQ(line.programValues.size(), 3u);
  EXPECT_EQ(line.programValues[0].value, "3");
  EXPECT_EQ(line.programValues[1].value, "x");
  EXPECT_EQ(line.programValues[2].name, "--count");
  EXPECT_EQ(line.programValues[2].value, "45");
}

}  // namespace
}  // namespace console
