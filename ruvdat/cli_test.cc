// The ruvdat executable: its commands, options, errors and pictures.

#include "ruvdat/cli.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "console/testing/session.h"
#include "console/testing/texts.h"
#include "ruvdat/design_command.h"
#include "ruvdat/plot.h"
#include "ruvdat/ruv_file.h"
#include "ruvdat/set_figures.h"
#include "ruvdat/tables.h"
#include "ruvdat/testing/simulator_files.h"

namespace ruvdat {
namespace {

using console::testing::count;
using console::testing::TempDir;
using testing::runRuvdat;
using testing::sharedFile;

// Splits at each line end. A final line end adds no empty entry, while an empty line inside the
// text does: "a\n\nb\n" gives "a", "" and "b". The last line counts even without a line end.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The shared file up to the first RUVB set: RUVM's automatic run alone.
std::string automaticRunFile() {
  const std::string& file = sharedFile();
  // The search runs backwards from the RUVB heading to the nearest "  #####" before it, so the cut
  // falls ahead of the banner that leads up to that heading and leaves no half set behind.
  return file.substr(0, file.rfind("  #####", file.find("  *** RUVB - Specifying")));
}

// Each refused command line must leave the standard output empty, so that a caller who redirects
// the CSV never gets usage text in it.
TEST(RuvdatCommandLine, UnknownCommandsAndOptionsGiveTheUsage) {
  TempDir dir;
  dir.writeFile("RUV.DAT", sharedFile());
  // Some of these fail only by the combination: --set belongs to steps and plot but not to sets,
  // --out to plot but not to steps. Set numbers count from 1, so 0 is refused like a word.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"bogus"},
      {"sets", "--bogus"},
      {"-x"},
      {"plot", "--out", "picture.pdf"},
      {"steps", "--set", "0"},
      {"steps", "--set", "two"},
      {"steps", "--set"},
      {"sets", "RUV.DAT", "more"},
      {"sets", "--set", "1"},
      {"steps", "--out", "a.svg"},
  };
  for (const auto& args : cases) {
    const auto o = runRuvdat(args, dir.path());
    // A label for failure messages, from the first two arguments at most; the empty command line
    // needs its own, as args[0] does not exist there.
    const std::string shown =
        args.empty() ? "(none)" : args[0] + (args.size() > 1 ? " " + args[1] : "");
    EXPECT_EQ(o.status, 2) << shown;
    EXPECT_TRUE(o.out.empty()) << shown;
    // Only the end is compared, since what stands before the usage differs from case to case.
    EXPECT_TRUE(
        o.err.ends_with(std::string(kUsage) + "\nTry 'ruvdat --help' for more information.\n"))
        << shown << ": " << o.err;
  }
  const auto help = runRuvdat({"--help"}, dir.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with(std::string(kUsage) + "\n")) << help.out;
  for (const std::string& line : linesOf(help.out)) EXPECT_LE(line.size(), 80u) << line;
  // design works out a design, reading no file; its own errors give its
  // own usage line.
  const auto design = runRuvdat(
      {"design", "--looks", "5", "--level", "2.5", "--boundary", "obrien-fleming"}, dir.path());
  // The level is in per cent here: designBoundary refuses anything above 0.1, so 2.5 has to reach
  // it as 0.025.
  EXPECT_EQ(design.status, 0) << design.err;
  EXPECT_TRUE(design.out.starts_with("--nominal-p 2.537E-06,0.0006285,0.004223,0.01128,0.02067\n"))
      << design.out;
  const auto designWrong = runRuvdat({"design", "--looks", "5"}, dir.path());
  // Options that are left out count as a wrong command line too, hence 2 and not 1.
  EXPECT_EQ(designWrong.status, 2);
  EXPECT_TRUE(designWrong.err.ends_with(std::string(kDesignUsage) +
                                        "\nTry 'ruvdat design --help' for more information.\n"))
      << designWrong.err;
  const auto designHelp = runRuvdat({"design", "--help"}, dir.path());
  EXPECT_EQ(designHelp.status, 0);
  EXPECT_EQ(designHelp.out, std::string(kDesignUsage) + "\n");
  const auto version = runRuvdat({"--version"}, dir.path());
  EXPECT_EQ(version.status, 0);
  // In the suite's form, as the other programs give it.
  EXPECT_EQ(version.out, "ruvdat (sequential-planning-suite) 1.0\n");
  const auto shortHelp = runRuvdat({"-h"}, dir.path());
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.out, help.out);
}

