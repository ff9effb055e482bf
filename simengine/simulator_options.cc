/*
 * Reads a simulator program's command line options into a SimulatorOptions and hands it to the
 * dialogue. One table lists the options for the console, and both its check and the final reading
 * go through apply, so a value meets the same rule in both places. Complaints travel as text, and
 * an empty text means that nothing is wrong. A value is first judged by itself; how the options go
 * together is judged only after the last one is in, since they may come in any order. An empty
 * list stands for an option that was not given, which holds because numberList never returns an
 * empty one.
 */
#include "simengine/simulator_options.h"

#include <array>
#include <charconv>
#include <system_error>

#include "console/answer_parser.h"
#include "console/run.h"

namespace simengine {

namespace {

using console::quoted;

/// The whole text as a decimal whole number of type T; nothing else (no
/// sign, blank or second number) is read as one.
template <typename T>
std::optional<T> wholeNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so stop != end refuses "12x" and "1,2".
  // A number too large for T comes back as an error instead of wrapping: 18446744073709551616 is
  // no 64-bit seed.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

/// Numbers as an answer gives them, separated by commas, each one `fits`,
/// at most `most` of them; none when one is not.
template <class Fits>
std::optional<std::vector<float>> numberList(std::string_view text, std::size_t most, Fits fits) {
  std::vector<float> values;
  for (;;) {
    // Without a comma, find gives npos and substr then takes all the rest, so the last item needs
    // no case of its own.
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const console::NumberAnswer answer = console::parseNumberAnswer(item);
    const bool blank = item.find_first_not_of(" \t") == std::string_view::npos;
    // The blank test stands apart from the parser's status so that an empty item is refused
    // whatever the parser makes of it: "0.01,,0.05" and "0.01," both fail. `fits` sees only
    // accepted values. The size is compared before the item is added, so exactly `most` items pass
    // and one more refuses the whole list.
    if (blank || answer.status != console::NumberAnswer::Status::accepted || !fits(answer.value) ||
        values.size() == most) {
      return std::nullopt;
    }
    values.push_back(answer.value);
    if (comma == std::string_view::npos) return values;
    text.remove_prefix(comma + 1);
  }
}

/// The P's of --nominal-p: each above 0 and at most 0.1.
std::optional<std::vector<float>> nominalPs(std::string_view text) {
  // The bound is the float 0.1f because v is a float: the float nearest to 0.1 lies slightly above
  // the double 0.1, so a comparison with the double would refuse an answer of exactly 0.1.
  return numberList(text, kMaxNominalPs, [](float v) { return v > 0 && v <= 0.1f; });
}

/// The steps of --looks: whole numbers from 2 (a test needs two
/// observations a group) to kLargestLookStep, strictly increasing.
std::optional<std::vector<float>> lookSteps(std::string_view text) {
  // The range is tested before the cast to int, which is undefined for a float that int cannot
  // hold. The cast drops any fraction, so 20.5 becomes 20 and no longer equals v.
  auto steps = numberList(text, kMaxNominalPs, [](float v) {
    return v >= 2 && v <= static_cast<float>(kLargestLookStep) &&
           v == static_cast<float>(static_cast<int>(v));
  });
  if (!steps) return std::nullopt;
  // Each step is compared with the one before it; 20,40,40 is refused at the second 40. A single
  // step passes without a comparison.
  for (std::size_t k = 1; k < steps->size(); ++k) {
    if (!((*steps)[k] > (*steps)[k - 1])) return std::nullopt;
  }
  return steps;
}

/// Sets the option `name` from its value; the complaint when the value is
/// wrong, with the options left as they were.
std::string apply(SimulatorOptions& options, std::string_view name, std::string_view value) {
  if (name == "--seed") {
    // Read as a 64-bit integer and not as a float like the lists' numbers: a float holds every
    // whole number only up to 16777216, and larger seeds would run together.
    const auto seed = wholeNumber<std::uint64_t>(value);
    if (!seed) {
      return quoted(name) + " takes a whole number from 0 to 18446744073709551615, not " +
             quoted(value);
    }
    options.seed = *seed;
  } else if (name == "--threads") {
    const auto threads = wholeNumber<int>(value);
    if (!threads || *threads < 1 || *threads > kMaxThreads) {
      return quoted(name) + " takes a whole number from 1 to " + std::to_string(kMaxThreads) +
             ", not " + quoted(value);
    }
    options.threads = *threads;
  } else if (name == "--nominal-p") {
    auto ps = nominalPs(value);
    if (!ps) {
      return quoted(name) + " takes 1 to " + std::to_string(kMaxNominalPs) +
             " P's above 0 and at most 0.1, separated by commas, not " + quoted(value);
    }
    options.nominalP = std::move(*ps);
  } else if (name == "--looks") {
    auto steps = lookSteps(value);
    if (!steps) {
      return quoted(name) + " takes 1 to " + std::to_string(kMaxNominalPs) +
             " steps, whole numbers from 2 to " + std::to_string(kLargestLookStep) +
             ", strictly increasing and separated by commas, not " + quoted(value);
    }
    options.looks = std::move(*steps);
  } else if (name == "--futility-p") {
    // One P fewer than the most tests, since the final test takes none. Whether the count fits the
    // tests is left to crossCheck, as the options that give the tests may still follow.
    auto ps = numberList(value, kMaxNominalPs - 1, [](float v) { return v > 0 && v <= 1; });
    if (!ps) {
      return quoted(name) + " takes a P above 0 and at most 1 for each interim test, " +
             "separated by commas, not " + quoted(value);
    }
    options.futilityP = std::move(*ps);
  } else if (name == "--until") {
    const console::NumberAnswer answer = console::parseNumberAnswer(value);
    const bool blank = value.find_first_not_of(" \t") == std::string_view::npos;
    if (blank || answer.status != console::NumberAnswer::Status::accepted) {
      return quoted(name) + " takes a number, not " + quoted(value);
    }
    options.until = answer.value;
  } else if (name == "--progress") {
    using Progress = SimulatorOptions::Progress;
    if (value == "all") {
      options.progress = Progress::all;
    } else if (value == "paced") {
      options.progress = Progress::paced;
    } else if (value == "none") {
      options.progress = Progress::none;
    } else {
      return quoted(name) + " takes all, paced or none, not " + quoted(value);
    }
  } else if (name == "--design") {
    // Only an empty name is refused here; the file itself is not opened.
    if (value.empty()) return quoted(name) + " needs a file name";
    options.design = std::string(value);
  } else {
    return "unknown option " + quoted(name);
  }
  return {};
}

/// The console's check of one value, as the command line meets it.
std::string check(std::string_view name, std::string_view value) {
  // The scratch options are thrown away, so a value is checked without regard to the others;
  // crossCheck sees them together later.
  SimulatorOptions scratch;
  return apply(scratch, name, value);
}

/// The complaint when the options do not go together; empty when they do.
std::string crossCheck(const SimulatorOptions& o) {
  if (!o.looks.empty() && !o.nominalP.empty() && o.looks.size() != o.nominalP.size()) {
    return "'--looks' gives " + std::to_string(o.looks.size()) + " tests and " + "'--nominal-p' " +
           std::to_string(o.nominalP.size()) + " P's: give one P for each test";
  }
  if (!o.futilityP.empty()) {
    // Either list gives the number of tests; where both are given, the check above has made their
    // lengths equal.
    const std::size_t tests = !o.looks.empty() ? o.looks.size() : o.nominalP.size();
    if (tests == 0)
      return "'--futility-p' goes with '--looks' or '--nominal-p', which give the tests";
    // Adding 1 on the left avoids subtracting from an unsigned count. With one test there is no
    // interim test, so even a single P is refused: 1 + 1 is not 1.
    if (o.futilityP.size() + 1 != tests) {
      return "'--futility-p' takes a P for each of the " + std::to_string(tests - 1) +
             " interim tests, not " + std::to_string(o.futilityP.size());
    }
  }
  return {};
}

}  // namespace

std::span<const console::ProgramOption> simulatorOptions() {
  // Static, and built before the table that uses it, so the text lives as long as the table's
  // entries.
  static const std::string threadsHelp =
      "  --threads N  run the experiments of a set on N worker threads (1 to " +
      std::to_string(kMaxThreads) +
      ");\n"
      "               without it, on every core the program may use\n";
  static const std::string nominalPHelp =
      "  --nominal-p P1,...,PK\n"
      "               a nominal P for each test of a set, the last for the final\n"
      "               test (K from 1 to " +
      std::to_string(kMaxNominalPs) +
      ", each above 0 and at most 0.1): the\n"
      "               dialogue then asks for K - 1 interim tests and no P\n";
  // The returned span points into this array, so it has to outlive the call. A new option needs an
  // entry here, the array's size raised and a branch in apply, without which check calls it
  // unknown.
  static const std::array<console::ProgramOption, 8> options = {{
      {"--seed", "N",
       "  --seed N     start the first set from seed N (0 to 18446744073709551615)\n"
       "               instead of one from the system's entropy source; the same\n"
       "               seed and answers give the same report again\n",
       &check},
      {"--threads", "N", threadsHelp, &check},
      {"--nominal-p", "P,...", nominalPHelp, &check},
      {"--looks", "S,...",
       "  --looks S1,...,SK\n"
       "               the steps (per-group sample sizes) of the K tests, strictly\n"
       "               increasing, the last the maximum sample size (at most\n"
       "               10000): the dialogue then asks neither the maximum sample\n"
       "               size nor the number of interim tests\n",
       &check},
      {"--futility-p", "F,...",
       "  --futility-p F1,...,F(K-1)\n"
       "               at interim test k an experiment whose one-sided P is above\n"
       "               Fk stops for futility (with --looks or --nominal-p); the\n"
       "               report gives the power with the rule followed and without\n",
       &check},
      {"--until", "V",
       "  --until V    end an automatic run after the set whose raised value (the\n"
       "               final P, the shift or PB, the maximum sample size) reaches\n"
       "               or passes V, up to sizes of 10000; without it a run of\n"
       "               sizes ends above 100 (ruvm) or 500 (ruvb)\n",
       &check},
      {"--progress", "all|paced|none",
       "  --progress all|paced|none\n"
       "               the progress of a set on the screen: every experiment's\n"
       "               block, about 25 blocks a second, or only the set's last\n"
       "               block and no time-left lines; without it every block into\n"
       "               a file or a pipe, paced on a terminal\n",
       &check},
      {"--design", "FILE",
       "  --design FILE\n"
       "               take the answers of the dialogue from the design FILE\n"
       "               (lines 'key = value'); what it leaves out is asked\n",
       &check},
  }};
  return options;
}

// Applies the values in order, so of an option given twice the last counts, a list being replaced
// as a whole. The first complaint ends the reading and leaves the earlier values set, so a caller
// must look at the complaint before using the options.
SimulatorOptionsReading readSimulatorOptions(std::span<const console::OptionValue> values) {
  SimulatorOptionsReading reading;
  for (const console::OptionValue& value : values) {
    reading.complaint = apply(reading.options, value.name, value.value);
    if (!reading.complaint.empty()) return reading;
  }
  reading.complaint = crossCheck(reading.options);
  return reading;
}

int runSimulatorProgram(int argc, const char* const* argv, std::string_view name,
                        std::string_view purpose, SimulatorDialogue dialogue) {
  return console::runProgramWithOptions(
      argc, argv, {name, purpose, simulatorOptions()},
      [dialogue](std::span<const console::OptionValue> values) {
        const SimulatorOptionsReading reading = readSimulatorOptions(values);
        // The options are captured by copy because `reading` ends with the outer function, while
        // the start made here is returned from it. The complaint goes back beside the start, also
        // when it is empty.
        return console::ProgramStart{[dialogue, options = reading.options](console::Console& con) {
                                       dialogue(con, options);
                                     },
                                     reading.complaint};
      });
}

}  // namespace simengine
