/*
 * Holds a set's summary page to the figures the CSV tables give for the same set, so that a figure
 * written differently in one of the two fails. Small helpers take CSV and page text apart into
 * rows, fields and words for the comparison. The sets come from the shared file the simulators
 * write. The program itself is run as well, to compare its output with summaryPage, and altered
 * copies of a record bring out long lines and their wrapping.
 */
#include "ruvdat/summary.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/session.h"
#include "ruvdat/replay.h"
#include "ruvdat/ruv_file.h"
#include "ruvdat/tables.h"
#include "ruvdat/testing/simulator_files.h"

namespace ruvdat {
namespace {

using testing::runRuvdat;
using testing::sharedDirectory;
using testing::sharedFile;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// The fields of a CSV row, quotes undone.
std::vector<std::string> csvFields(const std::string& row) {
  // One field is open from the start, so a row has at least one, and a comma at the end leaves an
  // empty last field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    // Inside quotes a doubled quote is one character of the text. It must be tested before the
    // single quote that closes the field: "say ""x""" gives say "x".
    if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

/// Each row of a CSV text as its fields by the header's names.
std::vector<std::map<std::string, std::string>> csvRows(const std::string& csv) {
  const std::vector<std::string> lines = linesOf(csv);
  // The first line must exist, as it names the columns. The text is already cut at its line ends,
  // so a quoted field may not hold one here.
  const std::vector<std::string> names = csvFields(lines[0]);
  std::vector<std::map<std::string, std::string>> rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = csvFields(lines[i]);
    std::map<std::string, std::string> row;
    // A field missing from a short row gets no entry, and at() on its name then throws instead of
    // reading as empty.
    for (std::size_t k = 0; k < names.size() && k < fields.size(); ++k) row[names[k]] = fields[k];
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

/// The columns a line takes, one a UTF-8 character.
std::size_t columnsOf(const std::string& line) {
  std::size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: C2 BB is two bytes but
  // one column.
  for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

/// The sets of the shared file whose exact power is quick: all but RUVB's
/// thousands per group.
constexpr std::size_t kQuickSets = 12;

TEST(Summary, FiguresAreThoseOfSetsAndStepsOnLinesOf79Columns) {
  const RuvContents contents = readRuvContents(sharedFile());
  ASSERT_GE(contents.sets.size(), kQuickSets);
  const std::vector<SetRecord> sets(contents.sets.begin(), contents.sets.begin() + kQuickSets);
  const auto rows = csvRows(setsCsv(sets));
  const auto steps = csvRows(stepsCsv(sets, std::nullopt));
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const std::string page = summaryPage(sets[i], i + 1, "");
    const std::vector<std::string> lines = linesOf(page);
    for (const std::string& line : lines) {
      EXPECT_LE(columnsOf(line), kSummaryColumns) << "set " << i + 1 << ": " << line;
      EXPECT_FALSE(line.ends_with(" ")) << "set " << i + 1 << ": " << line;
    }
    const auto& row = rows[i];
    // An expectation, not an assertion, so the test goes on after a missing figure and reports the
    // others too.
    auto holds = [&](const std::string& text) {
      EXPECT_NE(page.find(text), std::string::npos) << "set " << i + 1 << " lacks " << text << "\n"
                                                    << page;
    };
    holds("Seed:           " + row.at("seed") + "\n");
    holds("Experiments:    " + row.at("experiments") + "\n");
    holds("  " + row.at("overall_power") + " %, standard error " + row.at("power_se") + "\n");
    holds("normal theory " + row.at("normal_theory_power") + " %\n");
    holds("Expected size:  " + row.at("expected_sample_size") +
          " observations per group, standard error " + row.at("expected_sample_size_se") + "\n");
    holds("normal theory " + row.at("normal_theory_expected_sample_size") + "\n");
    if (!row.at("exact_power").empty()) holds("exact " + row.at("exact_power") + " % ");
    // The text ends before a plural s, so it matches one interim test as well as several.
    holds("at most " + row.at("max_sample_size") + " observations per group, " +
          row.at("interim_tests") + " interim test");
    if (row.at("program") == "ruvm") holds(row.at("distribution") + "\n");

    // Each tested step: its look in the table of the looks and in that of
    // the results, with the figures of steps.
    std::size_t look = 0;
    // This heading divides the page: rows of the looks stand before it, rows of the results after
    // it. If it is missing, no line counts as a result and resultFound stays false.
    const std::size_t results = page.find("Per cent of the experiments at each look:");
    for (const auto& step : steps) {
      if (step.at("set") != std::to_string(i + 1)) continue;
      ++look;
      const std::string number = std::to_string(look);
      // A step without a t must show a word in its place, as wordsOf could never return an empty
      // one.
      const std::vector<std::string> inLooks = {number, step.at("step"), step.at("p"),
                                                step.at("t").empty() ? "none" : step.at("t")};
      std::vector<std::string> inResults = {number, step.at("step"), step.at("power"),
                                            step.at("cumulative_power"), step.at("stopping_share")};
      bool lookFound = false;
      bool resultFound = false;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::vector<std::string> words = wordsOf(lines[k]);
        // A line is placed by its text, not its index: it belongs to the results if the same text
        // is found from the heading on.
        const bool after = page.find(lines[k] + "\n", results) != std::string::npos;
        if (!after && words == inLooks) lookFound = true;
        // Only the first five words are compared, since an exact cumulative power may follow them;
        // where the table has one, it must be the last word.
        if (after && words.size() >= 5 &&
            std::vector<std::string>(words.begin(), words.begin() + 5) == inResults) {
          resultFound = true;
          if (!step.at("exact_cumulative_power").empty()) {
            EXPECT_EQ(words.back(), step.at("exact_cumulative_power")) << lines[k];
          }
        }
      }
      EXPECT_TRUE(lookFound) << "set " << i + 1 << " look " << look << "\n" << page;
      EXPECT_TRUE(resultFound) << "set " << i + 1 << " look " << look << "\n" << page;
    }
    // Without this count, steps missing from the CSV would go unnoticed, as the loop would merely
    // check fewer rows.
    EXPECT_EQ(look, sets[i].steps.size());
  }
  // A count the file writes with an exponent is given in digits, as in sets.
  SetRecord many = sets[0];
  many.experiments = "1E+07";
  EXPECT_NE(summaryPage(many, 1, "").find("Experiments:    10000000\n"), std::string::npos);
  EXPECT_EQ(csvRows(setsCsv({many}))[0].at("experiments"), "10000000");
}

TEST(Summary, TheCommandsThatRunTheSetAgainAreReplays) {
  const auto page = runRuvdat({"summary", "--set", "9"}, sharedDirectory());
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_TRUE(page.out.starts_with("Set 9 of RUV.DAT\n================\nProgram:        RUVM, "))
      << page.out;
  // The same page as the set's own, and the command replay prints.
  const RuvContents contents = readRuvContents(sharedFile());
  // Sets are numbered from 1, so set 9 is at index 8.
  EXPECT_EQ(page.out, summaryPage(contents.sets[8], 9, ""));
  const auto replay = runRuvdat({"replay", "--set", "9", "--answers", "set9.ans"},
                                console::testing::TempDir().path());
  EXPECT_TRUE(
      page.out.ends_with("To run the set again, write its answers and run them:\n"
                         "  ruvdat replay --set 9 --answers set9.ans\n"
                         "  " +
                         std::get<Replay>(replayAnswers(replaySetOf(contents.sets[8]))).program +
                         " --seed " + contents.sets[8].seed + " < set9.ans\n"))
      << page.out;

  // The two refusals differ in status: 1 for a number no set has, 2 for --csv given to summary.
  const auto refused = runRuvdat({"summary", "--set", "99"}, sharedDirectory());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "ruvdat: RUV.DAT holds " + std::to_string(contents.sets.size()) +
                             " sets; there is no set 99\n");
  EXPECT_EQ(runRuvdat({"summary", "--csv"}, sharedDirectory()).status, 2);
}

TEST(Summary, LongTextsAndLongCommandsStayWithin79Columns) {
  // A note of 70 characters; a file name that needs quotes and a schedule
  // of 40 P's whose replay command runs over several lines.
  SetRecord s = readRuvContents(sharedFile()).sets[9];
  // The note is changed in a copy, so the command test below keeps the set's own distribution.
  SetRecord noted = s;
  noted.distribution = std::string(40, 'x') + ", " + std::string(28, 'y');
  const std::string notePage = summaryPage(noted, 10, "");
  for (const std::string& line : linesOf(notePage)) {
    EXPECT_LE(columnsOf(line), kSummaryColumns) << line;
  }
  // The label takes 16 columns and the note 70, 86 in all, so the note must break at its blank and
  // go on under its own start.
  EXPECT_NE(notePage.find("Distribution:   " + std::string(40, 'x') + ",\n                " +
                          std::string(28, 'y') + "\n"),
            std::string::npos)
      << notePage;
  s.schedule.clear();
  std::string ps;
  // Each P has 12 characters, the first being 1.234561E-03. With 39 commas the list is 519
  // characters without a blank, so it can only be broken inside a word.
  for (int k = 1; k <= 40; ++k) {
    const std::string p = "1.23456" + std::to_string(k % 10) + "E-03";
    s.schedule.push_back(p);
    ps += (ps.empty() ? "" : ",") + p;
  }
  // The record must agree with itself: 40 P's are 39 interim tests and a final one, whose P is the
  // last of the schedule.
  s.pFinal = s.schedule.back();
  s.interimTests = "39";
  const std::string page = summaryPage(s, 10, "results of today.DAT");
  for (const std::string& line : linesOf(page)) EXPECT_LE(columnsOf(line), kSummaryColumns) << line;
  // The shell joins the command's lines back into the command.
  const std::size_t from = page.find("  ruvdat replay --set 10 ");
  ASSERT_NE(from, std::string::npos) << page;
  std::string commands = page.substr(from);
  // A break between words is a backslash, a line end and four blanks, and becomes one blank. It
  // must be undone before the bare breaks inside words, or its indentation would stay in the
  // command.
  for (std::size_t at; (at = commands.find(" \\\n    ")) != std::string::npos;)
    commands.replace(at, 7, " ");
  for (std::size_t at; (at = commands.find("\\\n")) != std::string::npos;) commands.erase(at, 2);
  const auto replay = replayAnswers(replaySetOf(s));
  ASSERT_TRUE(std::holds_alternative<Replay>(replay)) << std::get<std::string>(replay);
  EXPECT_EQ(commands, "  ruvdat replay --set 10 --answers set10.ans 'results of today.DAT'\n  " +
                          replayCommand(std::get<Replay>(replay), "set10.ans") + "\n");
  // The equality above would also hold if replayCommand itself lost a P; this shows that the whole
  // list is there.
  EXPECT_NE(commands.find(ps), std::string::npos);
}

}  // namespace
}  // namespace ruvdat
