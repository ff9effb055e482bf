/*
 * Turns the text of a design, lines of "key = value", into program options and ready answers for
 * the dialogue. Parsing files each value under its key with its line number; loading then takes
 * the entries out one by one, checks them and stores them, and whatever is left at the end is an
 * unknown key. The order of the takes matters, since later checks use the tests and the sample
 * size settled by earlier ones. A refusal writes one note and throws, so the answers are handed
 * over only once the whole design has passed.
 */
#include "simengine/design_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/answer_parser.h"
#include "console/code_page.h"
#include "console/rounding.h"
#include "simengine/detail_ranges.h"
#include "simengine/look_schedule.h"

namespace simengine {
namespace {

// The carriage return counts as blank at the end only: splitting at '\n' leaves it there when a
// file's lines end in CR LF.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

/// A key or value in a refusal: quoted, cut short, control characters as
/// '?', as the command line shows a word.
std::string shown(std::string_view value) { return console::quoted(value); }

/// The numbers of a line of them separated by commas, as the options take
/// them: at most `most`, each one that `fits`; none when one is not.
template <class Fits>
std::optional<std::vector<float>> numberList(std::string_view text, std::size_t most, Fits fits) {
  std::vector<float> values;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = trimmed(text.substr(0, comma));
    const console::NumberAnswer answer = console::parseNumberAnswer(item);
    // The count is tested before the value is kept, so a list that is too long is refused, not cut
    // short. An empty item is refused too, as the second one in "0.01,,0.02".
    if (item.empty() || answer.status != console::NumberAnswer::Status::accepted ||
        !fits(answer.value) || values.size() == most)
      return std::nullopt;
    values.push_back(answer.value);
    if (comma == std::string_view::npos) return values;
    // After a trailing comma the rest is empty, and the next round refuses it as an empty item:
    // "10,20," is no list.
    text.remove_prefix(comma + 1);
  }
}

/// The steps of a "looks" line: whole, from 2 to the largest step, rising.
std::optional<std::vector<float>> lookSteps(std::string_view text) {
  auto steps = numberList(text, kMaxNominalPs, [](float v) {
    return v >= 2 && v <= static_cast<float>(kLargestLookStep) && std::trunc(v) == v;
  });
  if (!steps) return std::nullopt;
  // Each step must be strictly above the one before, so "10,20,20" is refused as well as "20,10".
  // A single step has nothing to compare and passes.
  for (std::size_t k = 1; k < steps->size(); ++k)
    if (!((*steps)[k] > (*steps)[k - 1])) return std::nullopt;
  return steps;
}

}  // namespace

void Design::parse(std::string_view text) {
  // An editor's byte order mark is no part of the first key.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    // Blank lines and comments are counted too, so that a refusal names the line an editor shows.
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::string_view content = trimmed(line);
    // A '#' opens a comment only as the first character of a line's content; after a value it is
    // part of the value, so "seed = 5 # x" has the value "5 # x".
    if (content.empty() || content.front() == '#') continue;
    // The first '=' divides the line; a later one belongs to the value.
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) refuse(number, trimmed(content), "no '=' on the line");
    const std::string key(trimmed(content.substr(0, equals)));
    if (key.empty()) refuse(number, key, "no key before '='");
    const std::string_view value = trimmed(content.substr(equals + 1));
    // Looked up before the emplace below, which would silently keep the first value and drop the
    // second.
    if (const auto it = entries_.find(key); it != entries_.end()) {
      refuse(number, key, "given twice, first on line " + std::to_string(it->second.line));
    }
    entries_.emplace(key, DesignEntry{std::string(value), number});
  }
}

// Taking an entry also marks its key as known, because refuseUnknown objects to whatever is still
// in the map. A key must therefore be taken even where its value is not wanted.
std::optional<DesignEntry> Design::take(std::string_view key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  // The entry is moved out first, since erasing destroys the one in the map.
  DesignEntry entry = std::move(it->second);
  entries_.erase(it);
  return entry;
}

// Returns the value once it has passed, though many callers want only the check and pass on the
// text as written. The wording in `why` must read on into ", not" and the value.
float Design::number(std::string_view key, const DesignEntry& entry,
                     const std::function<bool(float)>& valid, std::string_view why) {
  const console::NumberAnswer answer = console::parseNumberAnswer(entry.value);
  if (entry.value.empty() || answer.status != console::NumberAnswer::Status::accepted ||
      !valid(answer.value)) {
    refuse(entry.line, key, std::string(why) + ", not " + shown(entry.value));
  }
  return answer.value;
}

void Design::refuse(int line, std::string_view key, std::string_view why) {
  con_.note(file_ + ", line " + std::to_string(line) + ", key " + shown(key) + ": " +
            std::string(why));
  // Callers rely on this never returning: they go on to use an optional, or a position found, that
  // the refusal has just shown to be missing.
  throw console::ProgramEnd{2};
}

