#include "ruvdat/cli.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <variant>

#include "console/command_line.h"
#include "console/real_files.h"
#include "console/system_clock.h"
#include "console/text_file.h"
#include "ruvdat/design_command.h"
#include "ruvdat/exact_work.h"
#include "ruvdat/find.h"
#include "ruvdat/input_file.h"
#include "ruvdat/picture_file.h"
#include "ruvdat/plot.h"
#include "ruvdat/plotter.h"
#include "ruvdat/replay.h"
#include "ruvdat/ruv_file.h"
#include "ruvdat/set_figures.h"
#include "ruvdat/summary.h"
#include "ruvdat/tables.h"

namespace ruvdat {

const char* const kUsage =
    "Usage: ruvdat sets|steps|plot [--set K] [--out FILE.svg|FILE.png] [FILE]\n"
    "       ruvdat find --level X|--power X [--sets LIST] [--csv] [FILE]\n"
    "       ruvdat summary [--set K] [FILE]\n"
    "       ruvdat replay --set K --answers ANSWERS [FILE]\n"
    "       ruvdat replay --set K --design DESIGN [FILE]\n"
    "       ruvdat design --looks K --level A --boundary KIND";

const char* const kHelpHint = "Try 'ruvdat --help' for more information.\n";

namespace {

constexpr const char* kHelp =
    "Results of RUVM and RUVB from RUV.DAT (FILE, RUV.DAT in the current\n"
    "directory when left out), for R, a spreadsheet or a protocol.\n"
    "\n"
    "  sets            CSV, one row per complete set: its details, the overall\n"
    "                  power with its standard error, and the power (or level)\n"
    "                  that normal theory gives for the same test steps.\n"
    "  steps           CSV, one row per tested step: P, critical t, the power\n"
    "                  at the step and the cumulative power.\n"
    "  plot            a picture: an 80-column chart on the terminal, or with\n"
    "                  --out a file in SVG or PNG (needs gnuplot).\n"
    "  --set K         only set K (counted from 1 in file order); for plot the\n"
    "                  cumulative power of the set step by step. Without it,\n"
    "                  plot shows the overall power of every set: against the\n"
    "                  raised parameter when the sets are one automatic run.\n"
    "  --out FILE      the picture's file (plot); its ending, .svg or .png,\n"
    "                  chooses the kind.\n"
    "  find            from the sets of the last automatic run, or those of\n"
    "                  --sets, the value of the one parameter they differ in\n"
    "                  at which a target is reached, with its 95 % interval,\n"
    "                  from a monotone fit over the whole scan:\n"
    "  --level X       the nominal P that gives an overall level of X per cent\n"
    "                  (a run of type A that raised the nominal P's);\n"
    "  --power X       the smallest maximum sample size or shift (PB in RUVB)\n"
    "                  with an overall power of X per cent (a run that raised\n"
    "                  it);\n"
    "  --sets LIST     the sets to take, as 1-9 or 2,4,7-12, wherever they stand\n"
    "                  in the file: they may differ in one of the nominal P's,\n"
    "                  the shift (PB) and the maximum sample size only;\n"
    "  --csv           the same figures as CSV.\n"
    "  summary         a page of plain text for each set (or set K), lines of at\n"
    "                  most 79 columns, for a protocol: the set's details, its\n"
    "                  looks, the overall power with its interval and normal\n"
    "                  theory's, the expected sample size, the share stopping\n"
    "                  at each look and the commands that run the set again.\n"
    "  replay          writes the answers that run set K again alone (--set K)\n"
    "                  into the file ANSWERS, one a line, and prints the\n"
    "                  command that runs them: ruvm --seed N < ANSWERS.\n"
    "                  With --design DESIGN, a design file instead, run by\n"
    "                  ruvm --design DESIGN.\n"
    "  design          the nominal P of each of K equally spaced one-sided\n"
    "                  tests with overall level A per cent under normal\n"
    "                  theory, as the --nominal-p option of RUVM and RUVB and\n"
    "                  as a table. KIND: pocock, obrien-fleming,\n"
    "                  haybittle-peto, power-family DELTA, spending-obf or\n"
    "                  spending-pocock.\n"
    "  -h, --help      this text.\n"
    "  --version       the program's name and version.\n";

struct Options {
  std::string command;
  std::optional<std::size_t> set;
  std::optional<std::string> out;
  std::optional<FindQuestion> find;  ///< find: --level or --power.
  std::vector<std::size_t> sets;     ///< find: the sets of --sets, from 1.
  bool csv = false;
  std::optional<std::string> answers;  ///< replay: the answers' file.
  std::optional<std::string> design;   ///< replay: the design file.
  std::string file = "RUV.DAT";
  // Tells a named RUV.DAT from the default, so that a second file name is refused even after it.
  bool fileGiven = false;
};

// A whole number from 1 on.
std::optional<std::size_t> setNumber(const std::string& text) {
  // At most nine digits keep the value at or below 999,999,999, which cannot overflow even a
  // 32-bit size_t.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  // "0" and "000" end here; later code subtracts 1 from the number to get an index, which would
  // wrap around from 0.
  if (value == 0) return std::nullopt;
  return value;
}

// Set numbers as 1-9 or 2,4,7-12: whole numbers from 1, ranges rising;
// nothing for any other text.
std::optional<std::vector<std::size_t>> setList(const std::string& text) {
  std::vector<std::size_t> numbers;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(at, end - at);
    const std::size_t dash = part.find('-');
    const auto from = setNumber(part.substr(0, dash));
    const auto to = dash == std::string::npos ? from : setNumber(part.substr(dash + 1));
    if (!from || !to || *to < *from || *to - *from >= 1000000) return std::nullopt;
    for (std::size_t n = *from; n <= *to; ++n) numbers.push_back(n);
    at = end + 1;
  }
  return numbers;
}

// A per cent above 0 and below 100, written as a decimal number.
std::optional<double> percentOf(const std::string& text) {
  bool digits = false;
  bool point = false;
  // Checked by hand because strtod also takes signs, blanks, exponents, hexadecimal and words such
  // as inf, and ignores text after the number.
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  const double value = std::strtod(text.c_str(), nullptr);
  // "2.5" passes; "0.0" and "100" do not, nor does a row of digits so long that strtod returns
  // infinity.
  if (!(value > 0 && value < 100)) return std::nullopt;
  return value;
}

// Capitals in the text count as small letters, so the ending must be given in small letters. A
// text that is nothing but the ending does not match: ".svg" is refused as a picture's name.
bool endsWith(const std::string& text, const char* ending) {
  const std::size_t n = std::strlen(ending);
  if (text.size() <= n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[text.size() - n + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != ending[i]) return false;
  }
  return true;
}

const console::ProgramIdentity kIdentity{"ruvdat", "Results of RUVM and RUVB from RUV.DAT."};

/// What the command line asks for: options to run with, or an exit status
/// (help, version, a refusal) with its text already written.
struct Parsed {
  // Empty means that the run is over and status is final; otherwise the run goes on and status is
  // not looked at.
  std::optional<Options> options;
  int status = 0;
};

Parsed parseOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto usage = [&err]() {
    err << kUsage << "\n" << kHelpHint;
    return Parsed{std::nullopt, 2};
  };
  Options o;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnd && (a == "--help" || a == "-h")) {
      out << kUsage << "\n\n" << kHelp;
      return {std::nullopt, 0};
    }
    if (!optionsEnd && a == "--version") {
      out << console::versionText(kIdentity);
      return {std::nullopt, 0};
    }
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
      continue;
    }
    if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      std::string name = a;
      std::optional<std::string> value;
      if (const auto eq = a.find('='); eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
      }
      if (name == "--csv" && !value) {
        o.csv = true;
        continue;
      }
      if (name != "--set" && name != "--out" && name != "--level" && name != "--power" &&
          name != "--answers" && name != "--design" && name != "--sets") {
        return usage();
      }
      if (!value) {
        if (i + 1 >= args.size()) return usage();
        value = args[++i];
      }
      if (name == "--set") {
        o.set = setNumber(*value);
        if (!o.set) {
          err << "ruvdat: --set takes the number of a set, counted from 1\n";
          return usage();
        }
      } else if (name == "--level" || name == "--power") {
        const auto percent = percentOf(*value);
        if (!percent) {
          err << "ruvdat: " << name << " takes a per cent above 0 and below 100\n";
          return usage();
        }
        if (o.find) return usage();
        o.find = FindQuestion{
            name == "--level" ? FindQuestion::Target::level : FindQuestion::Target::power,
            *percent};
      } else if (name == "--sets") {
        const auto numbers = setList(*value);
        if (!numbers || !o.sets.empty()) {
          err << "ruvdat: --sets takes set numbers counted from 1, as 1-9 or 2,4,7-12\n";
          return usage();
        }
        o.sets = *numbers;
      } else if (name == "--answers") {
        o.answers = *value;
      } else if (name == "--design") {
        o.design = *value;
      } else {
        o.out = *value;
      }
      continue;
    }
    if (o.command.empty()) {
      if (a != "sets" && a != "steps" && a != "plot" && a != "find" && a != "replay" &&
          a != "summary")
        return usage();
      o.command = a;
    } else if (!o.fileGiven) {
      o.file = a;
      o.fileGiven = true;
    } else {
      return usage();
    }
  }
  if (o.command.empty()) return usage();
  // Each command takes its own options only.
  const bool findOptions = o.find || o.csv || !o.sets.empty();
  if (o.command == "sets" && (o.set || o.out || findOptions || o.answers)) return usage();
  if ((o.command == "steps" || o.command == "summary") && (o.out || findOptions || o.answers))
    return usage();
  if (o.command == "plot" && (findOptions || o.answers)) return usage();
  if (o.command == "find" && (!o.find || o.set || o.out || o.answers)) return usage();
  if (o.design && o.command != "replay") return usage();
  if (o.command == "replay" && (!o.set || !o.answers == !o.design || o.out || findOptions))
    return usage();
  if (o.out && !endsWith(*o.out, ".svg") && !endsWith(*o.out, ".png")) {
    err << "ruvdat: the picture's file must end in .svg or .png\n";
    return usage();
  }
  return {o, 0};
}

