#include "ruvdat/ruv_file.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "console/number_format.h"
#include "ruvb/ruv_dat_lines.h"
#include "simengine/ruv_dat_lines.h"

namespace ruvdat {
namespace {

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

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

/// The standard rendering of a stored number, without its blanks.
std::string rendered(float value) { return std::string(trim(console::formatNumber(value))); }

int indexOf(Program p) { return p == Program::ruvm ? 0 : 1; }

/// A set's report, from its end line to "Normal end of run.".
struct Report {
  std::vector<TestedStep> steps;
  long lastStep = 0;
  std::string overallPower;
  std::string nonBindingPower;
  std::vector<Figure> futilityShares;  // by tested step, up to the last with one
  std::string powerStandardError;
  std::string pInterim;
  std::string pFinal;
  // A nominal P for each test, where the report lists them (--nominal-p).
  bool scheduled = false;
  std::vector<std::string> schedule;
  std::string type;  // present only in RUVM's control of method
  bool typeLine = false;
  std::string transformation;
  std::string enteredShift;
  std::string observedShift;
  std::string ended;
  std::string minutesText;
  std::string averageA;
  std::string averageB;
  std::string maxA;
  std::string minA;
  std::string maxB;
  std::string minB;
  std::string deviationA;
  std::string deviationB;
  int endSecond = -1;       // the end line's time of day, in seconds
  double minutesUsed = -1;  // as the report gives it
  bool damaged = false;
  std::string damage;

