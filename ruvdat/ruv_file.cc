#include "ruvdat/ruv_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "console/number_format.h"

namespace ruvdat {
namespace {

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

/// The text behind a prefix, trimmed.
std::string_view behind(std::string_view text, std::string_view prefix) { return trim(text.substr(prefix.size())); }

/// A number as the suite writes it: sign, digits with at most one point, an
/// exponent; finite.
bool isNumber(std::string_view token) {
  if (token.empty() || token.size() > 40) return false;
  std::size_t i = 0;
  if (token[i] == '-' || token[i] == '+') ++i;
  bool digits = false;
  bool point = false;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    if (i == start) return false;
  }
  if (i != token.size()) return false;
  return std::isfinite(std::strtod(std::string(token).c_str(), nullptr));
}

double valueOf(std::string_view token) { return std::strtod(std::string(token).c_str(), nullptr); }

/// The blank-separated items of a text.
std::vector<std::string_view> tokens(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

/// The numbers of a text, in order; nothing when an item is no number.
/// A lone "-" (the separator of "min - max") is passed over.
std::optional<std::vector<std::string>> numbers(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view t : tokens(text)) {
    if (t == "-") continue;
    if (!isNumber(t)) return std::nullopt;
    out.emplace_back(t);
  }
  return out;
}

/// The one number of a text, or nothing.
std::optional<std::string> oneNumber(std::string_view text) {
  auto n = numbers(text);
  if (!n || n->size() != 1) return std::nullopt;
  return (*n)[0];
}

/// The standard rendering of a stored number, without its blanks.
std::string rendered(float value) { return std::string(trim(console::formatNumber(value))); }

constexpr std::string_view kHeader[] = {"*** RUVM - Specifying a set of simulations at:",
                                        "*** RUVB - Specifying a set of simulations at:"};
constexpr std::string_view kStart[] = {"XXX Start of run (and set):", "XXX Start of a set of simulations:"};
constexpr std::string_view kAutoLine[] = {"XXX Chimp mode: Starting next set of simulations!",
                                          "XXX Auto option: Starting next set of simulations!"};
constexpr std::string_view kProgramDone = "*** PROGRAM DONE, OR STOPPED BY USER ***";
constexpr std::string_view kNoTransformation = "# No transformation of data.";
constexpr std::string_view kLogTransformation = "# Logarithmic transformation of data.";

int indexOf(Program p) { return p == Program::ruvm ? 0 : 1; }

/// A set's report, from its end line to "Normal end of run.".
struct Report {
  std::vector<TestedStep> steps;
  long lastStep = 0;
  std::string overallPower;
  std::string powerStandardError;
  std::string pInterim;
  std::string pFinal;
  std::string type;  // present only in RUVM's control of method
  bool typeLine = false;
  std::string transformation;
  std::string enteredShift;
  std::string observedShift;
  int endSecond = -1;        // the end line's time of day, in seconds
  double minutesUsed = -1;   // as the report gives it
  bool damaged = false;
  std::string damage;
};

struct Pending {
  SetRecord record;
  std::size_t order = 0;  // place of its header among the headers
  bool started = false;
  bool programEndedSince = false;  // an end line of some program followed
  // A report came that could have been this set's or another's: which of
  // them ran to which report the file does not tell.
  bool uncertain = false;
  // The same, with a set of other details (PB, shift, experiments): the
  // figures may be the other set's.
  bool mixed = false;
  bool ownScale = false;  // its block's tabulation has begun
};

struct AutoNote {
  bool active = false;
  int code = 0;
  std::string increment;
  std::optional<SetRecord> previous;
};

class Reader {
 public:
  RuvContents read(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      std::size_t end = bytes.find('\n', at);
      if (end == std::string_view::npos) end = bytes.size();
      std::string_view line = bytes.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      take(trim(line));
      at = end + 1;
    }
    cutReport();
    for (const Pending& p : pending_) {
      if (p.programEndedSince) continue;  // halted before its report: no result to give
      warn("the set " + describe(p.record) + " has no report (cut off, or still running); it is left out");
    }
    std::sort(done_.begin(), done_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    RuvContents out;
    for (auto& [order, record] : done_) out.sets.push_back(std::move(record));
    out.warnings = std::move(warnings_);
    return out;
  }