// Runs the three commands that read a file over inputs without a usable set. Status 1 sets these
// apart from a wrong command line, which gives 2.
TEST(RuvdatCommandLine, AFileWithoutSetsIsOneLineAndFailure) {
  struct Case {
    const char* name;
    // The binary case is written as two adjacent literals because a hex escape takes in every hex
    // digit that follows: joined, the E of ELF would become part of \x7f.
    const char* contents;  // nullptr: no file
    // The length is given by hand because the binary contents hold zero bytes, at which a plain C
    // string would end: 1 + 3 + 3 + 3 bytes make 10.
    std::size_t size;
    const char* says;
  } cases[] = {
      {"missing", nullptr, 0, "No such file"},
      {"empty", "", 0, "is empty"},
      {"binary",
       "\x7f"
       "ELF\x02\x01\x01\0\0\0",
       10, "binary"},
      {"no set", " \r\n  Some other text\r\n", 20, "no complete set"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so that no RUV.DAT of an earlier case is there when "missing"
    // runs.
    TempDir dir;
    if (c.contents) dir.writeFile("RUV.DAT", std::string(c.contents, c.size));
    for (const char* command : {"sets", "steps", "plot"}) {
      // No file is named, so the command falls back on RUV.DAT in the directory it runs in.
      const auto o = runRuvdat({command}, dir.path());
      EXPECT_EQ(o.status, 1) << c.name;
      EXPECT_TRUE(o.out.empty()) << c.name;
      EXPECT_EQ(count(o.err, "\n"), 1) << c.name << ": " << o.err;
      EXPECT_NE(o.err.find(c.says), std::string::npos) << c.name << ": " << o.err;
    }
  }
  TempDir dir;
  // A directory exists and so is not "missing"; the message has to give the real reason.
  const auto o = runRuvdat({"sets", "."}, dir.path());
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "ruvdat: cannot read .: it is a directory\n");
}

TEST(RuvdatCommandLine, CsvOfTheDefaultOrANamedFile) {
  TempDir dir;
  dir.writeFile("RUV.DAT", sharedFile());
  const std::string& file = sharedFile();
  // The expected CSV comes from the same reader and table functions the program's library offers,
  // so this test covers the way from command line to output and not the figures themselves.
  const RuvContents contents = readRuvContents(file);
  const auto sets = runRuvdat({"sets"}, dir.path());
  EXPECT_EQ(sets.status, 0);
  EXPECT_EQ(sets.err, "");
  EXPECT_EQ(sets.out, setsCsv(contents.sets));
  // Cutting at the last power heading leaves set 14 without its result, while sets 1 to 13 stay
  // whole.
  dir.writeFile("other.dat", file.substr(0, file.rfind("  *** Overall Power")));
  // Also covers the --set=10 form and an option standing before the file name.
  const auto steps = runRuvdat({"steps", "--set=10", "other.dat"}, dir.path());
  EXPECT_EQ(steps.status, 0);
  // The sets of the uncut file serve as the expectation, because set 10 lies well before the cut.
  EXPECT_EQ(steps.out, stepsCsv(contents.sets, 10));
  // The cut last set: a warning, and the complete sets still.
  EXPECT_EQ(count(steps.err, "\n"), 1) << steps.err;
  EXPECT_TRUE(steps.err.starts_with("ruvdat: other.dat: ")) << steps.err;
  // One past the last set. The command line itself is well formed and only the file shows that the
  // set is not there, so the status is 1.
  const auto beyond = runRuvdat({"steps", "--set", "15"}, dir.path());
  EXPECT_EQ(beyond.status, 1);
  EXPECT_EQ(beyond.err, "ruvdat: RUV.DAT holds 14 sets; there is no set 15\n");
}

TEST(RuvdatPlot, WithoutGnuplotOneClearLine) {
  TempDir dir;
  dir.writeFile("RUV.DAT", sharedFile());
  for (const auto& args :
       {std::vector<std::string>{"plot"}, {"plot", "--set", "2", "--out", "x.svg"}}) {
    // The third argument is the program search path; with a directory that does not exist, gnuplot
    // cannot be found even where it is installed.
    const auto o = runRuvdat(args, dir.path(), "/nonexistent");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(count(o.err, "\n"), 1) << o.err;
    EXPECT_NE(o.err.find("gnuplot"), std::string::npos) << o.err;
  }
  // The CSV commands need nothing.
  EXPECT_EQ(runRuvdat({"sets"}, dir.path(), "/nonexistent").status, 0);
}

