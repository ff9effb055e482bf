// The engine through the real RUVM program: on a pipe with the time fields
// masked, and on a pseudo-terminal where F9 halts a running set.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "console/testing/program_runner.h"
#include "console/testing/session.h"

namespace {

using console::testing::TempDir;

// Welcome, introduction, example 2, its information, no transformation,
// type A; then the sample size, interim tests, the two P's and the
// experiments follow.
const std::string kToDetails = "1\n1\n2\n1\n1\n1\nA\n";

std::string masked(std::string text) {
  text = std::regex_replace(text, std::regex("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]"), "hh:mm:ss");
  return text;
}

std::string withoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

bool haveProgram() { return std::filesystem::exists(console::testing::executablePath("ruvm")); }

TEST(RuvmProgram, AutomaticSetsThroughTheRealProgram) {
  if (!haveProgram()) GTEST_SKIP() << "ruvm is not built";
  TempDir dir;
  const auto result = console::testing::runExecutable(
      "ruvm", kToDetails + "80\n3\n.05\n.05\n20\n2\n3\n10\n", dir.path());
  EXPECT_EQ(result.status, 0);
  const std::string file = masked(withoutCarriageReturns(dir.file("RUV.DAT")));
  // Three sets of 80, 90 and 100, each with its blocks, then the end line.
  std::string order;
  for (const char* mark : {"  *** RUVM - Specifying a set of simulations at: hh:mm:ss\n",
                           "  XXX Start of run (and set): hh:mm:ss\n",
                           "  XXX End of set at:hh:mm:ss  Performance Index of set:",
                           "  XXX Chimp mode: Starting next set of simulations!\n",
                           "         *** PROGRAM DONE, OR STOPPED BY USER ***\n"}) {
    std::size_t count = 0;
    for (std::size_t at = file.find(mark); at != std::string::npos; at = file.find(mark, at + 1))
      ++count;
    order += std::to_string(count);
  }
  EXPECT_EQ(order, "33321");
  for (const char* size :
       {"  Maximum sample (steps) specified:  80 \n", "  Maximum sample (steps) specified:  90 \n",
        "  Maximum sample (steps) specified:  100 \n"}) {
    EXPECT_NE(file.find(size), std::string::npos) << size;
  }
  EXPECT_TRUE(
      file.ends_with("  Normal end of run.\n         *** PROGRAM DONE, OR STOPPED BY USER ***\n"));
  const std::string screen = masked(result.output);
  EXPECT_NE(screen.find("  XXX Auto mode: Starting next set of simulations!\n"), std::string::npos);
  EXPECT_NE(screen.find("  hh:mm:ss  \xC2\xBB\xC2\xBB\xC2\xBB Est'd time left, in hours:"),
            std::string::npos);
  // The index learnt from the sets is one positive number on one line.
  const std::string index = dir.file("RUVFAC.DAT");
  EXPECT_TRUE(std::regex_match(index, std::regex(" [0-9.E+]+ \r\n"))) << index;
}

// RUVM on a pseudo-terminal of 80 columns.
class TerminalRun : public console::testing::TerminalProgram {
 public:
  explicit TerminalRun(const std::string& directory)
      : console::testing::TerminalProgram("ruvm", directory,
                                          console::testing::Terminal::controlling,
                                          {.patience = std::chrono::seconds(30)}) {}
};

std::string typed(const std::string& answers) {
  std::string keys = answers;
  for (char& c : keys)
    if (c == '\n') c = '\r';
  return keys;
}

TEST(RuvmProgram, F9HaltsARunningSetAndNResumesIt) {
  if (!haveProgram()) GTEST_SKIP() << "ruvm is not built";
  TempDir dir;
  TerminalRun program(dir.path());
  // A set long enough to be running when F9 comes after its first block.
  program.send(typed(kToDetails + "50\n3\n.05\n.05\n5000000\n1\n"));
  ASSERT_TRUE(program.waitFor("  *** Simulation performed was number:")) << program.output();
  program.send("\x1b[20~");
  const std::string prompt = "  XXX Do you really want to terminate? Y/N >";
  ASSERT_TRUE(program.waitFor(prompt)) << program.output().substr(program.output().size() - 2000);
  const std::size_t first = program.output().find(prompt);
  program.send("n\r");
  ASSERT_TRUE(program.waitFor(prompt, first + 1));
  program.send("N\r");
  ASSERT_TRUE(program.waitFor("            *** PROGRAM DONE, OR STOPPED BY USER ***"));
  EXPECT_EQ(program.wait(), 0);
  const std::string& out = program.output();
  // The set went on after the halt and ended with its report.
  EXPECT_NE(out.find("  *** Simulation performed was number: 5000000 ", first), std::string::npos);
  EXPECT_NE(out.find("  *** Overall Power of run (Pct.):", first), std::string::npos);
  const std::string file = dir.file("RUV.DAT");
  EXPECT_NE(file.find("  *** Overall Power of run (Pct.):"), std::string::npos);
  EXPECT_EQ(file.find("  XXX Simulations temporarily halted."), std::string::npos);
}

TEST(RuvmProgram, F9ThenYEndsWithoutAReport) {
  if (!haveProgram()) GTEST_SKIP() << "ruvm is not built";
  TempDir dir;
  TerminalRun program(dir.path());
  program.send(typed(kToDetails + "50\n3\n.05\n.05\n5000000\n1\n"));
  ASSERT_TRUE(program.waitFor("  *** Simulation performed was number:"));
  program.send("\x1b[20~");
  ASSERT_TRUE(program.waitFor("  XXX Do you really want to terminate? Y/N >"));
  program.send("Y\r");
  ASSERT_TRUE(program.waitFor("            *** PROGRAM DONE, OR STOPPED BY USER ***"));
  EXPECT_EQ(program.wait(), 0);
  const std::string file = masked(withoutCarriageReturns(dir.file("RUV.DAT")));
  EXPECT_TRUE(
      file.ends_with("  XXX Start of run (and set): hh:mm:ss\n"
                     "         *** PROGRAM DONE, OR STOPPED BY USER ***\n"))
      << file;
}

// On a terminal the blocks come at a person's pace, not one per experiment:
// a set of two million experiments draws a few, the last of them that of
// its last experiment.
TEST(RuvmProgram, ATerminalGetsFewBlocksAndTheLast) {
  if (!haveProgram()) GTEST_SKIP() << "ruvm is not built";
  TempDir dir;
  TerminalRun program(dir.path());
  program.send(typed(kToDetails + "20\n1\n10\n.05\n.05\n2000000\n1\n"));
  ASSERT_TRUE(program.waitFor("            *** PROGRAM DONE, OR STOPPED BY USER ***"))
      << program.output();
  EXPECT_EQ(program.wait(), 0);
  const std::string out = withoutCarriageReturns(program.output());
  const std::string mark = "  *** Simulation performed was number:";
  int blocks = 0;
  for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1))
    ++blocks;
  EXPECT_GE(blocks, 1);
  EXPECT_LT(blocks, 1000);
  const std::size_t last = out.rfind(mark);
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(out.substr(last, out.find("  ###", last) - last),
            mark + " 2000000 \n  Simulations left in set: 0   Per cent done: 100 \n");
}

}  // namespace