 private:
  void warn(std::string text) {
    // A damaged file could give a warning per line: a few say enough.
    if (warnings_.size() < 20) warnings_.push_back(std::move(text));
  }

  static std::string describe(const SetRecord& r) {
    std::string text = std::string(r.program == Program::ruvm ? "of RUVM" : "of RUVB");
    if (!r.started.empty()) text += " started at " + r.started;
    return text;
  }

  void take(std::string_view line) {
    for (Program p : {Program::ruvm, Program::ruvb}) {
      if (startsWith(line, kHeader[indexOf(p)])) return header(p, behind(line, kHeader[indexOf(p)]));
    }
    if (startsWith(line, "XXX End of set at:")) {
      cutReport();
      report_.emplace();
      report_->endSecond = secondOfDay(behind(line, "XXX End of set at:"));
      block_.reset();
      return;
    }
    if (report_ && reportLine(line)) return;
    for (Program p : {Program::ruvm, Program::ruvb}) {
      if (startsWith(line, kStart[indexOf(p)])) return start(p, behind(line, kStart[indexOf(p)]));
      if (line == kAutoLine[indexOf(p)]) {
        autoNotes_[indexOf(p)] = AutoNote{true, 0, {}, lastDone_[indexOf(p)]};
        lastAuto_ = indexOf(p);
        return;
      }
    }
    if (startsWith(line, "XXX Code is:")) return autoCode(behind(line, "XXX Code is:"));
    if (line == kProgramDone) {
      for (Pending& p : pending_) p.programEndedSince = true;
      block_.reset();
      return;
    }
    if (block_) blockLine(line);
  }

  void header(Program program, std::string_view) {
    cutReport();
    Pending p;
    p.record.program = program;
    p.order = headers_++;
    AutoNote& note = autoNotes_[indexOf(program)];
    if (note.active) {
      p.record.autoCode = note.code;
      p.record.autoIncrement = note.increment;
      if (note.previous) carryForward(*note.previous, note, p.record);
      note = AutoNote{};
    }
    if (program == Program::ruvb && p.record.distribution.empty()) {
      p.record.distribution = "Binomial, with observations '1' or '0' - 'factor present / absent.";
    }
    pending_.push_back(std::move(p));
    block_ = pending_.size() - 1;
    expectNote_ = false;
  }

  // An automatic set of RUVB writes only its populations: the rest is that of
  // the set before it with the raised parameter raised.
  static void carryForward(const SetRecord& previous, const AutoNote& note, SetRecord& r) {
    r.distribution = previous.distribution;
    r.type = previous.type;
    r.maxSampleSize = previous.maxSampleSize;
    r.interimTests = previous.interimTests;
    r.experiments = previous.experiments;
    r.transformation = previous.transformation;
    r.shift = previous.shift;
    r.intervals = previous.intervals;
    r.minimum = previous.minimum;
    r.maximum = previous.maximum;
    r.hasRange = previous.hasRange;
    // Each set records a seed line of its own, which stands instead; a file
    // without such lines keeps the run's seed for its automatic sets.
    r.seed = previous.seed;
    if (note.code == 3 && isNumber(previous.maxSampleSize) && isNumber(note.increment)) {
      r.maxSampleSize = rendered(static_cast<float>(valueOf(previous.maxSampleSize)) +
                                 static_cast<float>(valueOf(note.increment)));
    }
  }

  void autoCode(std::string_view rest) {
    if (lastAuto_ < 0) return;
    AutoNote& note = autoNotes_[lastAuto_];
    if (!note.active) return;
    const auto split = rest.find("Increment:");
    if (split == std::string_view::npos) return;
    const auto code = oneNumber(rest.substr(0, split));
    const auto increment = oneNumber(rest.substr(split + 10));
    if (code) note.code = static_cast<int>(std::clamp(valueOf(*code), 0.0, 3.0));
    if (increment) note.increment = *increment;
  }