  void damageBy(std::string what) {
    if (!damaged) damage = std::move(what);
    damaged = true;
  }
};

struct Pending {
  SetRecord record;
  std::size_t order = 0;  // place of its header among the headers
  bool started = false;
  bool programEndedSince = false;  // an end line of some program followed
  // Its P's were raised from the set before it by the automatic mode: the
  // report states them, the block does not.
  bool raisedPs = false;
  bool ownScale = false;  // its block's tabulation has begun
  // What the lines of tests below a heading of the block list.
  enum class Listing { ps, steps, futility } listing = Listing::ps;
  int specifiedSecond = -1;  // the time of day of its specification
  std::string blockDate;     // the date its block gives
};

struct AutoNote {
  bool active = false;
  int code = 0;
  std::string increment;
  std::optional<SetRecord> previous;
};

// "hh:mm:ss" at the start of the text as seconds of the day, or -1.
int secondOfDay(std::string_view text) {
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

// Whether the text is a date as the block writes it, year-month-day.
bool isDate(std::string_view text) {
  if (text.size() != simengine::ruv_dat::kDateLength || text[4] != '-' || text[7] != '-')
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  }
  const std::chrono::year_month_day day{
      std::chrono::year{std::stoi(std::string(text.substr(0, 4)))},
      std::chrono::month{static_cast<unsigned>(std::stoi(std::string(text.substr(5, 2))))},
      std::chrono::day{static_cast<unsigned>(std::stoi(std::string(text.substr(8, 2))))}};
  return day.ok();
}

// The date of a set's start: that of its block, written with the
// specification, or the day after where the start's time of day is earlier
// (the start question waited past midnight).
std::string startDate(const std::string& blockDate, int specifiedSecond, int startSecond) {
  if (blockDate.empty() || specifiedSecond < 0 || startSecond < 0 ||
      startSecond >= specifiedSecond) {
    return blockDate;
  }
  const std::chrono::year_month_day day{
      std::chrono::year{std::stoi(blockDate.substr(0, 4))},
      std::chrono::month{static_cast<unsigned>(std::stoi(blockDate.substr(5, 2)))},
      std::chrono::day{static_cast<unsigned>(std::stoi(blockDate.substr(8, 2)))}};
  const std::chrono::year_month_day next{std::chrono::sys_days{day} + std::chrono::days{1}};
  auto digits = [](unsigned value, int width) {
    std::string text = std::to_string(value);
    return std::string(static_cast<std::size_t>(width) - std::min<std::size_t>(text.size(), width),
                       '0') +
           text;
  };
  return digits(static_cast<unsigned>(static_cast<int>(next.year())), 4) + "-" +
         digits(static_cast<unsigned>(next.month()), 2) + "-" +
         digits(static_cast<unsigned>(next.day()), 2);
}

// The P's of a line of the tests, "1: .0000052   Test 2: .0006941 ": each
// test's P after its colon, as the file writes it.
void addScheduleTests(std::string_view rest, std::vector<std::string>& schedule) {
  for (std::size_t colon = rest.find(':'); colon != std::string_view::npos;
       colon = rest.find(':')) {
    rest.remove_prefix(colon + 1);
    const std::size_t next = rest.find(simengine::ruv_dat::kScheduleTestText);
    schedule.emplace_back(trim(rest.substr(0, next)));
    if (next == std::string_view::npos) break;
    rest.remove_prefix(next);
  }
}

// Whether the report's P's are those of the set's block, as the file states
// them: the two P's, or a P for each test in order. A block that states none
// (an automatic set of RUVB raised them) fits any.
bool samePs(const Report& rep, const SetRecord& r, bool raisedPs) {
  const bool blockStates = !raisedPs && (!r.schedule.empty() || !r.pFinal.empty());
  if (!blockStates || (!rep.scheduled && rep.pInterim.empty())) return true;
  if (rep.scheduled != !r.schedule.empty()) return false;
  if (!rep.scheduled) return r.pInterim.text == rep.pInterim && r.pFinal.text == rep.pFinal;
  if (rep.schedule.size() != r.schedule.size()) return false;
  for (std::size_t k = 0; k < rep.schedule.size(); ++k) {
    if (rep.schedule[k] != r.schedule[k].text) return false;
  }
  return true;
}

// Whether a report may be that of a pending set: the same steps, P's,
// type and transformation, as far as the set's block gives them.
bool fits(const Report& rep, const SetRecord& r, bool raisedPs) {
  if (!r.maxSampleSize.empty()) {
    const double m = r.maxSampleSize.value.value_or(0);
    const long steps = m >= 1 ? static_cast<long>(std::min(m, 1e6)) : 0;
    if (steps != rep.lastStep) return false;
  }
  if (!samePs(rep, r, raisedPs)) return false;
  if (rep.typeLine && !r.type.empty() && r.type != rep.type) return false;
  if (!rep.transformation.empty() && !r.transformation.empty() &&
      rep.transformation != r.transformation) {
    return false;
  }
  // Without a transformation RUVM's control of method repeats the shift.
  if (!rep.enteredShift.empty() && r.transformation == "none" && !r.shift.empty() &&
      valueOf(rep.enteredShift) != r.shift.value) {
    return false;
  }
  return true;
}

// Whether the set began when the report's end time less its minutes
// says, to the second either way: a set killed before its report, and
// then run again with the same details, began earlier.
bool timely(const Report& rep, const SetRecord& r) {
  const int start = secondOfDay(r.started);
  if (start < 0 || rep.endSecond < 0 || rep.minutesUsed < 0) return true;
  const int ran = (rep.endSecond - start + 86400) % 86400;
  return std::fabs(ran - rep.minutesUsed * 60) <= 2.5;
}

// Whether two sets differ in what their reports cannot tell apart.
bool otherDetails(const SetRecord& a, const SetRecord& b) {
  return a.distribution != b.distribution || a.shift.text != b.shift.text ||
         a.pa.text != b.pa.text || a.pb.text != b.pb.text ||
         a.experiments.text != b.experiments.text || a.maxSampleSize.text != b.maxSampleSize.text ||
         a.interimTests.text != b.interimTests.text || a.type != b.type ||
         a.transformation != b.transformation || a.intervals.size() != b.intervals.size();
}

// A step line's figures added to the report, or the damage it shows.
void addStep(const LogicalLine& line, Report& rep) {
  if (line.broken) return rep.damageBy("a step line holds no numbers");
  const std::string& step = line.numbers[0];
  const double k = valueOf(step);
  if (!(k >= 0 && k <= 1e6) || static_cast<double>(static_cast<long>(k)) != k) {
    return rep.damageBy("a step is not whole");
  }
  if (static_cast<long>(k) != rep.lastStep + 1) return rep.damageBy("its steps are not in order");
  rep.lastStep = static_cast<long>(k);
  if (line.id == LineId::stepNoTest) return;
  const bool withT = line.id == LineId::step;
  const std::vector<std::string>& n = line.numbers;
  rep.steps.push_back({static_cast<int>(k), n[1], withT ? n[2] : std::string(), n[withT ? 3 : 2],
                       n[withT ? 4 : 3]});
}

// An automatic set of RUVB writes only its populations: the rest is that of
// the set before it with the raised parameter raised.
void carryForward(const SetRecord& previous, const AutoNote& note, Pending& p) {
  SetRecord& r = p.record;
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
  r.mean = previous.mean;
  r.sd = previous.sd;
  r.meanA = previous.meanA;
  r.sdA = previous.sdA;
  // Each set records a seed line of its own, which stands instead; a file
  // without such lines keeps the run's seed for its automatic sets.
  r.seed = previous.seed;
  // The P's, a P for each test among them; code 1 raises them (a schedule
  // by one factor, so that its final P grows by the increment): the
  // report then states them as the set ran.
  r.pInterim = previous.pInterim;
  r.pFinal = previous.pFinal;
  r.schedule = previous.schedule;
  r.futilityP = previous.futilityP;
  r.looks = previous.looks;
  r.looksAsGiven = previous.looksAsGiven;
  if (note.code == 3 && !r.looks.empty() && r.looks.size() == r.looksAsGiven.size() &&
      isNumber(note.increment) && previous.looks.back().value && r.looksAsGiven.back().value) {
    // The last look goes up by the increment, the others in proportion to
    // the looks as given, halves up, as the simulators raise them.
    const double given = *r.looksAsGiven.back().value;
    const double to = *previous.looks.back().value + valueOf(note.increment);
    double lowest = 2;
    for (std::size_t k = 0; k < r.looks.size(); ++k) {
      Figure& look = r.looks[k];
      double step = k + 1 == r.looks.size()
                        ? to
                        : std::floor(r.looksAsGiven[k].value.value_or(0) * to / given + 0.5);
      step = std::max(step, lowest);
      look = rendered(static_cast<float>(step));
      lowest = step + 1;
    }
  }
  if (note.code == 1) {
    p.raisedPs = true;
    if (previous.pFinal.value && isNumber(note.increment)) {
      const float from = static_cast<float>(*previous.pFinal.value);
      const float to = from + static_cast<float>(valueOf(note.increment));
      r.pFinal = rendered(to);
      if (!r.schedule.empty() && from > 0) {
        std::string interim;
        for (std::size_t k = 0; k + 1 < r.schedule.size(); ++k) {
          r.schedule[k] =
              rendered(static_cast<float>(r.schedule[k].value.value_or(0)) * (to / from));
          interim += (k ? " " : "") + r.schedule[k].text;
        }
        r.schedule.back() = r.pFinal;
        r.pInterim = std::move(interim);
      } else if (r.schedule.empty() && previous.pInterim.value) {
        r.pInterim = rendered(static_cast<float>(*previous.pInterim.value) +
                              static_cast<float>(valueOf(note.increment)));
      }
    }
  }
  if (note.code == 3 && isNumber(previous.maxSampleSize.text) && isNumber(note.increment)) {
    r.maxSampleSize = rendered(static_cast<float>(*previous.maxSampleSize.value) +
                               static_cast<float>(valueOf(note.increment)));
  }
}

// A line of a set's block into its record.
void readBlockLine(const LogicalLine& line, Pending& p) {
  if (line.broken) return;
  SetRecord& r = p.record;
  const std::vector<std::string>& n = line.numbers;
  switch (line.id) {
    case LineId::distribution:
      r.distribution = line.rest;
      break;
    case LineId::binomial:
      r.distribution = std::string(trim(::ruvb::ruv_dat::kBinomialLine));
      break;
    case LineId::interval:
      // The set's own tabulation stands instead of one carried forward.
      if (!p.ownScale) r.intervals.clear();
      p.ownScale = true;
      if (r.intervals.size() < 1000) {
        r.intervals.push_back({n[1], n[2], n[3]});
      }
      break;
    case LineId::meanSd:
      r.mean = n[0];
      r.sd = n[1];
      break;
    case LineId::minMax:
      r.minimum = n[0];
      r.maximum = n[1];
      break;
    case LineId::maxSample:
      r.maxSampleSize = n[0];
      break;
    case LineId::interimTests:
      r.interimTests = n[0];
      break;
    case LineId::criticalPs:
      r.pInterim = n[0];
      r.pFinal = n[1];
      r.schedule.clear();
      p.raisedPs = false;
      break;
    case LineId::scheduleHeading:
      r.schedule.clear();
      p.raisedPs = false;
      p.listing = Pending::Listing::ps;
      break;
    case LineId::looksHeading:
      r.looks.clear();
      p.listing = Pending::Listing::steps;
      break;
    case LineId::futilityHeading:
      r.futilityP.clear();
      p.listing = Pending::Listing::futility;
      break;
    case LineId::scheduleTests: {
      if (p.listing != Pending::Listing::ps) {
        std::vector<std::string> values;
        addScheduleTests(line.rest, values);
        auto& into = p.listing == Pending::Listing::steps ? r.looks : r.futilityP;
        for (std::string& each : values) into.emplace_back(std::move(each));
        if (p.listing == Pending::Listing::steps) r.looksAsGiven = r.looks;
        break;
      }
      std::vector<std::string> ps;
      addScheduleTests(line.rest, ps);
      for (std::string& each : ps) r.schedule.emplace_back(std::move(each));
      std::string interim;
      for (std::size_t k = 0; k + 1 < r.schedule.size(); ++k)
        interim += (k ? " " : "") + r.schedule[k].text;
      r.pInterim = std::move(interim);
      if (!r.schedule.empty()) r.pFinal = r.schedule.back();
      break;
    }
    case LineId::experiments:
      r.experiments = n[0];
      break;
    case LineId::type:
      r.type = std::string(trim(line.rest));
      break;
    case LineId::shift:
      r.shift = n[0];
      break;
    case LineId::noTransformation:
      r.transformation = "none";
      break;
    case LineId::logTransformation:
      r.transformation = "log";
      break;
    case LineId::populationA:
      r.meanA = n[0];
      r.sdA = n[1];
      break;
    case LineId::populationB:
      r.meanB = n[0];
      r.sdB = n[1];
      break;
    case LineId::difference:
      r.meanDifference = n[0];
      break;
    case LineId::rowA:
      r.pa = n[0];
      break;
    case LineId::rowB:
      r.pb = n[0];
      break;
    case LineId::seed: {
      const std::string_view digits = trim(line.rest);
      if (!digits.empty() && digits.size() <= 20 &&
          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        r.seed = std::string(digits);
      }
      break;
    }
    case LineId::date:
      if (isDate(trim(line.rest))) p.blockDate = std::string(trim(line.rest));
      break;
    default:
      break;
  }
}

// What a line read within a report is: one of its lines (its figures
// noted), its last line, or the start of another block (the report is cut).
enum class ReportLine { taken, last, otherBlock };
ReportLine readReportLine(const LogicalLine& line, Report& rep) {
  const std::vector<std::string>& n = line.numbers;
  switch (line.id) {
    case LineId::minutesUsed: {
      std::string_view rest = trim(line.rest);
      if (!rest.empty() && rest.front() == '%') rest.remove_prefix(1);
      rep.minutesText = std::string(rest);
      if (isNumber(rest)) rep.minutesUsed = valueOf(rest);
      return ReportLine::taken;
    }
    case LineId::stepNoTest:
    case LineId::step:
    case LineId::stepNoT:
      // A step line of any kind that does not read is damage: the three
      // kinds begin alike, and the last one tried names the line.
      addStep(line, rep);
      return ReportLine::taken;
    case LineId::futilityStep:
      if (line.broken || rep.steps.empty() || rep.steps.back().step != rep.lastStep)
        return rep.damageBy("a futility line stands below no test"), ReportLine::taken;
      rep.futilityShares.resize(rep.steps.size());
      rep.futilityShares.back() = n[0];
      return ReportLine::taken;
    case LineId::overallPower:
      if (line.broken) return rep.damageBy("its overall power is no number"), ReportLine::taken;
      rep.overallPower = n[0];
      return ReportLine::taken;
    case LineId::nonBindingPower:
      if (line.broken)
        return rep.damageBy("its power without futility is no number"), ReportLine::taken;
      rep.nonBindingPower = n[0];
      return ReportLine::taken;
    case LineId::standardError:
      if (line.broken) return rep.damageBy("its standard error is no number"), ReportLine::taken;
      rep.powerStandardError = n[0];
      return ReportLine::taken;
    case LineId::reportPs:
      if (line.broken) return rep.damageBy("its critical P's are no numbers"), ReportLine::taken;
      rep.pInterim = n[0];
      rep.pFinal = n[1];
      return ReportLine::taken;
    case LineId::scheduleHeading:
      rep.scheduled = true;
      rep.schedule.clear();
      return ReportLine::taken;
    case LineId::scheduleTests:
      if (rep.scheduled) addScheduleTests(line.rest, rep.schedule);
      return ReportLine::taken;
    case LineId::controlType:
      rep.typeLine = true;
      rep.type = std::string(trim(line.rest));
      return ReportLine::taken;
    case LineId::noTransformation:
      rep.transformation = "none";
      return ReportLine::taken;
    case LineId::logTransformation:
      rep.transformation = "log";
      return ReportLine::taken;
    case LineId::specifying:
    case LineId::start:
    case LineId::autoLine:
    case LineId::codeIs:
    case LineId::programDone:
      return ReportLine::otherBlock;
    default:
      break;
  }
  if (line.broken) return ReportLine::taken;
  switch (line.id) {
    case LineId::enteredShift:
      rep.enteredShift = n[0];
      break;
    case LineId::observedShift:
      rep.observedShift = n[0];
      break;
    case LineId::averageA:
      rep.averageA = n[0];
      break;
    case LineId::averageB:
      rep.averageB = n[0];
      break;
    case LineId::extremesA:
      rep.maxA = n[0];
      rep.minA = n[1];
      break;
    case LineId::extremesB:
      rep.maxB = n[0];
      rep.minB = n[1];
      break;
    case LineId::deviationA:
      rep.deviationA = n[0];
      break;
    case LineId::deviationB:
      rep.deviationB = n[0];
      break;
    case LineId::normalEnd:
      return ReportLine::last;
    default:
      break;
  }
  return ReportLine::taken;
}

// The report's figures into the set's record.
void complete(SetRecord& r, Report&& rep) {
  r.steps = std::move(rep.steps);
  r.overallPower = std::move(rep.overallPower);
  r.nonBindingPower = std::move(rep.nonBindingPower);
  if (!rep.futilityShares.empty()) {
    r.futilityShares = std::move(rep.futilityShares);
    r.futilityShares.resize(r.steps.size());
  }
  r.powerStandardError = std::move(rep.powerStandardError);
  r.observedShift = std::move(rep.observedShift);
  r.enteredShift = std::move(rep.enteredShift);
  r.ended = std::move(rep.ended);
  r.minutesUsed = std::move(rep.minutesText);
  r.averageA = std::move(rep.averageA);
  r.averageB = std::move(rep.averageB);
  r.maxA = std::move(rep.maxA);
  r.minA = std::move(rep.minA);
  r.maxB = std::move(rep.maxB);
  r.minB = std::move(rep.minB);
  r.deviationA = std::move(rep.deviationA);
  r.deviationB = std::move(rep.deviationB);
  // The P's as the report states them, which are those the set ran with.
  if (rep.scheduled && !rep.schedule.empty()) {
    r.schedule.clear();
    std::string interim;
    for (std::size_t k = 0; k < rep.schedule.size(); ++k) {
      if (k + 1 < rep.schedule.size()) interim += (k ? " " : "") + rep.schedule[k];
      r.schedule.emplace_back(std::move(rep.schedule[k]));
    }
    r.pInterim = std::move(interim);
    r.pFinal = r.schedule.back();
  } else if (!rep.pInterim.empty()) {
    r.schedule.clear();
    r.pInterim = rep.pInterim;
    r.pFinal = rep.pFinal;
  }
  if (r.type.empty()) r.type = rep.type;
  if (r.transformation.empty()) r.transformation = rep.transformation;
  if (r.maxSampleSize.empty()) r.maxSampleSize = std::to_string(rep.lastStep);
}

// The pending set a finished report belongs to, or nothing; `rivals` gets
// the orders of the other sets the report fits as well, whose reports the
// file cannot tell from it should they come.
std::optional<std::size_t> owner(const std::vector<Pending>& pending, const Report& rep,
                                 Program program, std::vector<std::size_t>& rivals) {
  // The newest started set of the program that the report fits; with
  // sets of the same details the newest is the one that is still running.
  std::vector<std::size_t> fitting;
  for (std::size_t i = pending.size(); i-- > 0;) {
    const Pending& p = pending[i];
    if (p.record.program == program && p.started && fits(rep, p.record, p.raisedPs))
      fitting.push_back(i);
  }
  // Of several, those whose start the report's times confirm (a halt at
  // the very end of a set delays its end line: then all of them).
  if (fitting.size() > 1) {
    std::vector<std::size_t> confirmed;
    for (const std::size_t i : fitting)
      if (timely(rep, pending[i].record)) confirmed.push_back(i);
    if (!confirmed.empty()) fitting = std::move(confirmed);
  }
  std::optional<std::size_t> match;
  for (const std::size_t i : fitting) {
    if (!match) {
      match = i;
      continue;
    }
    // A set whose run may have ended (halted before its report) is no
    // likelier than the newest one.
    if (!pending[i].programEndedSince) rivals.push_back(pending[i].order);
  }
  // A damaged report: that of the newest started set of its program.
  // Without its control of method the program is not known either.
  for (std::size_t i = pending.size(); !match && rep.damaged && i-- > 0;) {
    const Pending& p = pending[i];
    if (p.started && (p.record.program == program || !rep.typeLine)) match = i;
  }
  return match;
}

// The reader's warnings: a damaged file could give one per line, so a few
// say enough and one more line counts the rest.
struct Warnings {
  std::vector<std::string> shown;
  std::size_t unshown = 0;
  std::size_t leftOut = 0;  // sets left out, warned of or counted

