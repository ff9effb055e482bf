#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/platform.h"
#include "ruvdat/ruv_file.h"

namespace ruvdat {

/// What a set's block says about the answers that made it: each figure the
/// number that typing it as the file shows it gives (console::asShown).
struct ReplaySet {
  struct Interval {
    float low = 0;
    float high = 0;
    float proportion = 0;
  };
  Program program = Program::ruvm;
  // RUVM: the distribution, the transformation, the type and the shift.
  std::string note;  ///< The shape note, code page 437, without the block's indent.
  std::vector<Interval> intervals;
  float minimum = 0;
  float maximum = 0;
  bool logarithm = false;
  bool typeB = false;
  float shift = 0;
  // RUVB: the proportions present in the two populations.
  float pa = 0;
  float pb = 0;
  // Both.
  float maxSampleSize = 0;
  float interimTests = 0;
  float pInterim = 0;
  float pFinal = 0;
  float experiments = 0;
  std::string seed;  ///< Its digits.
  /// A nominal P for each test (--nominal-p) as the file shows them, in
  /// order; empty without one.
  std::vector<std::string> schedule;
  /// The steps of its tests where they were chosen (--looks), and the
  /// futility P of each interim test (--futility-p), as the file writes them.
  std::vector<std::string> looks;
  std::vector<std::string> futility;
  /// The first step at which the set made a test; nothing when none.
  std::optional<float> firstTestedStep;
};

/// The replay's view of a set that the reader found.
ReplaySet replaySetOf(const SetRecord& set);

/// The answers that run a set again, one a line, and the program and
/// options that take them.
struct Replay {
  std::string answers;
  std::string program;  ///< "ruvm" or "ruvb".
  /// "--seed" and the set's seed; with a schedule "--nominal-p" and its P's.
  std::vector<std::string> arguments;
};

/// The answers of a dialogue that runs the set again alone, with start code
/// 1: its report is then the set's own, clock lines aside. An RUVM set is
/// answered as the example it is (moved on the number line where its range
/// says so) or as an own scale of its intervals; a type A set with a shift
/// from earlier answers (an automatic run that raised it) first passes
/// through a type B specification and Redo, which leaves that shift. A set
/// with a nominal P for each test is run with --nominal-p and the P's its
/// block shows (for a later set of an automatic run, those of that set), and
/// its answers hold no P. A
/// string is the line that says why the set cannot be typed again: its
/// scale or note cannot be had from answers.
std::variant<Replay, std::string> replayAnswers(const ReplaySet& set);

/// The design file that runs the set again alone, as replayAnswers's
/// answers do: its report is then the set's own, clock lines aside. The
/// program's --design reads it, with the seed and any nominal P's in it
/// (Replay::answers holds its text, Replay::arguments nothing). A string is
/// the line that says why no design gives the set: a scale or note that no
/// answer gives, an example moved on the number line, or a type A set with
/// the shift of an earlier specification (its answers give those).
std::variant<Replay, std::string> replayDesign(const ReplaySet& set);

/// "ruvm --design FILE", the name quoted where a shell would read it.
std::string designCommand(const Replay& replay, const std::string& designFile);

/// The command that runs the answers in `answersFile`, for a shell:
/// "ruvm --seed N < FILE" (or "ruvm --seed N --nominal-p P1,...,PK < FILE"),
/// the name quoted where a shell would read it.
std::string replayCommand(const Replay& replay, const std::string& answersFile);

/// `text` as one word for a shell: as it is where no character of it means
/// anything to a shell, else in single quotes.
std::string shellWord(const std::string& text);

/// Writes `bytes` as the whole of the file the user named `path`, where
/// writableTarget allows (never the file `input` the sets are read from):
/// into a new file beside it, then put in its place in one step. Nothing
/// when done, else the line that says why not; the file at `path` is then
/// as it was.
std::optional<std::string> writeAnswersFile(console::FileSystem& files, const std::string& path,
                                            const std::string& input, const std::string& bytes);

}  // namespace ruvdat