  void start(Program program, std::string_view time) {
    for (std::size_t i = pending_.size(); i-- > 0;) {
      Pending& p = pending_[i];
      if (p.record.program != program || p.started) continue;
      p.started = true;
      p.record.started = std::string(time);
      break;
    }
    block_.reset();
  }

  void blockLine(std::string_view line) {
    SetRecord& r = pending_[*block_].record;
    if (expectNote_) {
      expectNote_ = false;
      r.distribution = std::string(line);
      return;
    }
    if (line == "Distribution:") {
      expectNote_ = true;
    } else if (startsWith(line, "Binomial, with observations")) {
      r.distribution = std::string(line);
    } else if (startsWith(line, "Intv.#")) {
      // The set's own tabulation stands instead of one carried forward.
      Pending& p = pending_[*block_];
      if (!p.ownScale) r.intervals.clear();
      p.ownScale = true;
      interval(line, r);
    } else if (startsWith(line, "Minimum - maximum:")) {
      const auto n = numbers(behind(line, "Minimum - maximum:"));
      if (n && n->size() == 2) {
        r.minimum = valueOf((*n)[0]);
        r.maximum = valueOf((*n)[1]);
        r.hasRange = true;
      }
    } else if (startsWith(line, "Maximum sample (steps) specified:")) {
      if (auto n = oneNumber(behind(line, "Maximum sample (steps) specified:"))) r.maxSampleSize = *n;
    } else if (startsWith(line, "Number of interim tests:")) {
      if (auto n = oneNumber(behind(line, "Number of interim tests:"))) r.interimTests = *n;
    } else if (startsWith(line, "Critical P's (interim and final):")) {
      const auto n = numbers(behind(line, "Critical P's (interim and final):"));
      if (n && n->size() == 2) {
        r.pInterim = (*n)[0];
        r.pFinal = (*n)[1];
      }
    } else if (startsWith(line, "Number of simulations in set specified:") ||
               startsWith(line, "Number of simulations specified in set:")) {
      if (auto n = oneNumber(line.substr(line.find(':') + 1))) r.experiments = *n;
    } else if (startsWith(line, "Type of simulation:")) {
      r.type = std::string(behind(line, "Type of simulation:"));
    } else if (startsWith(line, "Shift specified:")) {
      if (auto n = oneNumber(behind(line, "Shift specified:"))) r.shift = *n;
    } else if (line == kNoTransformation) {
      r.transformation = "none";
    } else if (line == kLogTransformation) {
      r.transformation = "log";
    } else if (startsWith(line, "Population A") || startsWith(line, "Population B")) {
      // "Population A   |    .2    |    .8    |  1.00": the first figure.
      const auto bar = line.find('|');
      if (bar == std::string_view::npos) return;
      const auto next = line.find('|', bar + 1);
      if (auto n = oneNumber(line.substr(bar + 1, next == std::string_view::npos ? next : next - bar - 1))) {
        (line[11] == 'A' ? r.pa : r.pb) = *n;
      }
    } else if (auto seed = seedIn(line)) {
      r.seed = *seed;
    }
  }

  // "Intv.# 1  *Low/High: 1  2                *Proportion: .05"
  static void interval(std::string_view line, SetRecord& r) {
    const auto limits = line.find("*Low/High:");
    const auto proportion = line.find("*Proportion:");
    if (limits == std::string_view::npos || proportion == std::string_view::npos || proportion < limits) return;
    const auto lh = numbers(line.substr(limits + 10, proportion - limits - 10));
    const auto p = oneNumber(line.substr(proportion + 12));
    if (!lh || lh->size() != 2 || !p) return;
    if (r.intervals.size() >= 1000) return;
    r.intervals.push_back({valueOf((*lh)[0]), valueOf((*lh)[1]), valueOf(*p)});
  }