  void add(std::string text) {
    if (shown.size() < kWarningCap) {
      shown.push_back(std::move(text));
    } else {
      ++unshown;
    }
  }
  std::vector<std::string> lines() {
    std::vector<std::string> all = std::move(shown);
    if (unshown > 0) {
      all.push_back("and " + std::to_string(unshown) + " more warnings like these; " +
                    std::to_string(leftOut) + (leftOut == 1 ? " set is" : " sets are") +
                    " left out in all");
    }
    return all;
  }
};

/// The most sets the reader holds at a time, waiting for a report or for an
/// earlier set's: far more than side-by-side runs keep going at once.
constexpr std::size_t kMostHeld = 256;

}  // namespace

/// The set assembler: the logical lines of the file in order, into the
/// complete sets with their reports, given in the order of their blocks as
/// soon as no set before them waits for its report.
class SetReader::Assembler {
 public:
  explicit Assembler(std::function<void(SetRecord&&)> give) : give_(std::move(give)) {}

  void take(const LogicalLine& line) {
    if (line.id == LineId::specifying && !line.broken) return header(*line.program, line.rest);
    if (line.id == LineId::endOfSet) {
      cutReport();
      report_.emplace();
      report_->ended = std::string(trim(line.rest).substr(0, 8));
      report_->endSecond = secondOfDay(line.rest);
      block_.reset();
      return;
    }
    if (report_ && reportLine(line)) return;
    if (line.broken) {
      if (block_) blockLine(line);
      return;
    }
    switch (line.id) {
      case LineId::start:
        return start(*line.program, trim(line.rest));
      case LineId::autoLine:
        autoNotes_[indexOf(*line.program)] =
            AutoNote{true, 0, {}, lastDone_[indexOf(*line.program)]};
        lastAuto_ = indexOf(*line.program);
        return;
      case LineId::codeIs:
        return autoCode(line.numbers[0], line.numbers[1]);
      case LineId::programDone:
        for (Pending& p : pending_) p.programEndedSince = true;
        block_.reset();
        return;
      default:
        if (block_) blockLine(line);
    }
  }

