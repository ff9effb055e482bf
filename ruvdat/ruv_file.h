#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ruvdat/ruv_lines.h"

namespace ruvdat {

/// "ruvm" or "ruvb".
std::string_view programName(Program program);

/// A figure of a set, read once: the number it stands for, and its text as
/// the file writes it, which the CSV tables give back unchanged.
struct Figure {
  Figure() = default;
  /// The figure of a text: its value where the text is a finite number.
  Figure(std::string written);  // NOLINT: a figure is made from its text
  Figure(const char* written) : Figure(std::string(written)) {}  // NOLINT

  std::string text;  ///< Empty where the set does not give the figure.
  std::optional<double> value;

  bool empty() const { return text.empty(); }
  /// Whether the file writes the figure as `written`.
  bool operator==(std::string_view written) const { return text == written; }
};

/// One tested step of a set's report.
struct TestedStep {
  int step = 0;  ///< Observations per group at the test, from 1.
  Figure p;
  Figure t;  ///< Empty where the report says "none" (no critical t exists).
  Figure power;
  Figure cumulativePower;
};

/// An interval of an RUVM scale with its proportion of the population.
struct ScaleInterval {
  Figure low;
  Figure high;
  Figure proportion;
};

/// One complete set of simulations from RUV.DAT, each figure read once (its
/// value beside its text); a field the set does not have stays empty.
/// Texts: code page 437 for the shape note.
struct SetRecord {
  Program program = Program::ruvm;
  std::string started;       ///< Time of the start line.
  std::string date;          ///< Its date, year-month-day, where the block gives one.
  std::string type;          ///< RUVM: "A" or "B".
  std::string distribution;  ///< The shape note.
  Figure maxSampleSize;
  Figure interimTests;
  Figure pInterim;  ///< With a schedule: its interim P's, blank between.
  Figure pFinal;
  /// A nominal P for each test, in order (--nominal-p); empty without one.
  std::vector<Figure> schedule;
  /// The steps of the tests where they were chosen (--looks); empty where
  /// they fall at the set's spacing.
  std::vector<Figure> looks;
  /// The looks as the block of the run's first set gave them, from which
  /// automatic sizes scale every later set's.
  std::vector<Figure> looksAsGiven;
  /// The futility P of each interim test (--futility-p); empty without.
  std::vector<Figure> futilityP;
  Figure shift;                ///< RUVM: the shift specified.
  Figure pa;                   ///< RUVB: proportion present in population A.
  Figure pb;                   ///< RUVB: in population B.
  std::string transformation;  ///< RUVM: "none" or "log".
  Figure experiments;
  Figure overallPower;  ///< With futility bounds, with the futility rule followed.
  Figure powerStandardError;
  Figure nonBindingPower;  ///< With futility bounds, the power without the rule.
  Figure observedShift;
  Figure enteredShift;  ///< RUVM: the shift after the transformation.
  std::string seed;     ///< Digits of the seed line, when the set has one.
  Figure mean;          ///< RUVM: the theoretical mean and deviation.
  Figure sd;
  Figure meanA;  ///< RUVB: average and deviation of population A,
  Figure sdA;
  Figure meanB;  ///< and of B,
  Figure sdB;
  Figure meanDifference;  ///< and the difference of the means.
  std::string ended;      ///< Time of the end line.
  Figure minutesUsed;     ///< As the report's template shows them.
  /// The control of method: averages, extremes and deviations of the groups.
  Figure averageA;
  Figure averageB;
  Figure maxA;
  Figure minA;
  Figure maxB;
  Figure minB;
  Figure deviationA;
  Figure deviationB;
  /// RUVM: the tabulated scale and the range the values are drawn from.
  std::vector<ScaleInterval> intervals;
  Figure minimum;  ///< Empty where the block gives no range.
  Figure maximum;
  std::vector<TestedStep> steps;
  /// For each of `steps`: at an interim test with a futility bound the per
  /// cent of the experiments that stopped there for futility, else empty;
  /// empty altogether for a set without futility bounds.
  std::vector<Figure> futilityShares;
  /// Set by the automatic mode after the set before it: the code of the
  /// raised parameter (1 P's, 2 shift or PB, 3 maximum sample size), else 0.
  int autoCode = 0;
  Figure autoIncrement;
};

/// What the reader found: the complete sets in file order, and a line for
/// each set that had to be left out (cut off or damaged); past kWarningCap
/// lines, one last line counts the rest.
struct RuvContents {
  std::vector<SetRecord> sets;
  std::vector<std::string> warnings;
  std::size_t setsLeftOut = 0;  ///< Sets left out, warned of or counted.
};

inline constexpr std::size_t kWarningCap = 20;

/// What the reader says beside the sets it gave.
struct ReadNotes {
  std::vector<std::string> warnings;  ///< As RuvContents::warnings.
  std::size_t setsLeftOut = 0;
  std::size_t sets = 0;  ///< The complete sets given.
};

/// Reads the text of an RUV.DAT file piece by piece, as readRuvContents
/// does, and gives each complete set as soon as the file has said all there
/// is about it: in file order, and holding a bounded amount whatever the
/// file's length (the sets waiting for their reports, and the lines being
/// read).
class SetReader {
 public:
  explicit SetReader(std::function<void(SetRecord&&)> give);
  ~SetReader();
  SetReader(const SetReader&) = delete;
  SetReader& operator=(const SetReader&) = delete;

  /// The next piece of the file's bytes.
  void read(std::string_view piece);
  /// The end of the file: the sets still held are given.
  ReadNotes finish();

 private:
  class Assembler;
  void takeLines(bool atEnd);

  std::unique_ptr<Assembler> assembler_;
  std::string buffer_;  ///< Bytes read and not yet taken, from offset_.
  std::size_t offset_ = 0;
  std::size_t scanned_ = 0;   ///< The line ends are counted up to here,
  std::size_t lineEnds_ = 0;  ///< from offset_.
};

/// Reads the text of an RUV.DAT file as the simulators write it: CR LF or LF
/// line ends, lines that the writers broke where a number did not fit into
/// 80 columns, sets of both programs from any number of runs, automatic runs,
/// sets halted before their report (left out without a warning), and blocks
/// of two programs that wrote to the file at the same time. Never throws.
RuvContents readRuvContents(std::string_view bytes);

/// Whether the bytes look like something other than text (a NUL byte, or
/// many control bytes).
bool looksBinary(std::string_view bytes);

/// The same, decided on a file read piece by piece.
class BinaryTally {
 public:
  void add(std::string_view piece);
  bool looksBinary() const { return nul_ || control_ * 20 > bytes_; }
  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t bytes_ = 0;
  std::size_t control_ = 0;
  bool nul_ = false;
};

/// When the set started: its date and the time of its start line
/// ("2026-12-24 14:25:36"), or the time alone where the file gives no date.
std::string startedText(const SetRecord& set);

}  // namespace ruvdat
