#include "ruvdat/cli.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "ruvdat/design_command.h"
#include "ruvdat/plot.h"
#include "ruvdat/ruv_file.h"
#include "ruvdat/set_figures.h"
#include "ruvdat/tables.h"

#ifndef RUVDAT_VERSION
#define RUVDAT_VERSION "1.0"
#endif

namespace ruvdat {

const char* const kUsage =
    "usage: ruvdat sets|steps|plot [--set K] [--out FILE.svg|FILE.png] [FILE]\n"
    "       ruvdat design --looks K --level A --boundary KIND";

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
    "  design          the nominal P of each of K equally spaced one-sided\n"
    "                  tests with overall level A per cent under normal\n"
    "                  theory, as the --nominal-p option of RUVM and RUVB and\n"
    "                  as a table. KIND: pocock, obrien-fleming,\n"
    "                  haybittle-peto, power-family DELTA, spending-obf or\n"
    "                  spending-pocock.\n"
    "  --set K         only set K (counted from 1 in file order); for plot the\n"
    "                  cumulative power of the set step by step. Without it,\n"
    "                  plot shows the overall power of every set: against the\n"
    "                  raised parameter when the sets are one automatic run.\n"
    "  --out FILE      the picture's file (plot); its ending, .svg or .png,\n"
    "                  chooses the kind.\n"
    "  --help          this text.\n"
    "  --version       the program's version.\n";

struct Options {
  std::string command;
  std::optional<std::size_t> set;
  std::optional<std::string> out;
  std::string file = "RUV.DAT";
  bool fileGiven = false;
};

// A whole number from 1 on.
std::optional<std::size_t> setNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  if (value == 0) return std::nullopt;
  return value;
}

bool endsWith(const std::string& text, const char* ending) {
  const std::size_t n = std::strlen(ending);
  if (text.size() <= n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[text.size() - n + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != ending[i]) return false;
  }
  return true;
}

// The whole file, or the line that says why it cannot be had.
std::optional<std::string> load(const std::string& path, std::string& contents) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return "cannot read " + path + ": it is a directory";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path + ": " + std::strerror(errno);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad() || (!text && in.peek() != std::ifstream::traits_type::eof())) {
    return "cannot read " + path + ": " + std::strerror(errno);
  }
  contents = text.str();
  return std::nullopt;
}

}  // namespace

int runRuvdat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // design reads no file and has options of its own.
  if (!args.empty() && args[0] == "design") return runDesign({args.begin() + 1, args.end()}, out, err);
  auto usage = [&err]() {
    err << kUsage << "\n";
    return 2;
  };
  Options o;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnd && (a == "--help" || a == "-h")) {
      out << kUsage << "\n\n" << kHelp;
      return 0;
    }
    if (!optionsEnd && a == "--version") {
      out << "ruvdat " << RUVDAT_VERSION << "\n";
      return 0;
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
      if (name != "--set" && name != "--out") return usage();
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
      } else {
        o.out = *value;
      }
      continue;
    }
    if (o.command.empty()) {
      if (a != "sets" && a != "steps" && a != "plot") return usage();
      o.command = a;
    } else if (!o.fileGiven) {
      o.file = a;
      o.fileGiven = true;
    } else {
      return usage();
    }
  }
  if (o.command.empty()) return usage();
  if (o.command == "sets" && (o.set || o.out)) return usage();
  if (o.command == "steps" && o.out) return usage();
  PlotTarget target;
  if (o.out) {
    if (endsWith(*o.out, ".svg")) {
      target = {PlotTarget::Kind::svg, *o.out};
    } else if (endsWith(*o.out, ".png")) {
      target = {PlotTarget::Kind::png, *o.out};
    } else {
      err << "ruvdat: the picture's file must end in .svg or .png\n";
      return usage();
    }
  }

  std::string bytes;
  if (auto problem = load(o.file, bytes)) {
    err << "ruvdat: " << *problem << "\n";
    return 1;
  }
  if (bytes.empty()) {
    err << "ruvdat: " << o.file << " is empty\n";
    return 1;
  }
  if (looksBinary(bytes)) {
    err << "ruvdat: " << o.file << " holds binary data, not the results of RUVM or RUVB\n";
    return 1;
  }
  RuvContents contents = readRuvContents(bytes);
  for (const std::string& w : contents.warnings) err << "ruvdat: " << o.file << ": " << w << "\n";
  if (contents.sets.empty()) {
    err << "ruvdat: " << o.file << " holds no complete set of simulations\n";
    return 1;
  }
  if (o.set && *o.set > contents.sets.size()) {
    err << "ruvdat: " << o.file << " holds " << contents.sets.size()
        << (contents.sets.size() == 1 ? " set" : " sets") << "; there is no set " << *o.set << "\n";
    return 1;
  }
  // A set too large for its exact power gets the column empty, and a line
  // that says why.
  for (std::size_t i = 0; i < contents.sets.size(); ++i) {
    if (o.set && *o.set != i + 1) continue;
    if (exactPowerTooLarge(contents.sets[i])) {
      err << "ruvdat: set " << i + 1 << " (" << contents.sets[i].maxSampleSize << " per group, "
          << contents.sets[i].steps.size() << " tested steps) is too large for the exact power: it is left out\n";
    }
  }
  if (o.command == "sets") {
    out << setsCsv(contents.sets);
    return out ? 0 : 1;
  }
  if (o.command == "steps") {
    out << stepsCsv(contents.sets, o.set);
    return out ? 0 : 1;
  }
  if (o.set && contents.sets[*o.set - 1].steps.empty()) {
    err << "ruvdat: set " << *o.set << " of " << o.file << " made no test: there is nothing to draw\n";
    return 1;
  }
  // A file that cannot be written is said in one line here rather than by
  // the plotting tool; an old file is left as it was until the tool draws.
  std::error_code error;
  const bool existed = o.out && std::filesystem::exists(*o.out, error);
  if (o.out) {
    std::ofstream probe(*o.out, std::ios::binary | std::ios::app);
    if (!probe) {
      err << "ruvdat: cannot write " << *o.out << ": " << std::strerror(errno) << "\n";
      return 1;
    }
  }
  std::string chart;
  if (auto problem = runPlotter(plotScript(contents.sets, o.set, target), chart)) {
    if (o.out && !existed) std::filesystem::remove(*o.out, error);
    err << "ruvdat: " << *problem << "\n";
    return 1;
  }
  out << chart;
  return out ? 0 : 1;
}

}  // namespace ruvdat