void Design::refuseFile(std::string_view why) {
  con_.note(file_ + ": " + std::string(why));
  throw console::ProgramEnd{2};
}

void Design::refuseUnknown() {
  if (entries_.empty()) return;
  // The first unknown key in the order of the file.
  auto first = entries_.begin();
  // A line gives at most one entry, so no two share a line number.
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->second.line < first->second.line) first = it;
  refuse(first->second.line, first->first, "no such key");
}

void loadDesign(console::Console& con, SimulatorOptions& options, const DesignReader& reader) {
  if (!options.design) return;
  Design design(con, *options.design);
  int error = 0;
  const std::optional<std::string> text = con.readWholeFile(*options.design, error);
  if (!text) design.refuseFile(std::string("cannot be read: ") + std::strerror(error));
  design.parse(*text);

  console::DesignAnswers answers;
  answers.add("welcome", "1");
  answers.add("introduction", "1");
  // The reader takes its own keys from the same design; one that it leaves, and that nothing below
  // takes, is refused as unknown at the end.
  reader.ownKeys(design, answers);

  // The tests and the sample size. With P's for each test (option or key)
  // the dialogue asks no P, and the size must hold all their tests.
  if (const auto entry = design.take("nominal-p")) {
    const auto ps = numberList(entry->value, kMaxNominalPs, isNominalP);
    if (!ps) {
      design.refuse(entry->line, "nominal-p",
                    "takes 1 to 100 P's above 0 and at most 0.1, separated by commas, not " +
                        shown(entry->value));
    }
    // An option already set wins over the file, but the file's value has been checked by then: a
    // faulty key is refused even when it would not be used.
    if (options.nominalP.empty()) options.nominalP = *ps;
  }
  // Looks at chosen steps give the maximum sample size and the interim
  // tests, which the dialogue then does not ask.
  const auto looks = design.take("looks");
  if (looks) {
    const auto steps = lookSteps(looks->value);
    if (!steps) {
      design.refuse(looks->line, "looks",
                    "takes 1 to 100 whole steps from 2 to 10000, rising, separated by commas, "
                    "not " +
                        shown(looks->value));
    }
    if (options.looks.empty()) options.looks = *steps;
    for (const std::string_view key : {"maximum-sample-size", "interim-tests", "interim-step"}) {
      if (const auto entry = design.take(key))
        design.refuse(entry->line, key, "not with looks, which give the tests");
    }
  }
  // The check is made only when the file itself has a looks key, because the refusal points to its
  // line.
  if (!options.looks.empty() && !options.nominalP.empty() &&
      options.looks.size() != options.nominalP.size() && looks) {
    design.refuse(looks->line, "looks",
                  "gives " + std::to_string(options.looks.size()) + " tests and nominal-p " +
                      std::to_string(options.nominalP.size()) + " P's: give one P for each test");
  }
  if (const auto entry = design.take("futility-p")) {
    // One P fewer than the most tests allowed, as the final test has no futility bound.
    const auto ps =
        numberList(entry->value, kMaxNominalPs - 1, [](float v) { return v > 0 && v <= 1; });
    if (!ps) {
      design.refuse(entry->line, "futility-p",
                    "takes a P above 0 and at most 1 for each interim test, separated by "
                    "commas, not " +
                        shown(entry->value));
    }
    // With the option given, the key's count is not compared with the tests. Otherwise the tests
    // are counted from the looks, or without looks from the nominal P's: 3 looks need 2 futility
    // P's.
    if (options.futilityP.empty()) {
      const std::size_t tests =
          !options.looks.empty() ? options.looks.size() : options.nominalP.size();
      if (tests == 0)
        design.refuse(entry->line, "futility-p",
                      "goes with looks or nominal-p, which give the tests");
      if (ps->size() + 1 != tests) {
        design.refuse(entry->line, "futility-p",
                      "takes a P for each of the " + std::to_string(tests - 1) +
                          " interim tests, not " + std::to_string(ps->size()));
      }
      options.futilityP = *ps;
    }
  }
  if (!options.looks.empty()) {
    // The option's looks hold over the file's size and tests.
    design.take("maximum-sample-size");
    design.take("interim-tests");
    design.take("interim-step");
  }
  const bool eachTest = !options.nominalP.empty();
  const LookSchedule schedule = LookSchedule::ofEachTest(options.nominalP);
  std::optional<float> maxSize;
  if (const auto entry = design.take("maximum-sample-size")) {
    maxSize = design.number(
        "maximum-sample-size", *entry,
        [&](float size) { return isMaxSampleSize(size) && schedule.heldBy(size); },
        "takes a whole number from 2 to 10000 that holds every test");
    answers.add("maximum-sample-size", entry->value);
  }
  std::optional<float> interimTests;
  if (const auto entry = design.take("interim-tests")) {
    // With a P for each test the final one is not an interim test, so 5 P's require 4 here. The
    // bound by the sample size applies only if the file gave one.
    interimTests = design.number(
        "interim-tests", *entry,
        [&](float n) {
          if (!isWholeCount(n) || (maxSize && n > *maxSize)) return false;
          return !eachTest || n + 1 == static_cast<float>(options.nominalP.size());
        },
        eachTest ? "takes one less than the nominal P's"
                 : "takes a whole number from 0 to the maximum sample size");
    answers.add("interim-tests", entry->value);
  }
  // The step of a single interim test: on a step of the experiment, and
  // before the final test with a P for each test.
  if (const auto entry = design.take("interim-step")) {
    if (!interimTests || *interimTests != 1)
      design.refuse(entry->line, "interim-step", "goes with interim-tests = 1");
    design.number(
        "interim-step", *entry,
        [&](float answer) {
          // The bounds apply to the rounded step, while the answer is passed on as written. In
          // beforeFinal a step of 1 counts as 2, so with a P for each test and a maximum size of 2
          // it is refused: 2 is not below 2.
          const float step = console::roundHalfEven(answer);
          const bool beforeFinal = !maxSize || std::max(step, 2.0f) < *maxSize;
          return step >= 1 && (!maxSize || step <= *maxSize) && (!eachTest || beforeFinal);
        },
        "takes a step from 1 to the maximum sample size");
    answers.add("interim-step", entry->value);
  }
  for (const std::string_view key : {"p-interim", "p-final"}) {
    if (const auto entry = design.take(key)) {
      design.number(key, *entry, isNominalP, "takes a P above 0 and at most 0.1");
      // With a P for each test the dialogue asks for neither of these, so the value is checked and
      // then dropped.
      if (!eachTest) answers.add(key, entry->value);
    }
  }
  if (const auto entry = design.take("experiments")) {
    design.number(
        "experiments", *entry, [](float n) { return n > 0 && isWholeCount(n); },
        "takes a whole number above 0");
    answers.add("experiments", entry->value);
  }

  // The start: one set, or automatic sets raising one parameter.
  float autoCode = 0;
  if (const auto entry = design.take("auto")) {
    const std::string& v = entry->value;
    if (v == "p")
      autoCode = 1;
    else if (v == "shift" || v == "pb")
      autoCode = 2;
    else if (v == "size")
      autoCode = 3;
    else if (v != "none")
      design.refuse(entry->line, "auto", "takes none, p, shift or size, not " + shown(v));
  }
  answers.add("start", autoCode == 0 ? "1" : "2");
  // Converted to int first, as to_string of a float would give "2.000000" and not "2".
  if (autoCode != 0) answers.add("auto", std::to_string(static_cast<int>(autoCode)));
  if (const auto entry = design.take("increment")) {
    if (autoCode == 0) design.refuse(entry->line, "increment", "goes with auto = p, shift or size");
    design.number(
        "increment", *entry,
        [&](float step) {
          // A step of 0 would leave the raised parameter where it is. Steps below 0 depend on the
          // reader, and code 3, the size, takes whole steps only.
          if (step == 0 || (reader.positiveIncrementOnly && step < 0)) return false;
          return autoCode != 3 || std::trunc(step) == step;
        },
        autoCode == 3 ? "takes a whole number other than 0" : "takes a number other than 0");
    answers.add("increment", entry->value);
  }
  if (const auto entry = design.take("until")) {
    const float until = design.number(
        "until", *entry, [](float) { return true; }, "takes a number");
    if (!options.until) options.until = until;
  }
  if (const auto entry = design.take("seed")) {
    std::uint64_t seed = 0;
    const std::string& v = entry->value;
    // Read as a 64-bit integer and not through number(), whose float cannot hold every whole
    // number above 16777216. A sign, a value too large or trailing characters, as in "12x", are
    // refused.
    const auto [stop, fault] = std::from_chars(v.data(), v.data() + v.size(), seed);
    if (v.empty() || fault != std::errc() || stop != v.data() + v.size()) {
      design.refuse(entry->line, "seed",
                    "takes a whole number from 0 to 18446744073709551615, not " + shown(v));
    }
    // The optional itself is tested, not its value, so a seed of 0 given as an option still holds
    // over the file.
    if (!options.seed) options.seed = seed;
  }
  // Must follow every take above, or a valid key would be reported as unknown.
  design.refuseUnknown();
  con.giveAnswers(std::move(answers));
}

}  // namespace simengine
