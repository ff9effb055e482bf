/*
 * Supplies the expected text of a session in pieces, so that a test can join a whole transcript
 * with `+` and compare it exactly, blanks included, with what the program wrote. Fixed screens are
 * constants; a prompt enters a transcript through `ask` together with the answer the test feeds
 * in. Screen text ends its lines with "\n", and `fileLines` turns such text into the form of the
 * data files. Some constants are built from others, and their initializers run in the order of
 * definition, so a constant has to stand below those it uses. `screenOf` produces the actual side
 * of the comparison.
 */
#pragma once

// The screens and answers of RUVB as its tests expect them, and runs of the
// whole program in-process.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_format.h"
#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/temp_dir.h"
#include "console/testing/texts.h"
#include "ruvb/details.h"
#include "ruvb/ruvb.h"
#include "ruvb/screens.h"
#include "simengine/critical_t.h"
#include "simengine/data_files.h"
#include "simengine/simulator_run.h"
#include "simengine/testing/end_screen_lines.h"

namespace ruvb::testing {

using console::testing::Session;

using console::testing::ask;
using console::testing::contains;
using console::testing::count;
using console::testing::lines;

// The renderings of an infinity or not-a-number, or the words for them.
// (Not-a-number renders as " ? ", which a prompt's "? ENTER" is not.)
inline bool hasNoNumber(const std::string& text) {
  // The blank in "inf " keeps ordinary words such as "information" from matching. "E+38" is the
  // magnitude of the largest float, about 3.4E+38. The " ? " patterns need a line end or a second
  // blank behind them, so the prompt "  ? ENTER" does not count.
  return contains(text, "nan") || contains(text, "inf ") || contains(text, "E+38") ||
         contains(text, " ? \n") || contains(text, " ? \r\n") || contains(text, " ?  ");
}

// The text with every "\n" written as "\r\n", as in the data files.
inline std::string fileLines(const std::string& text) {
  std::string out;
  // Each "\n" gains a "\r" whatever stands before it, so the text must still have plain line ends:
  // "a\r\n" would become "a\r\r\n".
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// The number behind each `label` (blanks, then its characters) as " #".
inline std::string maskNumberAfter(std::string text, std::string_view label) {
  // A set of characters, not a grammar: sign, exponent and per cent sign go with the digits, and
  // so does a full stop directly behind the number.
  constexpr std::string_view kNumber = "%0123456789.E+-";
  // The label itself stays in the text, so the search has to resume one character past its start;
  // from `at` it would find the same label forever.
  for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    const std::size_t from = at + label.size();
    std::size_t to = from;
    while (to < text.size() && text[to] == ' ') ++to;
    while (to < text.size() && kNumber.find(text[to]) != std::string_view::npos) ++to;
    // The blanks go too, which makes numbers padded to different widths compare equal. With the
    // label "time:", the text "time:   0.57" has `from` 5 and `to` 12 and becomes "time: #". A
    // label with no number behind it still gets " #".
    text.replace(from, to - from, " #");
  }
  return text;
}

inline const std::string kCodePrompt = "  ? PLEASE ENTER CODE >";
// Has no line break of its own because it also serves as an element of `lines`; used alone, it
// needs "\n" added.
inline const std::string kCodesLine = "  ### Codes: To continue: 1, to exit: 0 (zero/blank).";

inline const std::string kWelcome =
    "\f" +
    lines({" ", "      SIMULATION OF SEQUENTIAL EXPERIMENTS - BINOMINAL DATA",
           "                   PROGRAM 'RUVB' - V.1.0",
           "                              #                            ",
           "  Welcome to a program that I hope you will like.  To profit from",
           "  the program, you must have elementary knowledge about sequential", "  experiments.",
           "  The program will assist you in planning a sequential experiment",
           "  which is tailored to the data expected to emerge.",
           "  Note: The program RUVB simulates binomial experiments only.",
           "  For experiments based on measurement data, use the program 'RUVM'.",
           "                              #",
           "  Please note codelists. Codes 0 (zero/blank) or X often exits program.", kCodesLine});

inline const std::string kIntroduction =
    "\f" +
    lines({" ", "                      INTRODUCTION", "                           #",
           "  The present program is an aid to designing group sequential",
           "  (also termed Repeated Significance Tests - R.S.T.) experiments.",
           "  The program will establish two binomial populations according",
           "  to your specifications. The program will then perform sets of",
           "  simulated experiments. Interim and final t-tests are done according",
           "  to your specifications. In this way, Power and Level of",
           "  Significance may be studied and sample sizes determined. ",
           "  - For practical reasons, instead of the chi square tests ",
           "  conventionally used for binominal data, t-tests are used here.",
           "  The results from these two types of test in the present situation",
           "  are identical.", "  For further information see files DOKRUV1.DOC and DOKRUV2.DOC",
           "  ### Results of the simulations are written on the file RUV.DAT", " ", kCodesLine});

// Stands apart from the populations screen, which appends it as its last two lines.
inline const std::string kWarning =
    lines({"  ### This proportion must NOT be LARGER in Group A than in Group B...",
           "  If 'PA' is set = 'PB', resulting *Power = realised Level of significance!"});

inline const std::string kPopulations =
    "\f" +
    lines({"     *** Program RUVB is ready to simulate enumeration data ***", " ",
           "  Imagine a 2 x 2 table, containing proportions. Like this:", " ",
           "                                Factor",
           "                         ..present  ..absent      Sum",
           "                         __________ __________",
           "                        |          |          |",
           "         Population A   |    PA    |  1 - PA  |  1.00",
           "                        |----------|----------|",
           "         Population B   |    PB    |  1 - PB  |  1.00",
           "                        |__________|_________ |", " ",
           "  ### Now please ENTER proportions with factor PRESENT...:"}) +
    kWarning;

inline const std::string kPAPrompt =
    "  ? ENTER 'PA': Proportion with Factor present, Population A (0.nn) >";
inline const std::string kPBPrompt =
    "  ? ENTER 'PB': Proportion with Factor present, Population B (0.nn) >";
// Unlike the codes line, this one carries its own line break.
inline const std::string kInOrder = "  Are these proportions in order? Yes / No / eXit...\n";
inline const std::string kYNXPrompt = "  ? ENTER CODE - Y/N/X >";

// PA and PB typed, then the Y/N/X answer.
inline std::string proportions(std::string_view PA, std::string_view PB, std::string_view code) {
  // One round with both entries accepted: no line for a refused entry is included, so a test of
  // one has to join the prompts itself.
  return ask(kPAPrompt, PA) + ask(kPBPrompt, PB) + kInOrder + ask(kYNXPrompt, code);
}

inline const std::string& kEndScreen = simengine::testing::kEndScreenLines;
using simengine::testing::kEndFileLine;

// The information screen, its standardized shift lines given whole.
inline std::string information(std::string_view a, std::string_view b, std::string_view shift,
                               std::string_view standardizedA, std::string_view standardizedB) {
  // The figures are inserted as given, directly behind the colon or equals sign, so each argument
  // brings its own surrounding blanks. Nothing is calculated here; the caller must pass values
  // that agree with each other.
  return "\f" +
         lines({" ", "  *** INFORMATION CONCERNING THE ENTERED DISTRIBUTIONS ***", " ",
                "  The distributions are binomial, with observations 0(zero) or 1(one)."}) +
         "  Distribution A, Average and S.Dev.:" + std::string(a) + "\n" +
         "  Distribution B, Average and S.Dev.:" + std::string(b) + "\n" +
         "  Difference betw. means - 'Shift'=" + std::string(shift) + "\n" +
         "  Shift/S.D.(A) - 'Standardized shift, A':" + std::string(standardizedA) + "\n" +
         "  Shift/S.D.(B) - 'Standardized shift, B':" + std::string(standardizedB) + "\n" +
         "                           ***\n";
}

// For PA .2 and PB .4: the deviations are sqrt(.2 * .8) = .4 and sqrt(.4 * .6) = .489898, the
// shift is .2, and the standardized shifts are .2 / .4 = .5 and .2 / .489898 = .4082483.
inline const std::string kInformation02_04 =
    information(" .2  .4 ", " .4  .489898 ", " .2 ", " .5 ", " .4082483 ");

// No form feed in front: these lines continue the current screen.
inline const std::string kDetailsHead =
    lines({" ", "  ### NOW SPECIFY DETAILS REGARDING TESTS and SAMPLE SIZE...", " "});
inline const std::string kMaxLine = "  ### Below: Maximum sample size MUST be <= 10000.- !\n";
inline const std::string kMaxPrompt = "  ? ENTER maximum sample size >";
inline const std::string kInterimLines =
    lines({"  ### Below, enter NUMBER OF INTERIM TESTS...",
           "  If number of interim tests is set = maximum sample size,",
           "  a 'clean' (not group/R.S.T) sequential experiment is simulated!"});
inline const std::string kInterimPrompt = "  ? ENTER number >";
inline const std::string kOneInterimLine = "  ### YOU HAVE SPECIFIED JUST ONE INTERIM TEST.\n";
inline const std::string kOneInterimPrompt = "  ? ENTER sample size for interim test >";
inline const std::string kPLine = "  ### Below: Nominal P must be <= 0.1 - !\n";
inline const std::string kInterimPPrompt = "  ? Nominal P of each INTERIM test(s) >";
inline const std::string kFinalPPrompt = "  ? Nominal P of FINAL test >";
inline const std::string kExperimentsPrompt = "  ? Number of experiments to be simulated in set >";

// Answers that lead to the populations screen.
inline const std::string kToPopulations = "1\n1\n";
// What the screen shows for the answers in `kToPopulations`, one "1" for each code prompt; change
// the two together. It stops before the PA prompt, where `proportions` carries on.
inline const std::string kStartScreens =
    kWelcome + ask(kCodePrompt, "1") + kIntroduction + ask(kCodePrompt, "1") + kPopulations;

inline std::string screenOf(const std::string& answers) {
  // Each call has a session of its own, and only its screen survives the return. A test that also
  // checks files must keep a `Session` itself.
  Session session(answers);
  // A nonzero status fails the test but does not stop it, so the screen is still returned for
  // comparison.
  EXPECT_EQ(session.run(runRuvb), 0);
  return session.screen();
}

// RUVB with --threads 1, whose estimates do not depend on the machine's cores.
inline void runRuvbOnOneThread(console::Console& con) {
  simengine::SimulatorOptions options;
  // Only the thread count is set; the other options keep their defaults.
  options.threads = 1;
  runRuvbWith(con, options);
}

}  // namespace ruvb::testing