  ReadNotes finish() {
    cutReport();
    while (!pending_.empty()) giveUp(0);
    giveReady();
    ReadNotes notes;
    notes.warnings = warnings_.lines();
    notes.setsLeftOut = warnings_.leftOut;
    notes.sets = given_;
    return notes;
  }

 private:
  /// A complete set waiting for the sets before it, and the sets whose
  /// reports the file could not tell from its own.
  struct Done {
    SetRecord record;
    std::vector<std::size_t> rivals;
  };

  void warn(std::string text) { warnings_.add(std::move(text)); }
  void leaveOut(std::string text) {
    ++warnings_.leftOut;
    warnings_.add(std::move(text));
  }

  static std::string describe(const SetRecord& r) {
    std::string text = std::string(r.program == Program::ruvm ? "of RUVM" : "of RUVB");
    if (!r.started.empty()) text += " started at " + startedText(r);
    return text;
  }

  void header(Program program, std::string_view time) {
    cutReport();
    Pending p;
    p.record.program = program;
    p.specifiedSecond = secondOfDay(time);
    p.order = headers_++;
    AutoNote& note = autoNotes_[indexOf(program)];
    if (note.active) {
      p.record.autoCode = note.code;
      p.record.autoIncrement = note.increment;
      if (note.previous) carryForward(*note.previous, note, p);
      note = AutoNote{};
    }
    if (program == Program::ruvb && p.record.distribution.empty()) {
      p.record.distribution = std::string(trim(::ruvb::ruv_dat::kBinomialLine));
    }
    pending_.push_back(std::move(p));
    block_ = pending_.size() - 1;
    // A file of sets that never got their reports holds the reader to no
    // more than a bounded number of them.
    if (pending_.size() > kMostHeld) giveUp(0);
  }