// In a directory of the test's own: ruvdat's outputs are caught in files
// there, which an ordinary user could not make in "/".
bool haveGnuplot() {
  TempDir dir;
  // Both checks must pass: ruvdat has to run under this path, and the shell has to find gnuplot.
  // The tests that draw call this first and are skipped otherwise.
  return runRuvdat({"--version"}, dir.path(), "/usr/bin:/bin").status == 0 &&
         std::system("command -v gnuplot >/dev/null 2>&1") == 0;
}

TEST(RuvdatPlot, ASetStepByStepOnTheTerminal) {
  if (!haveGnuplot()) GTEST_SKIP() << "gnuplot is not installed";
  TempDir dir;
  dir.writeFile("RUV.DAT", sharedFile());
  const auto o = runRuvdat({"plot", "--set", "10"}, dir.path());
  ASSERT_EQ(o.status, 0) << o.err;
  const auto lines = linesOf(o.out);
  // The chart has to fit a terminal of 80 columns and 40 lines.
  EXPECT_LE(lines.size(), 40u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_NE(o.out.find("Set 10 (RUVM, started "), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Step (observations per group)"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("cumulative power at its test steps"), std::string::npos) << o.out;
  // Looks for the label of the power axis at the start of a line, directly before the chart's
  // border, so that a 60 % elsewhere in the text does not count.
  EXPECT_TRUE(std::regex_search(o.out, std::regex("\n +60 % [|+]"))) << o.out;
  EXPECT_NE(
      o.out.find("simulated (" + readRuvContents(sharedFile()).sets[9].overallPower.text + " %)"),
      std::string::npos)
      << o.out;
  // The figure is left open after its second decimal, so later digits may differ without failing
  // the test.
  EXPECT_NE(o.out.find("normal theory (73.98"), std::string::npos) << o.out;
  // The five test steps are marked (besides the mark of the key), drawn
  // over the line of normal theory, and the steps' axis reaches 100.
  EXPECT_GE(count(o.out, "G"), 6) << o.out;
  EXPECT_GE(count(o.out, "F"), 2) << o.out;
  EXPECT_TRUE(std::regex_search(o.out, std::regex(" 100 "))) << o.out;

  // An RUVB set: its exact power beside the simulated curve.
  const auto ruvb = runRuvdat({"plot", "--set", "5"}, dir.path());
  ASSERT_EQ(ruvb.status, 0) << ruvb.err;
  for (const std::string& line : linesOf(ruvb.out)) EXPECT_LE(line.size(), 80u) << line;
  // The match points into ruvb.out instead of copying from it, so that string must stay alive and
  // unchanged until exact[1] has been read.
  std::smatch exact;
  ASSERT_TRUE(std::regex_search(ruvb.out, exact, std::regex("exact \\(([0-9]+\\.[0-9]{4}) %\\)")))
      << ruvb.out;
  // The chart shows four decimals, so the printed figure may be off by half a unit of the last
  // one, 0.00005. Index 4 is set 5, as the vector counts from 0.
  EXPECT_NEAR(std::stod(exact[1]), *setFigures(readRuvContents(sharedFile()).sets[4]).exactPower,
              0.00005);
  EXPECT_NE(ruvb.out.find("simulated ("), std::string::npos) << ruvb.out;
}

TEST(RuvdatPlot, AnAutomaticRunAgainstItsParameterInSvg) {
  if (!haveGnuplot()) GTEST_SKIP() << "gnuplot is not installed";
  TempDir dir;
  dir.writeFile("RUV.DAT", automaticRunFile());
  const auto o = runRuvdat({"plot", "--out", "run.svg"}, dir.path());
  ASSERT_EQ(o.status, 0) << o.err;
  // With --out the picture goes to the file alone.
  EXPECT_EQ(o.out, "");
  const std::string svg = dir.file("run.svg");
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 100);
  EXPECT_NE(svg.find("Automatic run of RUVM, 4 sets"), std::string::npos);
  EXPECT_NE(svg.find("Maximum sample size (observations per group)"), std::string::npos);
  EXPECT_NE(svg.find("Overall power (per cent)"), std::string::npos);
  // Tick labels of the raised parameter, and a mark for each of the four
  // sets, simulated and from normal theory, besides the key's.
  for (const char* tick : {"40", "60", "80", "100"}) {
    // The number has to fill a whole text element, since 40 or 100 could also occur among the
    // coordinates.
    EXPECT_TRUE(std::regex_search(svg, std::regex(std::string(">\\s*") + tick + "</text>")))
        << tick;
  }
  // gnuplot's SVG draws each point as a reference to a numbered symbol, so counting references
  // counts points: four sets and the key make five for each of the two series.
  EXPECT_GE(count(svg, "xlink:href='#gpPt6'"), 5);
  EXPECT_GE(count(svg, "xlink:href='#gpPt5'"), 5);
  // The sets of several runs: one point per set, numbered in file order.
  dir.writeFile("RUV.DAT", sharedFile());
  // The whole file mixes several runs, for which automaticRun finds no common parameter, so the
  // axis carries set numbers instead.
  const auto all = runRuvdat({"plot"}, dir.path());
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_NE(all.out.find("14 sets in file order"), std::string::npos) << all.out;
  EXPECT_TRUE(std::regex_search(all.out, std::regex("\n *Set *\n"))) << all.out;
  const auto nowhere = runRuvdat({"plot", "--out", "no/such/place.svg"}, dir.path());
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.err, "ruvdat: cannot write no/such/place.svg: No such file or directory\n");
  // The ending is taken in capitals as well; the PNG signature below shows that it really chose
  // the format.
  const auto png = runRuvdat({"plot", "--set", "1", "--out", "one.PNG"}, dir.path());
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_TRUE(dir.file("one.PNG").starts_with("\x89PNG\r\n"));
}