  // A line of a set's block with the word "Seed" and a whole number
  // behind it: the last item of the line that is all digits.
  static std::optional<std::string> seedIn(std::string_view line) {
    const auto word = line.find("Seed");
    if (word == std::string_view::npos) return std::nullopt;
    std::optional<std::string> seed;
    for (std::string_view t : tokens(line.substr(word + 4))) {
      while (!t.empty() && (t.back() == ',' || t.back() == ';')) t.remove_suffix(1);
      while (!t.empty() && (t.front() == ':' || t.front() == '=')) t.remove_prefix(1);
      if (t.empty() || t.size() > 40) continue;
      if (std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) seed = std::string(t);
    }
    return seed;
  }

  // False when the line ends a cut report and must be read anew.
  bool reportLine(std::string_view line) {
    Report& rep = *report_;
    auto damage = [&rep](std::string what) {
      if (!rep.damaged) rep.damage = std::move(what);
      rep.damaged = true;
    };
    if (const auto at = line.find("MINUTES used to run set:"); at != std::string_view::npos) {
      std::string_view rest = trim(line.substr(at + 24));
      if (!rest.empty() && rest.front() == '%') rest.remove_prefix(1);
      if (isNumber(rest)) rep.minutesUsed = valueOf(rest);
    } else if (startsWith(line, "Step:")) {
      stepLine(line, rep, damage);
    } else if (startsWith(line, "*** Overall Power of run (Pct.):")) {
      if (auto n = oneNumber(behind(line, "*** Overall Power of run (Pct.):"))) {
        rep.overallPower = *n;
      } else {
        damage("its overall power is no number");
      }
    } else if (startsWith(line, "St. error of Power:")) {
      if (auto n = oneNumber(behind(line, "St. error of Power:"))) {
        rep.powerStandardError = *n;
      } else {
        damage("its standard error is no number");
      }
    } else if (startsWith(line, "*** Critical P's (interim and final):")) {
      const auto n = numbers(behind(line, "*** Critical P's (interim and final):"));
      if (n && n->size() == 2) {
        rep.pInterim = (*n)[0];
        rep.pFinal = (*n)[1];
      } else {
        damage("its critical P's are no numbers");
      }
    } else if (startsWith(line, "# Type of simulation:")) {
      rep.typeLine = true;
      rep.type = std::string(behind(line, "# Type of simulation:"));
    } else if (line == kNoTransformation) {
      rep.transformation = "none";
    } else if (line == kLogTransformation) {
      rep.transformation = "log";
    } else if (startsWith(line, "# Entered Shift (after transformation):")) {
      if (auto n = oneNumber(behind(line, "# Entered Shift (after transformation):"))) rep.enteredShift = *n;
    } else if (startsWith(line, "# Observed Shift:")) {
      if (auto n = oneNumber(behind(line, "# Observed Shift:"))) rep.observedShift = *n;
    } else if (line == "Normal end of run.") {
      finishReport();
    } else if (line == kProgramDone || startsWith(line, "XXX ")) {
      cutReport();
      return false;
    }
    return true;
  }

  void cutReport() {
    if (!report_) return;
    if (!report_->damaged) report_->damage = "its report is cut off";
    report_->damaged = true;
    finishReport();
  }