  void autoCode(const std::string& code, const std::string& increment) {
    if (lastAuto_ < 0) return;
    AutoNote& note = autoNotes_[lastAuto_];
    if (!note.active) return;
    note.code = static_cast<int>(std::clamp(valueOf(code), 0.0, 3.0));
    note.increment = increment;
  }

  void start(Program program, std::string_view time) {
    for (std::size_t i = pending_.size(); i-- > 0;) {
      Pending& p = pending_[i];
      if (p.record.program != program || p.started) continue;
      p.started = true;
      p.record.started = std::string(time);
      p.record.date = startDate(p.blockDate, p.specifiedSecond, secondOfDay(time));
      break;
    }
    block_.reset();
  }

  void blockLine(const LogicalLine& line) {
    Pending& p = pending_[*block_];
    readBlockLine(line, p);
  }

  // False when the line ends a cut report and must be read anew.
  bool reportLine(const LogicalLine& line) {
    switch (readReportLine(line, *report_)) {
      case ReportLine::taken:
        return true;
      case ReportLine::last:
        finishReport();
        return true;
      case ReportLine::otherBlock:
        cutReport();
        return false;
    }
    return true;
  }

  void cutReport() {
    if (!report_) return;
    report_->damageBy("its report is cut off");
    finishReport();
  }

