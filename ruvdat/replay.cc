#include "ruvdat/replay.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "console/answer_parser.h"
#include "console/code_page.h"
#include "console/number_format.h"
#include "console/text_file.h"
#include "ruvdat/decimal_text.h"
#include "ruvdat/input_file.h"
#include "ruvdat/picture_file.h"
#include "ruvm/examples.h"
#include "simengine/detail_ranges.h"

namespace ruvdat {
namespace {

/// The key F9 in a file of answers: the terminal's sequence on a line of
/// its own (it ends a listing's pause).
constexpr const char* kF9 = "\x1b[20~";

/// The largest nominal P the details take: the stored number nearest 0.1.
constexpr float kLargestP = 0.1f;

/// A number as the file shows it, which is what typing it gives.
std::string typed(float value) { return trimmedFigure(value); }

/// Lines of answers.
class Answers {
 public:
  void add(const std::string& line) { text_ += line + "\n"; }
  void add(float value) { add(typed(value)); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

/// The answer that gives a note as askText reads it: as it stands, or
/// quoted where it begins with a blank or a quote, ends with a blank or
/// holds a comma. Nothing when no answer gives it (a quote and a comma).
std::optional<std::string> noteAnswer(const std::string& cp437) {
  std::string utf8;
  console::appendUtf8FromCp437(utf8, cp437);
  if (utf8.empty()) return utf8;
  const bool plain = utf8.find(',') == std::string::npos && utf8.front() != ' ' &&
                     utf8.front() != '"' && utf8.back() != ' ';
  if (plain) return utf8;
  if (utf8.find('"') != std::string::npos) return std::nullopt;
  return "\"" + utf8 + "\"";
}

/// A scale of intervals as the answers build it: from a lower limit and a
/// width, each limit the one before plus the width, or an example's, then
/// moved by an amount.
struct Scale {
  std::vector<float> limits;  ///< N + 1 limits.
  float minimum = 0;
  float maximum = 0;
};

Scale ownScale(int count, float lower, float width) {
  Scale s;
  s.limits.push_back(lower);
  for (int i = 0; i < count; ++i) s.limits.push_back(s.limits.back() + width);
  s.minimum = s.limits.front();
  s.maximum = s.limits.back();
  return s;
}

Scale exampleScale(const ruvm::Example& e, float amount) {
  Scale s;
  for (int i = 1; i <= 11; ++i) s.limits.push_back(static_cast<float>(i) + amount);
  s.minimum = 1 + amount;
  s.maximum = e.maximum + amount;
  return s;
}

/// Whether the scale is the set's, figure for figure as the file shows it.
bool sameScale(const Scale& s, const ReplaySet& set) {
  if (s.limits.size() != set.intervals.size() + 1) return false;
  for (std::size_t i = 0; i < set.intervals.size(); ++i) {
    if (console::asShown(s.limits[i]) != set.intervals[i].low) return false;
    if (console::asShown(s.limits[i + 1]) != set.intervals[i].high) return false;
  }
  return console::asShown(s.minimum) == set.minimum && console::asShown(s.maximum) == set.maximum;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// The example (2 to 6) the set's distribution is, and the amount it was
/// moved by; nothing when it is none of them.
std::optional<std::pair<int, float>> asExample(const ReplaySet& set) {
  if (set.intervals.size() != 10) return std::nullopt;
  for (int code = 2; code <= 6; ++code) {
    const ruvm::Example& e = ruvm::example(code);
    if (trimmed(e.shapeNote) != trimmed(set.note)) continue;
    bool same = true;
    for (std::size_t i = 0; i < 10; ++i)
      same = same && console::asShown(e.proportions[i]) == set.intervals[i].proportion;
    if (!same) continue;
    const float amount = console::asShown(static_cast<float>(static_cast<double>(set.minimum) - 1));
    if (amount < 0) continue;
    if (sameScale(exampleScale(e, amount), set)) return std::pair{code, amount};
  }
  return std::nullopt;
}

/// An own scale as its answers give it: the number of intervals, the lowest
/// limit and the width.
struct OwnScale {
  int count = 0;
  float lower = 0;
  float width = 0;
};

/// The own scale whose answers give the set's, or why there is none.
std::variant<OwnScale, std::string> ownScaleOf(const ReplaySet& set) {
  const int count = static_cast<int>(set.intervals.size());
  if (count < 3 || count > 50 || !(set.intervals[0].low >= 0.5f))
    return std::string("its distribution is neither an example nor a scale that answers can give");
  const float lower = set.intervals[0].low;
  const float width = console::asShown(
      static_cast<float>(static_cast<double>(set.intervals[0].high) - set.intervals[0].low));
  if (!sameScale(ownScale(count, lower, width), set)) {
    return std::string(
        "its scale of intervals does not follow from one lower limit and one width as the file "
        "shows them");
  }
  return OwnScale{count, lower, width};
}

/// The distribution's answers, from the choice screen to the transformation
/// question included.
std::variant<std::string, std::monostate> distributionAnswers(const ReplaySet& set, Answers& a) {
  if (const auto example = asExample(set)) {
    a.add(static_cast<float>(example->first));
    a.add("1");  // no tabulation
    if (example->second != 0) {
      a.add("3");  // move the location, then the tabulation of the moved scale
      a.add(example->second);
      a.add("1");
    }
    a.add("1");  // on from the information screen
  } else {
    const auto scale = ownScaleOf(set);
    if (std::holds_alternative<std::string>(scale)) return std::get<std::string>(scale);
    const auto [count, lower, width] = std::get<OwnScale>(scale);
    const auto note = noteAnswer(set.note);
    if (!note) return std::string("its note holds both a quote and a comma, which no answer gives");
    a.add("1");  // an own distribution
    a.add("1");
    a.add(static_cast<float>(count));
    a.add(lower);
    a.add(width);
    a.add("Y");
    // The listing of the scale waits for F9 after intervals 15, 30 and 45.
    for (int pause = 15; pause <= count; pause += 15) a.add(kF9);
    a.add("1");
    a.add(*note);
    for (const ReplaySet::Interval& i : set.intervals) a.add(i.proportion);
    a.add("Y");
    a.add("1");  // no tabulation
    a.add("1");  // on from the information screen
  }
  a.add(set.logarithm ? "2" : "1");
  return std::monostate{};
}

/// What typing a figure of the file gives; 0 for an empty field.
float figure(const std::string& text) { return console::parseNumberAnswer(text).value; }

/// Whether the details are answers that the dialogue takes as they are.
std::optional<std::string> untypable(const ReplaySet& set) {
  auto p = [](float value) { return value != 0 && !(value > kLargestP); };
  if (!(set.maxSampleSize >= 1 &&
        set.maxSampleSize <= static_cast<float>(simengine::kLargestMaxSampleSize))) {
    return "its maximum sample size";
  }
  if (set.interimTests > set.maxSampleSize) return "its number of interim tests";
  if (!set.schedule.empty()) {
    // The dialogue then asks for no P: the interim tests are the schedule's.
    if (set.interimTests + 1 != static_cast<float>(set.schedule.size()))
      return "its number of interim tests";
    for (const std::string& each : set.schedule) {
      if (!p(figure(each))) return "its nominal P's";
    }
  } else {
    if (set.program == Program::ruvm || set.interimTests != 0) {
      if (!p(set.pInterim)) return "its interim nominal P";
    }
    if (!p(set.pFinal)) return "its final nominal P";
  }
  if (set.experiments == 0) return "its number of experiments";
  if (set.program == Program::ruvb) {
    if (!(set.pa >= 0 && set.pa <= set.pb && set.pb <= 1)) return "its proportions";
  } else if (set.shift != 0 && !(set.shift > 0)) {
    return "its shift";
  }
  return std::nullopt;
}

/// The tests and sample size, from the maximum sample size to the number of
/// experiments; the shift only for type B.
void detailAnswers(const ReplaySet& set, bool typeB, Answers& a) {
  // Looks at chosen steps (--looks) give the size and the tests, which the
  // dialogue then does not ask.
  if (set.looks.empty()) {
    a.add(set.maxSampleSize);
    a.add(set.interimTests);
    if (!(set.interimTests == 0 || set.interimTests > 1)) {
      // One interim test: its sample size is the step of the set's first test.
      const float first = set.firstTestedStep.value_or(set.maxSampleSize);
      a.add(first < set.maxSampleSize ? first : set.maxSampleSize);
    }
  }
  if (typeB) a.add(set.shift);
  if (set.schedule.empty()) {
    if (set.program == Program::ruvm || set.interimTests != 0) a.add(set.pInterim);
    a.add(set.pFinal);
  }
  a.add(set.experiments);
}

bool plainForShell(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::strchr("_./-+=:,@%", c) != nullptr;
    if (!plain) return false;
  }
  return true;
}

}  // namespace

ReplaySet replaySetOf(const SetRecord& s) {
  ReplaySet r;
  r.program = s.program;
  r.note = s.distribution;
  for (const ScaleInterval& i : s.intervals) {
    r.intervals.push_back({static_cast<float>(i.low.value.value_or(0)),
                           static_cast<float>(i.high.value.value_or(0)),
                           static_cast<float>(i.proportion.value.value_or(0))});
  }
  r.minimum = static_cast<float>(s.minimum.value.value_or(0));
  r.maximum = static_cast<float>(s.maximum.value.value_or(0));
  r.logarithm = s.transformation == "log";
  r.typeB = s.type == "B";
  r.shift = figure(s.shift.text);
  r.pa = figure(s.pa.text);
  r.pb = figure(s.pb.text);
  r.maxSampleSize = figure(s.maxSampleSize.text);
  r.interimTests = figure(s.interimTests.text);
  r.pInterim = figure(s.pInterim.text);
  r.pFinal = figure(s.pFinal.text);
  r.experiments = figure(s.experiments.text);
  r.seed = s.seed;
  for (const Figure& p : s.schedule) r.schedule.push_back(p.text);
  for (const Figure& step : s.looks) r.looks.push_back(step.text);
  for (const Figure& f : s.futilityP) r.futility.push_back(f.text);
  if (!s.steps.empty()) r.firstTestedStep = static_cast<float>(s.steps.front().step);
  return r;
}

namespace {

/// Why no run can give the set again; none where one can.
std::optional<std::string> unreplayable(const ReplaySet& set) {
  if (set.seed.empty())
    return std::string("it records no seed, so no run gives its random numbers again");
  if (const auto figure = untypable(set)) return *figure + " is not an answer the dialogue takes";
  return std::nullopt;
}

/// The items of a list, each after `separator` but the first.
std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string text;
  for (const std::string& each : items) text += (text.empty() ? "" : separator) + each;
  return text;
}

}  // namespace

std::variant<Replay, std::string> replayAnswers(const ReplaySet& set) {
  if (const auto why = unreplayable(set)) return *why;
  Replay replay;
  replay.program = set.program == Program::ruvm ? "ruvm" : "ruvb";
  replay.arguments = {"--seed", set.seed};
  // Each list of the command line as one argument, its items separated by
  // commas.
  const auto option = [&replay](const char* name, const std::vector<std::string>& values) {
    if (!values.empty())
      replay.arguments.insert(replay.arguments.end(), {name, joined(values, ",")});
  };
  option("--nominal-p", set.schedule);
  option("--looks", set.looks);
  option("--futility-p", set.futility);
  Answers a;
  a.add("1");  // welcome
  a.add("1");  // introduction
  if (set.program == Program::ruvb) {
    a.add(set.pa);
    a.add(set.pb);
    a.add("Y");
    detailAnswers(set, false, a);
  } else {
    const auto distribution = distributionAnswers(set, a);
    if (std::holds_alternative<std::string>(distribution))
      return std::get<std::string>(distribution);
    if (!set.typeB && set.shift != 0) {
      // A type A set keeps the shift of an earlier type B specification:
      // one is made, then Redo.
      a.add("B");
      detailAnswers(set, true, a);
      a.add("3");
    }
    a.add(set.typeB ? "B" : "A");
    detailAnswers(set, set.typeB, a);
  }
  a.add("1");  // one set
  replay.answers = a.text();
  return replay;
}

std::variant<Replay, std::string> replayDesign(const ReplaySet& set) {
  if (const auto why = unreplayable(set)) return *why;
  Replay replay;
  replay.program = set.program == Program::ruvm ? "ruvm" : "ruvb";
  std::string d = "# Set of " + replay.program + " written by ruvdat replay; run it with\n# " +
                  replay.program + " --design FILE\n";
  const auto key = [&d](const std::string& name, const std::string& value) {
    d += name + " = " + value + "\n";
  };
  if (set.program == Program::ruvb) {
    key("pa", typed(set.pa));
    key("pb", typed(set.pb));
  } else {
    if (const auto example = asExample(set)) {
      if (example->second != 0)
        return std::string("its example distribution is moved on the number line");
      key("distribution", "example " + std::to_string(example->first));
    } else {
      const auto scale = ownScaleOf(set);
      if (std::holds_alternative<std::string>(scale)) return std::get<std::string>(scale);
      const auto [count, lower, width] = std::get<OwnScale>(scale);
      // A value runs to the end of its line, blanks around it dropped.
      std::string note;
      console::appendUtf8FromCp437(note, set.note);
      if (trimmed(note) != note || note.find_first_of("\r\n") != std::string::npos)
        return std::string("its note begins or ends with a blank, which no design gives");
      key("distribution", "own");
      key("intervals", std::to_string(count));
      key("lowest", typed(lower));
      key("width", typed(width));
      key("description", note);
      std::string proportions;
      for (const ReplaySet::Interval& i : set.intervals)
        proportions += (proportions.empty() ? "" : " ") + typed(i.proportion);
      key("proportions", proportions);
    }
    key("transformation", set.logarithm ? "log" : "none");
    if (!set.typeB && set.shift != 0)
      return std::string("it keeps the shift of an earlier type B specification");
    key("type", set.typeB ? "B" : "A");
    if (set.typeB) key("shift", typed(set.shift));
  }
  if (!set.looks.empty()) {
    // Looks at chosen steps give the size and the tests.
    key("looks", joined(set.looks, ", "));
  } else {
    key("maximum-sample-size", typed(set.maxSampleSize));
    key("interim-tests", typed(set.interimTests));
    if (set.interimTests == 1) {
      const float first = set.firstTestedStep.value_or(set.maxSampleSize);
      key("interim-step", typed(first < set.maxSampleSize ? first : set.maxSampleSize));
    }
  }
  if (!set.futility.empty()) key("futility-p", joined(set.futility, ", "));
  if (!set.schedule.empty()) {
    key("nominal-p", joined(set.schedule, ", "));
  } else {
    if (set.program == Program::ruvm || set.interimTests != 0)
      key("p-interim", typed(set.pInterim));
    key("p-final", typed(set.pFinal));
  }
  key("experiments", typed(set.experiments));
  key("seed", set.seed);
  replay.answers = d;
  return replay;
}

std::string designCommand(const Replay& replay, const std::string& designFile) {
  return replay.program + " --design " + shellWord(designFile);
}

std::string replayCommand(const Replay& replay, const std::string& answersFile) {
  std::string command = replay.program;
  for (const std::string& argument : replay.arguments) command += " " + argument;
  return command + " < " + shellWord(answersFile);
}

std::string shellWord(const std::string& text) {
  if (plainForShell(text)) return text;
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::optional<std::string> writeAnswersFile(console::FileSystem& files, const std::string& path,
                                            const std::string& input, const std::string& bytes) {
  std::string problem;
  const auto target = writableTarget(files, path, input, problem);
  if (!target) return problem;
  const int error = console::replaceWholeFile(files, *target, bytes);
  if (error == 0) return std::nullopt;
  return "cannot write " + shownName(path) + ": " + std::strerror(error);
}

}  // namespace ruvdat