/// Reads the file set by set: `each` gets every complete set with its
/// number (from 1) as soon as the reader has it, then the reader's warnings
/// are written. False when there is no set to give, or no set that `o`
/// names (the line that says why written).
bool readEachSet(const Options& o, console::FileSystem& files, std::ostream& err,
                 const std::function<void(SetRecord&&, std::size_t)>& each) {
  const std::string shown = shownName(o.file);
  // A first reading decides whether the file is text at all, before any
  // of it is given.
  BinaryTally tally;
  if (auto problem =
          readInputFile(files, o.file, [&tally](std::string_view piece) { tally.add(piece); })) {
    err << "ruvdat: " << *problem << "\n";
    return false;
  }
  if (tally.bytes() == 0) {
    err << "ruvdat: " << shown << " is empty\n";
    return false;
  }
  if (tally.looksBinary()) {
    err << "ruvdat: " << shown << " holds binary data, not the results of RUVM or RUVB\n";
    return false;
  }
  std::size_t count = 0;
  SetReader reader([&](SetRecord&& set) { each(std::move(set), ++count); });
  if (auto problem =
          readInputFile(files, o.file, [&reader](std::string_view piece) { reader.read(piece); })) {
    err << "ruvdat: " << *problem << "\n";
    return false;
  }
  const ReadNotes notes = reader.finish();
  for (const std::string& w : notes.warnings) err << "ruvdat: " << shown << ": " << w << "\n";
  if (notes.sets == 0) {
    err << "ruvdat: " << shown << " holds no complete set of simulations\n";
    return false;
  }
  std::optional<std::size_t> beyond;
  if (o.set && *o.set > notes.sets) beyond = *o.set;
  for (std::size_t n : o.sets) {
    if (!beyond && n > notes.sets) beyond = n;
  }
  if (beyond) {
    err << "ruvdat: " << shown << " holds " << notes.sets << (notes.sets == 1 ? " set" : " sets")
        << "; there is no set " << *beyond << "\n";
    return false;
  }
  return true;
}