  // The pending set at `i` has no report to come: the end of the file, or
  // too many sets held. A set halted before its report (its program ended)
  // gives no result and needs no warning.
  void giveUp(std::size_t i) {
    Pending p = std::move(pending_[i]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    if (block_) block_ = *block_ == i ? std::nullopt : std::optional(*block_ - (*block_ > i));
    if (!p.programEndedSince) {
      leaveOut("the set " + describe(p.record) +
               " has no report (cut off, or still running); it is left out");
    }
    // The sets it rivalled have their reports alone.
    for (auto& [order, done] : done_) std::erase(done.rivals, p.order);
    giveReady();
  }

  void finishReport() {
    Report rep = std::move(*report_);
    report_.reset();
    const Program program = rep.typeLine ? Program::ruvm : Program::ruvb;
    if (!rep.damaged && (rep.overallPower.empty() || rep.powerStandardError.empty())) {
      rep.damageBy("its report lacks the overall power");
    }
    std::vector<std::size_t> rivals;
    const std::optional<std::size_t> match = owner(pending_, rep, program, rivals);
    if (!match) {
      leaveOut(std::string("a report of ") + (program == Program::ruvm ? "RUVM" : "RUVB") +
               " belongs to no set written before it; it is left out");
      return;
    }
    Pending p = std::move(pending_[*match]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(*match));
    if (block_)
      block_ = *block_ == *match ? std::nullopt : std::optional(*block_ - (*block_ > *match));
    if (rep.damaged) {
      for (auto& [order, done] : done_) std::erase(done.rivals, p.order);
      leaveOut("the set " + describe(p.record) + " is damaged (" + rep.damage +
               "); it is left out");
      giveReady();
      return;
    }
    complete(p.record, std::move(rep));
    lastDone_[indexOf(p.record.program)] = p.record;
    Done done{std::move(p.record), std::move(rivals)};
    // Sets of which each report fits either: both reports are whole, but
    // the file does not say whose is whose.
    std::vector<std::size_t> alike;
    for (auto& [order, other] : done_) {
      if (std::find(other.rivals.begin(), other.rivals.end(), p.order) != other.rivals.end())
        alike.push_back(order);
    }
    done_.emplace(p.order, std::move(done));
    for (const std::size_t order : alike) tellApart(order, p.order);
    giveReady();
  }

  // Two sets whose reports the file does not tell apart: the figures are
  // those of either set, its seed may be the other's; with other details
  // (PB, shift, experiments) the figures may be the other set's.
  void tellApart(std::size_t a, std::size_t b) {
    auto one = done_.find(a);
    auto two = done_.find(b);
    if (one == done_.end() || two == done_.end()) return;
    std::erase(one->second.rivals, b);
    std::erase(two->second.rivals, a);
    SetRecord& x = one->second.record;
    SetRecord& y = two->second.record;
    if (otherDetails(x, y)) {
      for (const auto& set : {one, two}) {
        leaveOut("the set " + describe(set->second.record) +
                 " ran beside another of other details whose report reads the same; it is left "
                 "out");
      }
      done_.erase(one);
      done_.erase(two);
      return;
    }
    if (x.seed != y.seed) {
      for (SetRecord* set : {&x, &y}) {
        warn("the set " + describe(*set) +
             " ran beside another of the same details; which seed is whose the file does not "
             "tell: its seed is left out");
        set->seed.clear();
      }
    }
  }

  // Gives the complete sets that no set before them waits for; past the
  // most the reader holds, the oldest whatever waits.
  void giveReady() {
    std::size_t waiting = std::numeric_limits<std::size_t>::max();
    for (const Pending& p : pending_) waiting = std::min(waiting, p.order);
    while (!done_.empty() && (done_.begin()->first < waiting || done_.size() > kMostHeld)) {
      auto first = done_.begin();
      SetRecord record = std::move(first->second.record);
      done_.erase(first);
      ++given_;
      give_(std::move(record));
    }
  }

  std::function<void(SetRecord&&)> give_;
  std::vector<Pending> pending_;
  std::map<std::size_t, Done> done_;  // by the order of their blocks
  std::size_t given_ = 0;
  Warnings warnings_;
  std::optional<std::size_t> block_;  // the pending set whose block is being read
  std::optional<Report> report_;
  std::size_t headers_ = 0;
  AutoNote autoNotes_[2];
  std::optional<SetRecord> lastDone_[2];
  int lastAuto_ = -1;
};

namespace {

/// The fewest whole lines read ahead of the one the reader takes: a line of
/// RUV.DAT that the writers broke spans a few physical lines at most.
constexpr std::size_t kLinesAhead = 32;

}  // namespace

SetReader::SetReader(std::function<void(SetRecord&&)> give)
    : assembler_(std::make_unique<Assembler>(std::move(give))) {}

SetReader::~SetReader() = default;

void SetReader::read(std::string_view piece) {
  buffer_.append(piece);
  takeLines(false);
}

ReadNotes SetReader::finish() {
  takeLines(true);
  buffer_.clear();
  offset_ = scanned_ = lineEnds_ = 0;
  return assembler_->finish();
}

void SetReader::takeLines(bool atEnd) {
  for (; scanned_ < buffer_.size(); ++scanned_) lineEnds_ += buffer_[scanned_] == '\n';
  // Enough whole lines behind each line taken for any line that is broken.
  while (offset_ < buffer_.size() && (atEnd || lineEnds_ >= kLinesAhead)) {
    std::size_t next = offset_;
    std::optional<LogicalLine> line = logicalLineAt(buffer_, offset_, next);
    if (line) assembler_->take(*line);
    lineEnds_ -= static_cast<std::size_t>(
        std::count(buffer_.begin() + static_cast<std::ptrdiff_t>(offset_),
                   buffer_.begin() + static_cast<std::ptrdiff_t>(next), '\n'));
    offset_ = next;
  }
  // What has been taken makes room.
  if (offset_ > buffer_.size() / 2) {
    buffer_.erase(0, offset_);
    scanned_ -= offset_;
    offset_ = 0;
  }
}

Figure::Figure(std::string written) : text(std::move(written)) {
  if (text.empty()) return;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end == text.c_str() + text.size() && std::isfinite(number)) value = number;
}

std::string_view programName(Program program) { return program == Program::ruvm ? "ruvm" : "ruvb"; }

std::string startedText(const SetRecord& set) {
  if (set.date.empty() || set.started.empty()) return set.started;
  return set.date + " " + set.started;
}

void BinaryTally::add(std::string_view piece) {
  bytes_ += piece.size();
  for (const unsigned char c : piece) {
    if (c == 0) nul_ = true;
    if (c < 32 && c != '\r' && c != '\n' && c != '\t' && c != '\f' && c != 0x1a) ++control_;
  }
}

bool looksBinary(std::string_view bytes) {
  BinaryTally tally;
  tally.add(bytes);
  return tally.looksBinary();
}

RuvContents readRuvContents(std::string_view bytes) {
  RuvContents contents;
  SetReader reader([&contents](SetRecord&& set) { contents.sets.push_back(std::move(set)); });
  reader.read(bytes);
  ReadNotes notes = reader.finish();
  contents.warnings = std::move(notes.warnings);
  contents.setsLeftOut = notes.setsLeftOut;
  return contents;
}

}  // namespace ruvdat