  template <class Damage>
  static void stepLine(std::string_view line, Report& rep, Damage&& damage) {
    std::string_view rest = behind(line, "Step:");
    const auto numberEnd = rest.find(' ');
    const std::string_view step = rest.substr(0, numberEnd);
    if (!isNumber(step)) return damage("a step is no number");
    const double k = valueOf(step);
    if (!(k >= 0 && k <= 1e6) || static_cast<double>(static_cast<long>(k)) != k) return damage("a step is not whole");
    if (static_cast<long>(k) != rep.lastStep + 1) return damage("its steps are not in order");
    rep.lastStep = static_cast<long>(k);
    rest = numberEnd == std::string_view::npos ? std::string_view{} : trim(rest.substr(numberEnd));
    if (rest == "### No test!") return;
    const auto p = rest.find("P:");
    const auto t = rest.find("T:");
    const auto power = rest.find("*Power (Pct.):");
    if (p != 0 || t == std::string_view::npos || power == std::string_view::npos || !(p < t && t < power)) {
      return damage("a step line is not complete");
    }
    const auto pValue = oneNumber(rest.substr(2, t - 2));
    const std::string_view tText = trim(rest.substr(t + 2, power - t - 2));
    const auto powers = numbers(rest.substr(power + 14));
    if (!pValue || !powers || powers->size() != 2 || (tText != "none" && !isNumber(tText))) {
      return damage("a step line holds no numbers");
    }
    rep.steps.push_back({std::string(step), *pValue, tText == "none" ? std::string() : std::string(tText),
                         (*powers)[0], (*powers)[1]});
  }

  // Whether a report may be that of a pending set: the same steps, P's,
  // type and transformation, as far as the set's block gives them.
  static bool fits(const Report& rep, const SetRecord& r) {
    if (!r.maxSampleSize.empty()) {
      const double m = valueOf(r.maxSampleSize);
      const long steps = m >= 1 ? static_cast<long>(std::min(m, 1e6)) : 0;
      if (steps != rep.lastStep) return false;
    }
    if (!r.pInterim.empty() && !rep.pInterim.empty() && (r.pInterim != rep.pInterim || r.pFinal != rep.pFinal)) {
      return false;
    }
    if (rep.typeLine && !r.type.empty() && r.type != rep.type) return false;
    if (!rep.transformation.empty() && !r.transformation.empty() && rep.transformation != r.transformation) {
      return false;
    }
    // Without a transformation RUVM's control of method repeats the shift.
    if (!rep.enteredShift.empty() && r.transformation == "none" && !r.shift.empty() &&
        valueOf(rep.enteredShift) != valueOf(r.shift)) {
      return false;
    }
    return true;
  }

  // Whether the set began when the report's end time less its minutes
  // says, to the second either way: a set killed before its report, and
  // then run again with the same details, began earlier.
  static bool timely(const Report& rep, const SetRecord& r) {
    const int start = secondOfDay(r.started);
    if (start < 0 || rep.endSecond < 0 || rep.minutesUsed < 0) return true;
    const int ran = (rep.endSecond - start + 86400) % 86400;
    return std::fabs(ran - rep.minutesUsed * 60) <= 2.5;
  }

  // "hh:mm:ss" at the start of the text as seconds of the day, or -1.
  static int secondOfDay(std::string_view text) {
    text = trim(text);
    if (text.size() < 8 || text[2] != ':' || text[5] != ':') return -1;
    int value = 0;
    for (const int at : {0, 3, 6}) {
      const char a = text[at];
      const char b = text[at + 1];
      if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
      value = value * 60 + (a - '0') * 10 + (b - '0');
    }
    return value;
  }

  // Whether two sets differ in what their reports cannot tell apart.
  static bool otherDetails(const SetRecord& a, const SetRecord& b) {
    return a.distribution != b.distribution || a.shift != b.shift || a.pa != b.pa || a.pb != b.pb ||
           a.experiments != b.experiments || a.maxSampleSize != b.maxSampleSize ||
           a.interimTests != b.interimTests || a.type != b.type ||
           a.transformation != b.transformation || a.intervals.size() != b.intervals.size();
  }