/// The line that says a set is too large for its exact power, which its
/// figures then leave out.
void sayWhereTooLarge(const SetRecord& set, std::size_t number, std::ostream& err) {
  if (!exactPowerTooLarge(set)) return;
  err << "ruvdat: set " << number << " (" << set.maxSampleSize.text << " per group, "
      << set.steps.size() << " tested steps) is too large for the exact power: it is left out\n";
}

/// The chart on the terminal, tidied. The exit status.
int chartOnTerminal(const std::string& script, std::ostream& out, std::ostream& err,
                    Plotter& plotter) {
  std::string printed;
  if (auto problem = plotter.run(script, printed)) {
    err << "ruvdat: " << *problem << "\n";
    return 1;
  }
  out << tidyChart(printed);
  return 0;
}

/// The picture into the file --out names, whole or not at all: a file that
/// cannot be written is said in one line before the tool runs, and the
/// picture is written beside it and renamed into place. The exit status.
int pictureFile(const Options& o, const std::function<std::string(const PlotTarget&)>& scriptFor,
                console::FileSystem& files, std::ostream& err, Plotter& plotter) {
  std::string problem;
  const auto target = writableTarget(files, *o.out, o.file, problem);
  if (!target) {
    err << "ruvdat: " << problem << "\n";
    return 1;
  }
  const bool svg = endsWith(*o.out, ".svg");
  const PlotTarget where{svg ? PlotTarget::Kind::svg : PlotTarget::Kind::png, *o.out};
  std::string picture;
  if (auto failed = plotter.run(scriptFor(where), picture)) {
    err << "ruvdat: " << *failed << "\n";
    return 1;
  }
  if (!(svg ? isWholeSvg(picture) : isWholePng(picture))) {
    err << "ruvdat: gnuplot left no whole picture; " << shownName(*o.out) << " is left as it was\n";
    return 1;
  }
  if (const int error = console::replaceWholeFile(files, *target, picture)) {
    err << "ruvdat: cannot write " << shownName(*o.out) << ": " << std::strerror(error) << "\n";
    return 1;
  }
  return 0;
}