TEST(RuvdatOutput, AFailedWriteIsOneLineAndFailure) {
  TempDir dir;
  dir.writeFile("RUV.DAT", sharedFile());
  const std::vector<std::vector<std::string>> cases = {
      {"sets"}, {"steps"}, {"steps", "--set", "2"}, {"--help"}, {"-h"}, {"--version"}};
  for (const auto& args : cases) {
    // On Linux /dev/full opens normally but fails every write with "no space left". A short output
    // such as the version may sit in a buffer until it is flushed, so the program must check after
    // flushing to notice the loss.
    const auto o = runRuvdat(args, dir.path(), "/usr/local/bin:/usr/bin:/bin", "/dev/full");
    EXPECT_EQ(o.status, 1) << args[0];
    EXPECT_EQ(o.err, "ruvdat: cannot write the standard output: No space left on device\n")
        << args[0];
  }
}

TEST(RuvdatOutput, ANameInAMessageKeepsItToOneLine) {
  TempDir dir;
  dir.writeFile("RUV.DAT", sharedFile());
  // Names with a line end, a CR, a tab or another control character, as
  // the file to read and as the picture's file in no such directory.
  const auto missing = runRuvdat({"sets", "a\nb\r\t\x01\\"}, dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "ruvdat: cannot read a\\nb\\r\\t\\x01\\\\: No such file or directory\n");
  const auto picture = runRuvdat({"plot", "--out", "no\nsuch/x.svg"}, dir.path());
  EXPECT_EQ(picture.status, 1);
  EXPECT_EQ(picture.err, "ruvdat: cannot write no\\nsuch/x.svg: No such file or directory\n");
}

TEST(RuvdatOutput, InputThatIsNoRegularFileIsRefusedAtOnce) {
  TempDir dir;
  // Nothing ever writes to this pipe, so a program that simply opened it for reading would wait
  // forever and the test would hang.
  ASSERT_EQ(::mkfifo((dir.path() + "/RUV.DAT").c_str(), 0600), 0);
  const auto fifo = runRuvdat({"sets"}, dir.path());
  EXPECT_EQ(fifo.status, 1);
  EXPECT_EQ(fifo.err, "ruvdat: cannot read RUV.DAT: it is not a regular file\n");
  // This device never comes to an end, so reading it to the end is no option either.
  const auto zero = runRuvdat({"sets", "/dev/zero"}, dir.path());
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.err, "ruvdat: cannot read /dev/zero: it is not a regular file\n");
}

