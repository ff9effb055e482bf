#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ruvdat/ruv_lines.h"

namespace ruvdat {

/// "ruvm" or "ruvb".
std::string_view programName(Program program);

/// One tested step of a set's report, its figures as the file writes them.
struct TestedStep {
  std::string step;
  std::string p;
  std::string t;  ///< Empty where the report says "none" (no critical t exists).
  std::string power;
  std::string cumulativePower;
};

/// An interval of an RUVM scale with its proportion of the population.
struct ScaleInterval {
  double low = 0;
  double high = 0;
  double proportion = 0;
  /// The same figures as the file writes them.
  std::string lowText;
  std::string highText;
  std::string proportionText;
};

/// One complete set of simulations from RUV.DAT. Texts hold the figures as
/// the file writes them (code page 437 for the shape note); a field the set
/// does not have stays empty.
struct SetRecord {
  Program program = Program::ruvm;
  std::string started;       ///< Time of the start line.
  std::string date;          ///< Its date, year-month-day, where the block gives one.
  std::string type;          ///< RUVM: "A" or "B".
  std::string distribution;  ///< The shape note.
  std::string maxSampleSize;
  std::string interimTests;
  std::string pInterim;  ///< With a schedule: its interim P's, blank between.
  std::string pFinal;
  /// A nominal P for each test, in order (--nominal-p); empty without one.
  std::vector<std::string> schedule;
  std::string shift;           ///< RUVM: the shift specified.
  std::string pa;              ///< RUVB: proportion present in population A.
  std::string pb;              ///< RUVB: in population B.
  std::string transformation;  ///< RUVM: "none" or "log".
  std::string experiments;
  std::string overallPower;
  std::string powerStandardError;
  std::string observedShift;
  std::string enteredShift;  ///< RUVM: the shift after the transformation.
  std::string seed;          ///< Digits of the seed line, when the set has one.
  std::string mean;          ///< RUVM: the theoretical mean and deviation.
  std::string sd;
  std::string meanA;  ///< RUVB: average and deviation of population A,
  std::string sdA;
  std::string meanB;  ///< and of B,
  std::string sdB;
  std::string meanDifference;  ///< and the difference of the means.
  std::string ended;           ///< Time of the end line.
  std::string minutesUsed;     ///< As the report's template shows them.
  /// The control of method: averages, extremes and deviations of the groups.
  std::string averageA;
  std::string averageB;
  std::string maxA;
  std::string minA;
  std::string maxB;
  std::string minB;
  std::string deviationA;
  std::string deviationB;
  /// RUVM: the tabulated scale and the range the values are drawn from.
  std::vector<ScaleInterval> intervals;
  double minimum = 0;
  double maximum = 0;
  bool hasRange = false;
  std::string minimumText;  ///< The range as the file writes it.
  std::string maximumText;
  std::vector<TestedStep> steps;
  /// Set by the automatic mode after the set before it: the code of the
  /// raised parameter (1 P's, 2 shift or PB, 3 maximum sample size), else 0.
  int autoCode = 0;
  std::string autoIncrement;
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

/// Reads the text of an RUV.DAT file as the simulators write it: CR LF or LF
/// line ends, lines that the writers broke where a number did not fit into
/// 80 columns, sets of both programs from any number of runs, automatic runs,
/// sets halted before their report (left out without a warning), and blocks
/// of two programs that wrote to the file at the same time. Never throws.
RuvContents readRuvContents(std::string_view bytes);

/// Whether the bytes look like something other than text (a NUL byte, or
/// many control bytes).
bool looksBinary(std::string_view bytes);

/// When the set started: its date and the time of its start line
/// ("2026-12-24 14:25:36"), or the time alone where the file gives no date.
std::string startedText(const SetRecord& set);

}  // namespace ruvdat