/// Read set by set: for --set K that set alone, else each set's point.
int plot(const Options& o, console::FileSystem& files, std::ostream& out, std::ostream& err,
         Plotter& plotter) {
  std::optional<SetRecord> one;
  std::vector<SetPoint> points;
  const bool read = readEachSet(o, files, err, [&](SetRecord&& set, std::size_t number) {
    if (!o.set || *o.set == number) sayWhereTooLarge(set, number, err);
    if (!o.set) {
      points.push_back(setPointOf(set));
    } else if (*o.set == number) {
      one = std::move(set);
    }
  });
  if (!read) return 1;
  if (one && one->steps.empty()) {
    err << "ruvdat: set " << *o.set << " of " << shownName(o.file)
        << " made no test: there is nothing to draw\n";
    return 1;
  }
  const auto scriptFor = [&](const PlotTarget& target) {
    return one ? plotScript(*one, *o.set, target) : plotScript(points, target);
  };
  return o.out ? pictureFile(o, scriptFor, files, err, plotter)
               : chartOnTerminal(scriptFor({}), out, err, plotter);
}

/// A sentence on lines of at most `width` columns, broken at blanks, for
/// an 80-column terminal.
std::string wrappedLines(const std::string& sentence, std::size_t width) {
  std::string out;
  std::string line;
  std::size_t at = 0;
  const std::string text =
      sentence.ends_with('\n') ? sentence.substr(0, sentence.size() - 1) : sentence;
  // The end of the text still counts as a position, so an empty sentence makes one round with an
  // empty word and gives one empty line. After the last word, at is size + 1, which ends the loop.
  while (at <= text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    // With width 79 and a line of 75 characters a word of 3 still fits, 75 + 1 + 3 = 79, and one
    // of 4 starts a new line.
    const std::string word = text.substr(at, end - at);
    // A per cent sign stays with its number.
    if (!line.empty() && word != "%" && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return out + line + "\n";
}

/// The answer of `find` over the sets kept, or the line that says why
/// there is none.
int find(const Options& o, const FindKeeper& keeper, std::ostream& out, std::ostream& err) {
  const auto answer = keeper.answer(*o.find);
  if (const auto* why = std::get_if<std::string>(&answer)) {
    err << "ruvdat: " << *why << "\n";
    return 1;
  }
  const FindAnswer& found = std::get<FindAnswer>(answer);
  out << (o.csv ? found.csv : wrappedLines(found.line, 79) + found.schedule + found.coarse);
  return 0;
}

/// The answers of `replay` into their file, and the command that runs them.
int replay(const Options& o, console::FileSystem& files, std::ostream& out, std::ostream& err) {
  std::optional<SetRecord> set;
  const bool read = readEachSet(o, files, err, [&](SetRecord&& each, std::size_t number) {
    if (number == *o.set) set = std::move(each);
  });
  if (!read) return 1;
  // A design file is written as the answers are: whole or not at all.
  const auto answers =
      o.design ? replayDesign(replaySetOf(*set)) : replayAnswers(replaySetOf(*set));
  if (const auto* why = std::get_if<std::string>(&answers)) {
    err << "ruvdat: set " << *o.set << " cannot be run again from "
        << (o.design ? "a design" : "answers") << ": " << *why << "\n";
    return 1;
  }
  const Replay& r = std::get<Replay>(answers);
  const std::string& target = o.design ? *o.design : *o.answers;
  if (auto problem = writeAnswersFile(files, target, o.file, r.answers)) {
    err << "ruvdat: " << *problem << "\n";
    return 1;
  }
  out << (o.design ? designCommand(r, target) : replayCommand(r, target)) << "\n";
  return 0;
}

/// The exit status once everything is written: a standard output that
/// could not take it all (a full disk, a closed pipe) is a failure.
int finish(int status, std::ostream& out, std::ostream& err) {
  // Cleared so that an error from earlier work is not reported as the reason. When the stream had
  // already failed, flush may set nothing, and the message then leaves the reason out.
  errno = 0;
  out.flush();
  if (out) return status;
  const int error = errno;
  err << "ruvdat: cannot write the standard output"
      << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
  return 1;
}

}  // namespace

namespace {

/// The program, its files and its error output a terminal or not.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        Plotter& plotter, console::FileSystem& files, bool errorsOnTerminal) {
  console::SystemClock clock;
  // design reads no file and has options of its own.
  if (!args.empty() && args[0] == "design")
    return finish(runDesign({args.begin() + 1, args.end()}, out, err), out, err);
  const Parsed parsed = parseOptions(args, out, err);
  if (!parsed.options) return finish(parsed.status, out, err);
  const Options& o = *parsed.options;
  // The tables are written set by set as the file is read, the exact power
  // of their sets within one bound: a set too large gets the column empty,
  // and a line that names it.
  if (o.command == "sets" || o.command == "steps") {
    const bool sets = o.command == "sets";
    bool headed = false;
    ExactWork exact(err, errorsOnTerminal, clock);
    const bool read = readEachSet(o, files, err, [&](SetRecord&& set, std::size_t number) {
      if (o.set && *o.set != number) return;
      if (!headed) out << (sets ? setsCsvHeader() : stepsCsvHeader());
      headed = true;
      out << (sets ? setsCsvRow(set, number, &exact) : stepsCsvRows(set, number, &exact));
    });
    exact.finish();
    return read ? finish(0, out, err) : 1;
  }
  // A page for each set as the file is read, a blank line between two.
  if (o.command == "summary") {
    bool first = true;
    ExactWork exact(err, errorsOnTerminal, clock);
    const std::string named = o.fileGiven ? o.file : std::string();
    const bool read = readEachSet(o, files, err, [&](SetRecord&& set, std::size_t number) {
      if (o.set && *o.set != number) return;
      out << (first ? "" : "\n") << summaryPage(set, number, named, &exact);
      first = false;
    });
    exact.finish();
    return read ? finish(0, out, err) : 1;
  }
  if (o.command == "replay") return finish(replay(o, files, out, err), out, err);
  if (o.command == "plot") return finish(plot(o, files, out, err, plotter), out, err);
  // find reads the file set by set, keeping only the sets its answer may
  // need.
  FindKeeper keeper(o.sets);
  const bool read = readEachSet(o, files, err, [&keeper](SetRecord&& set, std::size_t number) {
    keeper.take(std::move(set), number);
  });
  if (!read) return 1;
  return finish(find(o, keeper, out, err), out, err);
}

}  // namespace

int runRuvdat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              Plotter& plotter) {
  return run(args, out, err, plotter, console::realFiles(), false);
}

int runRuvdat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              Plotter& plotter, console::FileSystem& files) {
  return run(args, out, err, plotter, files, false);
}

int runRuvdat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  GnuplotPlotter gnuplot;
  return run(args, out, err, gnuplot, console::realFiles(), false);
}

int runRuvdat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool errorsOnTerminal) {
  GnuplotPlotter gnuplot;
  return run(args, out, err, gnuplot, console::realFiles(), errorsOnTerminal);
}

}  // namespace ruvdat