  void finishReport() {
    Report rep = std::move(*report_);
    report_.reset();
    const Program program = rep.typeLine ? Program::ruvm : Program::ruvb;
    if (!rep.damaged && (rep.overallPower.empty() || rep.powerStandardError.empty())) {
      rep.damaged = true;
      rep.damage = "its report lacks the overall power";
    }
    // The newest started set of the program that the report fits; with
    // sets of the same details the newest is the one that is still running.
    std::vector<std::size_t> fitting;
    for (std::size_t i = pending_.size(); i-- > 0;) {
      const Pending& p = pending_[i];
      if (p.record.program == program && p.started && fits(rep, p.record)) fitting.push_back(i);
    }
    // Of several, those whose start the report's times confirm (a halt at
    // the very end of a set delays its end line: then all of them).
    if (fitting.size() > 1) {
      std::vector<std::size_t> confirmed;
      for (const std::size_t i : fitting)
        if (timely(rep, pending_[i].record)) confirmed.push_back(i);
      if (!confirmed.empty()) fitting = std::move(confirmed);
    }
    std::optional<std::size_t> match;
    for (const std::size_t i : fitting) {
      Pending& p = pending_[i];
      if (!match) {
        match = i;
        continue;
      }
      // Two runs side by side with sets of the same details: each report
      // is whole, but the file does not say whose it is. The figures are
      // those of either set; its seed may be the other's.
      // A set whose run may have ended (halted before its report) is no
      // likelier than the newest one.
      if (p.programEndedSince) continue;
      Pending& newest = pending_[*match];
      if (p.record.seed != newest.record.seed) p.uncertain = newest.uncertain = true;
      if (otherDetails(p.record, newest.record)) p.mixed = newest.mixed = true;
    }
    // A damaged report: that of the newest started set of its program.
    // Without its control of method the program is not known either.
    for (std::size_t i = pending_.size(); !match && rep.damaged && i-- > 0;) {
      const Pending& p = pending_[i];
      if (p.started && (p.record.program == program || !rep.typeLine)) match = i;
    }
    if (!match) {
      warn(std::string("a report of ") + (program == Program::ruvm ? "RUVM" : "RUVB") +
           " belongs to no set written before it; it is left out");
      return;
    }
    Pending p = std::move(pending_[*match]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(*match));
    if (rep.damaged) {
      warn("the set " + describe(p.record) + " is damaged (" + rep.damage + "); it is left out");
      return;
    }
    if (p.mixed) {
      warn("the set " + describe(p.record) +
           " ran beside another of other details whose report reads the same; it is left out");
      return;
    }
    if (p.uncertain) {
      warn("the set " + describe(p.record) +
           " ran beside another of the same details; which seed is whose the file does not "
           "tell: its seed is left out");
      p.record.seed.clear();
    }
    SetRecord& r = p.record;
    r.steps = std::move(rep.steps);
    r.overallPower = rep.overallPower;
    r.powerStandardError = rep.powerStandardError;
    r.observedShift = rep.observedShift;
    r.enteredShift = rep.enteredShift;
    if (!rep.pInterim.empty()) {
      r.pInterim = rep.pInterim;
      r.pFinal = rep.pFinal;
    }
    if (r.type.empty()) r.type = rep.type;
    if (r.transformation.empty()) r.transformation = rep.transformation;
    if (r.maxSampleSize.empty()) r.maxSampleSize = std::to_string(rep.lastStep);
    lastDone_[indexOf(r.program)] = r;
    done_.emplace_back(p.order, std::move(r));
  }

  std::vector<Pending> pending_;
  std::vector<std::pair<std::size_t, SetRecord>> done_;
  std::vector<std::string> warnings_;
  std::optional<std::size_t> block_;  // the pending set whose block is being read
  bool expectNote_ = false;
  std::optional<Report> report_;
  std::size_t headers_ = 0;
  AutoNote autoNotes_[2];
  std::optional<SetRecord> lastDone_[2];
  int lastAuto_ = -1;
};

}  // namespace

std::string_view programName(Program program) { return program == Program::ruvm ? "ruvm" : "ruvb"; }

bool looksBinary(std::string_view bytes) {
  std::size_t control = 0;
  for (unsigned char c : bytes) {
    if (c == 0) return true;
    if (c < 32 && c != '\r' && c != '\n' && c != '\t' && c != '\f' && c != 0x1a) ++control;
  }
  return control * 20 > bytes.size();
}

RuvContents readRuvContents(std::string_view bytes) { return Reader().read(bytes); }

}  // namespace ruvdat
