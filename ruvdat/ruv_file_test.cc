#include "ruvdat/ruv_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "console/testing/session.h"
#include "ruvdat/replay.h"
#include "ruvdat/set_figures.h"
#include "ruvdat/summary.h"
#include "ruvdat/testing/simulator_files.h"

namespace ruvdat {
namespace {

using testing::sharedFile;

std::string textOf(const std::string& text) { return text; }
std::string textOf(const Figure& figure) { return figure.text; }

template <class Field>
std::string joined(const std::vector<SetRecord>& sets, Field SetRecord::*field) {
  std::string out;
  for (std::size_t i = 0; i < sets.size(); ++i) out += (i == 0 ? "" : " ") + textOf(sets[i].*field);
  return out;
}

std::vector<std::string> texts(const std::vector<Figure>& figures) {
  std::vector<std::string> out;
  for (const Figure& f : figures) out.push_back(f.text);
  return out;
}

// A number as the simulators write it: a blank for the sign of a positive
// one, and a blank behind.
std::string item(const std::string& n) { return (n.starts_with('-') ? n : " " + n) + " "; }
std::string item(const Figure& n) { return item(n.text); }

std::string stepLine(const TestedStep& s) {
  return "  Step:" + item(std::to_string(s.step)) + "  P:" + item(s.p) +
         "  T:" + (s.t.empty() ? " none " : item(s.t)) + "  *Power (Pct.):" + item(s.power) + "  " +
         item(s.cumulativePower) + "\r\n";
}

TEST(ReadRealFile, EverySetOfBothProgramsInFileOrder) {
  const RuvContents c = readRuvContents(sharedFile());
  EXPECT_TRUE(c.warnings.empty()) << c.warnings[0];
  ASSERT_EQ(c.sets.size(), testing::kSharedSets);
  std::string programs;
  std::string codes;
  for (const SetRecord& s : c.sets) {
    programs += s.program == Program::ruvm ? 'm' : 'b';
    codes += std::to_string(s.autoCode);
  }
  // The halted set (between the 10th and the 11th) gives nothing.
  EXPECT_EQ(programs, "mmmmbbbbmmmbbb");
  EXPECT_EQ(codes, "03330222000033");
  EXPECT_EQ(joined(c.sets, &SetRecord::maxSampleSize),
            "40 60 80 100 60 60 60 60 50 100 50 60 5030 10000");
  EXPECT_EQ(joined(c.sets, &SetRecord::pb), "    .4 .6 .8 1    .4 .4 .4");
  EXPECT_EQ(joined(c.sets, &SetRecord::type), "B B B B     B B A   ");
  EXPECT_EQ(joined(c.sets, &SetRecord::transformation), "none none none none     log none none   ");
  // RUVB's automatic sets write only their populations: the rest is carried.
  EXPECT_EQ(joined(c.sets, &SetRecord::interimTests), "3 3 3 3 2 2 2 2 3 4 3 2 2 2");
  EXPECT_EQ(joined(c.sets, &SetRecord::experiments),
            "200 200 200 200 200 200 200 200 300 300 300 100 100 100");
  EXPECT_EQ(joined(c.sets, &SetRecord::pFinal),
            ".02 .02 .02 .02 .02 .02 .02 .02 .02 .025 .02 .02 .02 .02");
  EXPECT_EQ(joined(c.sets, &SetRecord::shift), ".5 .5 .5 .5     1 .5 0   ");
  EXPECT_EQ(c.sets[0].distribution, "Example 2: Bell-shaped distribution.");
  // Each set of the automatic run has its own scale, not those before it too.
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(c.sets[k].intervals.size(), 10u) << k;
  EXPECT_EQ(c.sets[8].enteredShift.text.substr(0, 4), ".214");
  for (const SetRecord& s : c.sets) EXPECT_EQ(s.started.size(), 8u) << s.started;
}

TEST(ReadRealFile, FiguresAreTheFileText) {
  const std::string& file = sharedFile();
  const RuvContents c = readRuvContents(file);
  ASSERT_EQ(c.sets.size(), testing::kSharedSets);
  std::vector<std::string> looks;
  for (const TestedStep& s : c.sets[0].steps) looks.push_back(std::to_string(s.step));
  EXPECT_EQ(looks, (std::vector<std::string>{"10", "20", "30", "40"}));
  looks.clear();
  for (const TestedStep& s : c.sets[9].steps)
    looks.push_back(std::to_string(s.step) + "@" + s.p.text);
  EXPECT_EQ(looks,
            (std::vector<std::string>{"20@.025", "40@.025", "60@.025", "80@.025", "100@.025"}));
  std::size_t tested = 0;
  for (const SetRecord& s : c.sets) {
    ASSERT_FALSE(s.steps.empty());
    EXPECT_EQ(s.steps.back().cumulativePower.text, s.overallPower.text);
    EXPECT_NE(file.find("  *** Overall Power of run (Pct.):" + item(s.overallPower) + "\r\n"),
              std::string::npos);
    EXPECT_NE(file.find("      St. error of Power:" + item(s.powerStandardError) + "\r\n"),
              std::string::npos);
    EXPECT_NE(file.find("  # Observed Shift:" + item(s.observedShift) + "\r\n"), std::string::npos);
    for (const TestedStep& step : s.steps) {
      EXPECT_NE(file.find(stepLine(step)), std::string::npos) << stepLine(step);
      ++tested;
    }
  }
  // Every tested step of the complete sets, and no other.
  const auto blocks = testing::cutBefore(file, "  *** RUV");
  std::size_t inFile = 0;
  for (const std::string& block : blocks) {
    if (block.find("  Normal end of run.") == std::string::npos) continue;
    for (std::size_t at = block.find("   P: "); at != std::string::npos;
         at = block.find("   P: ", at + 1))
      ++inFile;
  }
  EXPECT_EQ(tested, inFile);
}

TEST(ReadDamagedFiles, TheCompleteSetsStillComeWithAWarning) {
  const std::string& file = sharedFile();
  const std::size_t lastReport = file.rfind("  *** Overall Power of run");
  const std::size_t lastHeader = file.rfind("  *** RUVB - Specifying");
  std::string damaged = file;
  // A step of the second set that is no number.
  const std::size_t second =
      file.find("  *** RUVM - Specifying", file.find("  *** RUVM - Specifying") + 1);
  damaged.replace(file.find("   P: .02", second), 9, "   P: .0x");
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t sets;
  } cases[] = {
      {"cut in the last report", file.substr(0, lastReport + 10), testing::kSharedSets - 1},
      {"cut in the last block", file.substr(0, lastHeader + 200), testing::kSharedSets - 1},
      {"a damaged step", damaged, testing::kSharedSets - 1},
  };
  for (const Case& c : cases) {
    const RuvContents r = readRuvContents(c.bytes);
    EXPECT_EQ(r.sets.size(), c.sets) << c.name;
    EXPECT_EQ(r.warnings.size(), 1u) << c.name;
  }
  // The damaged set is the one left out; its neighbours keep their figures.
  const RuvContents r = readRuvContents(damaged);
  ASSERT_EQ(r.sets.size(), testing::kSharedSets - 1);
  EXPECT_EQ(r.sets[0].maxSampleSize, "40");
  EXPECT_EQ(r.sets[1].maxSampleSize, "80");
  EXPECT_NE(r.warnings[0].find("damaged"), std::string::npos) << r.warnings[0];
  // Past the cap, one line counts the rest: every set left out is said.
  std::string many;
  for (int i = 0; i < 30; ++i) many += file.substr(0, lastReport + 10) + "\r\n";
  const RuvContents capped = readRuvContents(many);
  ASSERT_EQ(capped.warnings.size(), kWarningCap + 1);
  EXPECT_EQ(capped.setsLeftOut, 30u);
  EXPECT_EQ(capped.warnings.back(), "and 10 more warnings like these; 30 sets are left out in all");
  // Line ends of LF alone read the same.
  std::string lf = file;
  std::erase(lf, '\r');
  EXPECT_EQ(readRuvContents(lf).sets.size(), testing::kSharedSets);
}

// Blocks of two runs that wrote at the same time: each program writes a
// set's block when it is specified and its report when it ends, so blocks
// of the one fall between those of the other.
TEST(ReadInterleaved, ReportsFindTheirSets) {
  console::testing::TempDir m50, m40, b;
  const std::string ruvm50 = testing::writeWithSimulators(
      {{"ruvm", "1\n1\n2\n1\n1\n1\nB\n50\n3\n1\n.02\n.02\n100\n1\n"}}, m50.path());
  const std::string ruvm40 = testing::writeWithSimulators(
      {{"ruvm", "1\n1\n2\n1\n1\n1\nA\n40\n1\n10\n.03\n.03\n100\n1\n"}}, m40.path());
  const std::string ruvb = testing::writeWithSimulators(
      {{"ruvb", "1\n1\n.2\n.4\nY\n100\n3\n.02\n.02\n100\n1\n"}}, b.path());
  // Each file: the set's block, then its report with the end line.
  auto parts = [](const std::string& f) { return testing::cutBefore(f, "  XXX End of set at:"); };
  const auto m = parts(ruvm50);
  const auto m2 = parts(ruvm40);
  const auto r = parts(ruvb);
  ASSERT_EQ(m.size(), 2u);
  ASSERT_EQ(m2.size(), 2u);
  ASSERT_EQ(r.size(), 2u);
  struct Case {
    const char* name;
    std::string bytes;
    const char* order;  // program and last tested step of each set
  } cases[] = {
      {"RUVB inside an RUVM set", m[0] + r[0] + r[1] + m[1], "m50 b100"},
      {"reports in the order of the blocks", r[0] + m[0] + r[1] + m[1], "b100 m50"},
      {"two RUVM sets at once", m[0] + m2[0] + m2[1] + m[1], "m50 m40"},
  };
  for (const Case& c : cases) {
    const RuvContents got = readRuvContents(c.bytes);
    std::string order;
    for (const SetRecord& s : got.sets) {
      order += (order.empty() ? "" : " ") + std::string(s.program == Program::ruvm ? "m" : "b") +
               std::to_string(s.steps.back().step);
    }
    EXPECT_EQ(order, c.order) << c.name;
    EXPECT_TRUE(got.warnings.empty()) << c.name;
  }
  // The set of 40 has its one interim test at the typed size 10.
  const RuvContents got = readRuvContents(m[0] + m2[0] + m2[1] + m[1]);
  ASSERT_EQ(got.sets.size(), 2u);
  EXPECT_EQ(got.sets[1].steps.front().step, 10);
  EXPECT_EQ(got.sets[1].type, "A");
}

// A run's file cut before its report: its block, then its report with the
// end screen's line.
std::vector<std::string> parts(const char* program, const std::string& answers,
                               std::vector<std::string> arguments = {}) {
  console::testing::TempDir dir;
  return testing::cutBefore(
      testing::writeWithSimulators({{program, answers, std::move(arguments)}}, dir.path()),
      "  XXX End of set at:");
}

// Runs started in the same second: the later run's clock lines read as the
// earlier one's, so that no time can tell their reports apart, however long
// each run took and whichever second each began in.
std::vector<std::string> sameClock(const std::vector<std::string>& as,
                                   std::vector<std::string> blocks) {
  const std::regex clock("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
  for (std::size_t i = 0; i < blocks.size() && i < as.size(); ++i) {
    std::smatch first;
    if (std::regex_search(as[i], first, clock))
      blocks[i] = std::regex_replace(blocks[i], clock, first.str());
  }
  return blocks;
}

std::string seedOf(const std::vector<std::string>& set) {
  const RuvContents alone = readRuvContents(set[0] + set[1]);
  return alone.sets.at(0).seed;
}

// RUVM's answers for a type B set of 20 per group, one interim test at 10,
// P's .05; the shift and the number of experiments as given.
std::string ruvmAnswers(const char* shift, const char* experiments = "100") {
  return std::string("1\n1\n2\n1\n1\n1\nB\n20\n1\n10\n") + shift + "\n.05\n.05\n" + experiments +
         "\n1\n";
}

// Two runs side by side whose sets have the same details: each report is
// whole, but the file does not tell whose it is. The sets are given with
// their figures and without a seed, which might be the other run's; sets
// whose reports cannot tell other details apart (PB) are left out. RUVM's
// shift, which its report repeats, still finds each report its set.
TEST(ReadInterleaved, SetsSideBySideGiveNoSeedThatMayBeAnothers) {
  const auto ruvm = [](const char* shift) { return ruvmAnswers(shift); };
  auto ruvb = [](const char* pb) {
    return std::string("1\n1\n.2\n") + pb + "\nY\n20\n1\n10\n.05\n.05\n100\n1\n";
  };
  const auto x = parts("ruvm", ruvm(".5"));
  const auto y = sameClock(x, parts("ruvm", ruvm(".5")));
  const auto z = parts("ruvm", ruvm(".7"));
  const auto b4 = parts("ruvb", ruvb(".4"));
  const auto b5 = sameClock(b4, parts("ruvb", ruvb(".5")));
  for (const auto* p : {&x, &y, &z, &b4, &b5}) ASSERT_EQ(p->size(), 2u);
  ASSERT_NE(seedOf(x), seedOf(y));
  for (const std::string& bytes : {x[0] + y[0] + y[1] + x[1], x[0] + y[0] + x[1] + y[1]}) {
    const RuvContents got = readRuvContents(bytes);
    ASSERT_EQ(got.sets.size(), 2u);
    EXPECT_EQ(got.warnings.size(), 2u);
    for (const SetRecord& s : got.sets) EXPECT_EQ(s.seed, "");
    std::multiset<std::string> powers{got.sets[0].overallPower.text, got.sets[1].overallPower.text};
    EXPECT_EQ(powers,
              (std::multiset<std::string>{readRuvContents(x[0] + x[1]).sets[0].overallPower.text,
                                          readRuvContents(y[0] + y[1]).sets[0].overallPower.text}));
  }
  {
    const RuvContents got = readRuvContents(x[0] + z[0] + x[1] + z[1]);
    ASSERT_EQ(got.sets.size(), 2u);
    EXPECT_TRUE(got.warnings.empty());
    EXPECT_EQ(got.sets[0].seed, seedOf(x));
    EXPECT_EQ(got.sets[1].seed, seedOf(z));
  }
  {
    const RuvContents got = readRuvContents(b4[0] + b5[0] + b4[1] + b5[1]);
    EXPECT_TRUE(got.sets.empty());
    EXPECT_EQ(got.warnings.size(), 2u);
  }
  // A set killed before its report an hour earlier, then run again (with
  // the same details, or with other ones): the report's times say whose it
  // is.
  std::string killed = x[0];
  const std::size_t at = killed.find("XXX Start of run (and set): ") + 28;
  const int hour = std::stoi(killed.substr(at, 2));
  killed.replace(at, 2,
                 std::string(1, static_cast<char>('0' + (hour + 23) % 24 / 10)) +
                     static_cast<char>('0' + (hour + 23) % 24 % 10));
  const auto w = parts("ruvm", "1\n1\n2\n1\n1\n1\nB\n20\n1\n10\n.5\n.05\n.05\n200\n1\n");
  for (const auto* again : {&y, &w}) {
    const RuvContents got = readRuvContents(killed + (*again)[0] + (*again)[1]);
    ASSERT_EQ(got.sets.size(), 1u);
    EXPECT_EQ(got.sets[0].seed, seedOf(*again));
    // The killed set is one halted before its report, as far as the file
    // tells: no warning.
    EXPECT_TRUE(got.warnings.empty()) << got.warnings[0];
  }
}

// Two runs side by side with a nominal P for each test, the schedules
// different, their lines in each order the file's lock lets them take (a
// block or a report whole): each report goes to the set of its own
// schedule, with the figures of that run alone. Also with other numbers of
// experiments, which no report tells.
TEST(ReadInterleaved, SchedulesSideBySideKeepTheirOwnReports) {
  const std::vector<std::string> pocock = {"--nominal-p", ".0158,.0158"};
  const std::vector<std::string> obf = {"--nominal-p", ".0026,.024"};
  // The schedule's P's are the dialogue's: it asks for none of them.
  const auto answers = [](const char* experiments) {
    return std::string("1\n1\n2\n1\n1\n1\nB\n20\n1\n10\n.5\n") + experiments + "\n1\n";
  };
  const auto x = parts("ruvm", answers("100"), pocock);
  for (const char* experiments : {"100", "60"}) {
    SCOPED_TRACE(experiments);
    const auto y = sameClock(x, parts("ruvm", answers(experiments), obf));
    ASSERT_EQ(x.size(), 2u);
    ASSERT_EQ(y.size(), 2u);
    const RuvContents alone[] = {readRuvContents(x[0] + x[1]), readRuvContents(y[0] + y[1])};
    for (const std::string& bytes : {x[0] + y[0] + x[1] + y[1], x[0] + y[0] + y[1] + x[1],
                                     y[0] + x[0] + x[1] + y[1], y[0] + x[0] + y[1] + x[1]}) {
      const RuvContents got = readRuvContents(bytes);
      ASSERT_EQ(got.sets.size(), 2u);
      EXPECT_TRUE(got.warnings.empty()) << got.warnings[0];
      for (const SetRecord& s : got.sets) {
        const SetRecord& own = alone[s.pFinal == ".024" ? 1 : 0].sets.at(0);
        EXPECT_EQ(texts(s.schedule), texts(own.schedule));
        EXPECT_EQ(s.experiments.text, own.experiments.text);
        EXPECT_EQ(s.overallPower.text, own.overallPower.text);
        EXPECT_EQ(s.seed, own.seed);
        ASSERT_EQ(s.steps.size(), own.steps.size());
        for (std::size_t k = 0; k < s.steps.size(); ++k)
          EXPECT_EQ(s.steps[k].p, own.schedule[k].text);
      }
    }
  }
}

// A set stopped with Ctrl-C (the file keeps its block, nothing after it) and
// run again at once with other details, in the same second: the report is
// the new set's, read with its seed; the stopped set gives nothing.
TEST(ReadInterleaved, ASetStoppedAndRunAgainAtOnceIsRead) {
  const auto stopped = parts("ruvm", ruvmAnswers(".5", "200"));
  ASSERT_EQ(stopped.size(), 2u);
  for (const auto& again : {sameClock(stopped, parts("ruvm", ruvmAnswers(".5", "100"))),
                            sameClock(stopped, parts("ruvm", ruvmAnswers(".7", "100")))}) {
    ASSERT_EQ(again.size(), 2u);
    const RuvContents got = readRuvContents(stopped[0] + again[0] + again[1]);
    ASSERT_EQ(got.sets.size(), 1u);
    EXPECT_TRUE(got.warnings.empty()) << got.warnings[0];
    EXPECT_EQ(got.sets[0].experiments, "100");
    EXPECT_EQ(got.sets[0].seed, seedOf(again));
  }
}

// The reader fed piece by piece, in pieces of any size: the sets and the
// warnings of the whole, each set given as soon as it is complete; a set
// that never gets its report holds back no more than a bounded number of
// those after it.
TEST(SetReader, PiecesOfAnySizeGiveTheSetsOfTheWhole) {
  const std::string& file = sharedFile();
  const RuvContents whole = readRuvContents(file);
  for (const std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE(size);
    std::vector<SetRecord> sets;
    std::vector<std::size_t> givenAt;  // bytes read when each set came
    SetReader reader([&](SetRecord&& set) { sets.push_back(std::move(set)); });
    for (std::size_t at = 0; at < file.size(); at += size) {
      reader.read(std::string_view(file).substr(at, size));
      while (givenAt.size() < sets.size()) givenAt.push_back(at);
    }
    const ReadNotes notes = reader.finish();
    EXPECT_EQ(notes.warnings, whole.warnings);
    ASSERT_EQ(sets.size(), whole.sets.size());
    EXPECT_EQ(notes.sets, sets.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
      EXPECT_EQ(sets[i].started, whole.sets[i].started) << i;
      EXPECT_EQ(sets[i].overallPower, whole.sets[i].overallPower.text) << i;
      EXPECT_EQ(sets[i].steps.size(), whole.sets[i].steps.size()) << i;
      EXPECT_EQ(sets[i].intervals.size(), whole.sets[i].intervals.size()) << i;
    }
    // The set halted before its report holds back those after it to the
    // end; the sets before it come as they are read.
    ASSERT_GE(givenAt.size(), 9u);
    EXPECT_LT(givenAt.front(), file.size() / 4);
  }
  // A set stopped before its report, then 400 sets of the same details:
  // each report might be the stopped one's, but the reader holds no more
  // than a few hundred sets for it.
  const auto stopped = parts("ruvm", ruvmAnswers(".5"));
  const auto again = parts("ruvm", ruvmAnswers(".5"));
  std::size_t given = 0;
  SetReader reader([&given](SetRecord&&) { ++given; });
  reader.read(stopped[0]);
  for (int k = 0; k < 400; ++k) reader.read(again[0] + again[1]);
  EXPECT_GE(given, 100u);
  EXPECT_EQ(reader.finish().sets, 400u);
}

TEST(ReadSeed, AWholeNumberBehindTheWordSeed) {
  // Each set of the simulators' file has a seed line of its own.
  const std::string& written = sharedFile();
  const std::string seedLine = "  Seed of the random numbers: ";
  const RuvContents own = readRuvContents(written);
  ASSERT_FALSE(own.sets.empty());
  const std::size_t first = written.find(seedLine) + seedLine.size();
  EXPECT_EQ(own.sets[0].seed, written.substr(first, written.find('\r', first) - first));
  for (const SetRecord& set : own.sets) EXPECT_FALSE(set.seed.empty());
  // Without those lines, the lines below stand alone.
  std::string file;
  for (const std::string& block : testing::cutBefore(written, seedLine)) {
    file += block.starts_with(seedLine) ? block.substr(block.find('\n') + 1) : block;
  }
  const std::string anchor = "  Number of interim tests:  3 \r\n";
  const std::size_t at = file.find(anchor) + anchor.size();
  struct Case {
    const char* line;
    const char* seed;
  } cases[] = {
      {"  Seed of the random numbers: 9007199254740993 ", "9007199254740993"},
      // Only the line the simulators write gives the seed.
      {"  Seed (stream 7) =  42", ""},
      {"  Seed: 1.5", ""},
      {"  No seed here: 12", ""},
  };
  for (const Case& c : cases) {
    const std::string bytes = file.substr(0, at) + c.line + "\r\n" + file.substr(at);
    const RuvContents r = readRuvContents(bytes);
    ASSERT_EQ(r.sets.size(), testing::kSharedSets) << c.line;
    EXPECT_EQ(r.sets[0].seed, c.seed) << c.line;
    // The automatic sets of the run keep its seed; another run has none.
    EXPECT_EQ(r.sets[3].seed, c.seed) << c.line;
    EXPECT_EQ(r.sets[4].seed, "") << c.line;
  }
}

TEST(ReadDate, StartedIsTheBlocksDateWithTheStartsTime) {
  console::testing::TempDir dir;
  const std::string written = testing::writeWithSimulators(
      {{"ruvm", "1\n1\n2\n1\n1\n1\nA\n10\n1\n5\n.05\n.05\n20\n1\n"}}, dir.path(), true);
  const std::regex dateLine("  Date of the set: ([0-9-]{10})\r\n");
  std::smatch date;
  ASSERT_TRUE(std::regex_search(written, date, dateLine));
  const RuvContents own = readRuvContents(written);
  ASSERT_EQ(own.sets.size(), 1u);
  EXPECT_EQ(own.sets[0].date, date[1].str());
  EXPECT_EQ(startedText(own.sets[0]), date[1].str() + " " + own.sets[0].started);

  // The block specified at 23:59:58 on the last day of a year, started
  // after midnight; the date of a block without a date line, or with a
  // date that is none.
  std::string midnight;
  int times = 0;
  const std::regex time("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
  std::size_t from = 0;
  for (std::sregex_iterator at(written.begin(), written.end(), time), end; at != end; ++at) {
    midnight += written.substr(from, static_cast<std::size_t>(at->position()) - from);
    midnight += times++ == 0 ? "23:59:58" : "00:00:03";
    from = static_cast<std::size_t>(at->position() + at->length());
  }
  midnight += written.substr(from);
  struct Case {
    const char* what;
    std::string bytes;
    std::string started;
  } cases[] = {
      {"past midnight at the year's end",
       std::regex_replace(midnight, dateLine, "  Date of the set: 2026-12-31\r\n"),
       "2027-01-01 00:00:03"},
      {"in one day", std::regex_replace(written, dateLine, "  Date of the set: 2024-02-29\r\n"),
       "2024-02-29 " + own.sets[0].started},
      {"without a date line", std::regex_replace(written, dateLine, ""), own.sets[0].started},
      {"a day no calendar has",
       std::regex_replace(written, dateLine, "  Date of the set: 2026-02-30\r\n"),
       own.sets[0].started},
  };
  for (const Case& c : cases) {
    const RuvContents r = readRuvContents(c.bytes);
    ASSERT_EQ(r.sets.size(), 1u) << c.what;
    EXPECT_EQ(startedText(r.sets[0]), c.started) << c.what;
  }
}

TEST(ReadNothing, FilesWithoutACompleteSet) {
  const std::string& file = sharedFile();
  // The halted set's block alone: its start line and the end line.
  const auto blocks = testing::cutBefore(file, "  #####");
  std::string halted;
  for (const std::string& block : blocks) {
    if (block.find("100000") != std::string::npos) halted = block;
  }
  ASSERT_FALSE(halted.empty());
  for (const std::string& bytes :
       {std::string(), std::string("hello\r\n"), halted, std::string(200, '\n')}) {
    const RuvContents r = readRuvContents(bytes);
    EXPECT_TRUE(r.sets.empty());
    EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
  }
  EXPECT_TRUE(looksBinary(std::string("abc\0def", 7)));
  EXPECT_TRUE(looksBinary("\x01\x02\x03\x04\x05\x06\x07\x08"));
  EXPECT_FALSE(looksBinary(file));
}

// Looks at chosen steps and futility bounds: the block's lists and the
// report's futility lines read back, the figures worked out from them, and
// RUVB's automatic sizes raising the looks as the simulator does.
TEST(ReadLooks, ChosenStepsAndFutilityBoundsWithTheirReportLines) {
  console::testing::TempDir dir;
  const std::string file =
      testing::writeWithSimulators({{"ruvm",
                                     "1\n1\n2\n1\n1\n1\nB\n.5\n.02\n.02\n2000\n1\n",
                                     {"--looks", "15,30,50", "--futility-p", ".5,.3"}},
                                    {"ruvb",
                                     "1\n1\n.2\n.4\nY\n.025\n.025\n500\n2\n3\n10\n",
                                     {"--looks", "20,40,60", "--futility-p", ".5,.2"}}},
                                   dir.path(), true);
  const RuvContents got = readRuvContents(file);
  EXPECT_TRUE(got.warnings.empty()) << got.warnings[0];
  ASSERT_GE(got.sets.size(), 3u);
  const SetRecord& m = got.sets[0];
  EXPECT_EQ(texts(m.looks), (std::vector<std::string>{"15", "30", "50"}));
  EXPECT_EQ(texts(m.futilityP), (std::vector<std::string>{".5", ".3"}));
  ASSERT_EQ(m.steps.size(), 3u);
  EXPECT_EQ(m.steps[1].step, 30);
  ASSERT_EQ(m.futilityShares.size(), 3u);
  EXPECT_FALSE(m.futilityShares[0].empty());
  EXPECT_FALSE(m.futilityShares[1].empty());
  EXPECT_TRUE(m.futilityShares[2].empty());  // the final test has no bound
  ASSERT_TRUE(m.nonBindingPower.value && m.overallPower.value);
  EXPECT_GE(*m.nonBindingPower.value, *m.overallPower.value);
  // Every experiment stops once: for efficacy, for futility or at the end.
  const SetFigures f = setFigures(m, {.exact = false});
  ASSERT_EQ(f.stopping.size(), 3u);
  EXPECT_NEAR(f.stopping[0] + f.stopping[1] + f.stopping[2], 100, 1e-3);
  EXPECT_LT(*f.expectedSampleSize, 50);
  // Normal theory with the rule followed lies below that without it.
  ASSERT_TRUE(f.normalTheoryPower && normalTheoryNonBindingPercent(m));
  EXPECT_LT(*f.normalTheoryPower, *normalTheoryNonBindingPercent(m));
  // Its replay gives the looks and the bounds as options, and its answers
  // no maximum sample size nor number of interim tests.
  const auto replay = replayAnswers(replaySetOf(m));
  ASSERT_TRUE(std::holds_alternative<Replay>(replay));
  const Replay& r = std::get<Replay>(replay);
  EXPECT_EQ(r.arguments, (std::vector<std::string>{"--seed", m.seed, "--looks", "15,30,50",
                                                   "--futility-p", ".5,.3"}));
  EXPECT_TRUE(r.answers.ends_with("B\n.5\n.02\n.02\n2000\n1\n")) << r.answers;
  // Its summary shows the bounds and both readings of the power.
  const std::string page = summaryPage(m, 1, "RUV.DAT");
  EXPECT_NE(page.find("   futility P\n"), std::string::npos) << page;
  EXPECT_NE(page.find("futility not followed: " + m.nonBindingPower.text + " %"), std::string::npos)
      << page;
  // RUVB's second set, of an automatic run of sizes by 10: 23, 47, 70.
  EXPECT_EQ(texts(got.sets[2].looks), (std::vector<std::string>{"23", "47", "70"}));
  EXPECT_EQ(got.sets[2].steps[1].step, 47);
  EXPECT_EQ(texts(got.sets[2].futilityP), (std::vector<std::string>{".5", ".2"}));
}

// RUVB with looks and futility bounds: the simulated cumulative power at
// every tested step within 3 standard errors of the exact power, which
// drops at each interim test the counts that stop for futility.
TEST(ReadLooks, RuvbWithFutilityAgreesWithItsExactPower) {
  console::testing::TempDir dir;
  const std::string file =
      testing::writeWithSimulators({{"ruvb",
                                     "1\n1\n.2\n.35\nY\n.01\n.025\n40000\n1\n",
                                     {"--looks", "15,45,80", "--futility-p", ".5,.15"}}},
                                   dir.path(), true);
  const RuvContents got = readRuvContents(file);
  ASSERT_EQ(got.sets.size(), 1u);
  const SetRecord& b = got.sets[0];
  const SetFigures f = setFigures(b);
  ASSERT_EQ(f.exactCumulative.size(), 3u);
  const double n = *b.experiments.value;
  for (std::size_t k = 0; k < 3; ++k) {
    const double exact = f.exactCumulative[k];
    const double se = 100 * std::sqrt(exact / 100 * (1 - exact / 100) / n);
    EXPECT_NEAR(*b.steps[k].cumulativePower.value, exact, 3 * se) << b.steps[k].step;
  }
  // The rule followed costs power: the exact power with it lies below
  // normal theory's without it.
  ASSERT_TRUE(f.exactPower && normalTheoryNonBindingPercent(b));
  EXPECT_LT(*f.exactPower, *normalTheoryNonBindingPercent(b));
}

}  // namespace
}  // namespace ruvdat

namespace ruvdat {
namespace {

// Sets with a nominal P for each test (--nominal-p): the P's read from the
// lines of the tests, in order; the sets' figures from the schedule. RUVB's
// set has 5000 per group.
TEST(ReadSchedule, EachTestsPInOrderAndTheFiguresFromThem) {
  console::testing::TempDir dir;
  const std::string obf = "2.537E-06,0.0006285,0.004223,0.01128,0.02067";
  ASSERT_EQ(console::testing::runCommand("ruvm", {"--seed", "3", "--nominal-p", obf},
                                         "1\n1\n2\n1\n1\n1\nA\n100\n4\n2000\n1\n", dir.path())
                .status,
            0);
  ASSERT_EQ(console::testing::runCommand("ruvb", {"--seed", "4", "--nominal-p", ".001,.01,.02"},
                                         "1\n1\n.1\n.13\nY\n5000\n2\n50\n1\n", dir.path())
                .status,
            0);
  const RuvContents c = readRuvContents(dir.file("RUV.DAT"));
  ASSERT_EQ(c.sets.size(), 2u);
  EXPECT_TRUE(c.warnings.empty()) << c.warnings[0];
  const SetRecord& m = c.sets[0];
  EXPECT_EQ(texts(m.schedule),
            (std::vector<std::string>{"2.537E-06", ".0006285", ".004223", ".01128", ".02067"}));
  EXPECT_EQ(m.pInterim, "2.537E-06 .0006285 .004223 .01128");
  EXPECT_EQ(m.pFinal, ".02067");
  ASSERT_EQ(m.steps.size(), 5u);
  EXPECT_EQ(m.steps[0].p, "2.537E-06");
  const SetRecord& b = c.sets[1];
  EXPECT_EQ(b.maxSampleSize, "5000");
  EXPECT_EQ(texts(b.schedule), (std::vector<std::string>{".001", ".01", ".02"}));
  ASSERT_EQ(b.steps.size(), 3u);
  EXPECT_EQ(b.steps[2].step, 5000);

  // Normal theory's level for the O'Brien-Fleming schedule is its 2.5 %.
  const testing::Outcome sets = testing::runRuvdat({"sets"}, dir.path());
  ASSERT_EQ(sets.status, 0) << sets.err;
  const std::size_t row = sets.out.find("\n1,ruvm,");
  ASSERT_NE(row, std::string::npos) << sets.out;
  EXPECT_NE(sets.out.find(",2.5000,", row), std::string::npos) << sets.out;
  EXPECT_NE(sets.out.find(",,.02067,2.537E-06 .0006285 .004223 .01128 .02067,", row),
            std::string::npos)
      << sets.out;
}

// RUVB's automatic sets write only their populations: each set after the
// first keeps the run's schedule, raised by one factor where the run raised
// the P's (code 1), as its report states it.
TEST(ReadSchedule, RuvbAutomaticSetsKeepTheirSchedule) {
  struct Case {
    const char* code;
    const char* increment;
    std::vector<std::string> second;  // the schedule of the second set
  };
  const Case cases[] = {{"1", ".005", {".00125", ".0125", ".025"}},
                        {"2", ".3", {".001", ".01", ".02"}},
                        {"3", "60", {".001", ".01", ".02"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    console::testing::TempDir dir;
    const std::string file = testing::writeWithSimulators(
        {{"ruvb",
          std::string("1\n1\n.1\n.3\nY\n50\n2\n20\n2\n") + c.code + "\n" + c.increment + "\n",
          {"--nominal-p", ".001,.01,.02"}}},
        dir.path(), true);
    const RuvContents got = readRuvContents(file);
    EXPECT_TRUE(got.warnings.empty()) << got.warnings[0];
    ASSERT_GE(got.sets.size(), 3u);
    EXPECT_EQ(texts(got.sets[1].schedule), c.second);
    for (const SetRecord& s : got.sets) {
      ASSERT_EQ(s.schedule.size(), 3u);
      EXPECT_EQ(s.pFinal.text, s.schedule.back().text);
      for (const TestedStep& step : s.steps) {
        EXPECT_TRUE(std::any_of(s.schedule.begin(), s.schedule.end(), [&](const Figure& p) {
          return p.text == step.p.text;
        })) << step.step;
      }
    }
  }
}

}  // namespace
}  // namespace ruvdat