TEST(RuvdatPlot, GnuplotWritesANameOfItsOwnThatRuvdatRenames) {
  if (!haveGnuplot()) GTEST_SKIP() << "gnuplot is not installed";
  TempDir dir;
  dir.writeFile("RUV.DAT", automaticRunFile());
  // A name gnuplot would take as a command to run, and one to convert.
  for (const std::string name : {"|touch PWNED #.svg",
                                 "Gr\xC3\xB6\xC3\x9F"
                                 "e.png"}) {
    const auto o = runRuvdat({"plot", "--out", name}, dir.path());
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const std::string picture = dir.file(name);
    // The closing tag shows that the SVG was written to its end; one or two line ends may follow
    // it. For the PNG only the start is looked at.
    EXPECT_TRUE(name.ends_with(".svg")
                    ? picture.ends_with("</svg>\n\n") || picture.ends_with("</svg>\n")
                    : picture.starts_with("\x89PNG"))
        << name;
  }
  EXPECT_TRUE(dir.file("PWNED").empty());
  // touch would make an empty file, which reads the same as empty text above; only this check
  // shows that no such file exists.
  EXPECT_NE(::access((dir.path() + "/PWNED").c_str(), F_OK), 0);
}

// A real full disk under the picture: a file system of three pages, the
// old picture in one of them, where gnuplot's picture does not fit.
TEST(RuvdatPlot, OnAFullDiskTheOldPictureStays) {
  if (!haveGnuplot()) GTEST_SKIP() << "gnuplot is not installed";
  TempDir dir;
  dir.writeFile("RUV.DAT", automaticRunFile());
  // Draws the picture first where there is room, to prove that it is larger than the 12 KiB of the
  // small file system. Otherwise the test below would show nothing.
  const auto roomy = runRuvdat({"plot", "--out", "whole.svg"}, dir.path());
  ASSERT_EQ(roomy.status, 0) << roomy.err;
  ASSERT_GT(dir.file("whole.svg").size(), 12u * 1024) << "the picture would fit";
  const std::string small = dir.path() + "/small";
  ASSERT_EQ(::mkdir(small.c_str(), 0700), 0);
  // Mounting needs privileges that an ordinary user lacks, so a refusal skips the test instead of
  // failing it.
  if (::mount("ruvdat-test", small.c_str(), "tmpfs", 0, "size=12k") != 0) {
    GTEST_SKIP() << "no small file system can be made here (not root)";
  }
  // Unmounts on every way out, a failed ASSERT included. It is declared after dir and therefore
  // destroyed before it, so the mount is gone by the time dir is cleaned up. MNT_DETACH works even
  // while something still uses the mount.
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{small};
  dir.writeFile("small/p.svg", "the old picture");
  const auto full = runRuvdat({"plot", "--out", "small/p.svg"}, dir.path());
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(std::count(full.err.begin(), full.err.end(), '\n'), 1) << full.err;
  EXPECT_TRUE(full.err.starts_with("ruvdat: ")) << full.err;
  EXPECT_EQ(dir.file("small/p.svg"), "the old picture");
  // Nothing is left beside it.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(small))
    names.push_back(e.path().filename());
  // A partly written picture under a temporary name would show up here as a second entry.
  EXPECT_EQ(names, std::vector<std::string>{"p.svg"});
}

TEST(AutomaticRun, TheRaisedParameterOrNone) {
  const RuvContents run = readRuvContents(automaticRunFile());
  const auto raised = automaticRun(run.sets);
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->values, (std::vector<double>{40, 60, 80, 100}));
  const RuvContents all = readRuvContents(sharedFile());
  // Across the whole file no single parameter is raised from set to set, so there is no run to
  // draw against.
  EXPECT_FALSE(automaticRun(all.sets));
  // RUVB's run raising PB, its sets 5 to 8.
  const std::vector<SetRecord> b(all.sets.begin() + 4, all.sets.begin() + 8);
  const auto pb = automaticRun(b);
  ASSERT_TRUE(pb);
  EXPECT_EQ(pb->label, "Proportion present in group B (PB)");
  // The doubles are compared exactly: 0.4 must be the double nearest to it, as a float widened to
  // double would already differ.
  EXPECT_EQ(pb->values, (std::vector<double>{.4, .6, .8, 1}));
}

}  // namespace
}  // namespace ruvdat
