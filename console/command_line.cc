#include "console/command_line.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "console/answer_parser.h"

// SUITE_VERSION and SUITE_PACKAGE_NAME come from the build.

namespace console {

namespace {

/// The whole text as a decimal whole number of type T; nothing else (no
/// sign, blank or second number) is read as one.
template <typename T>
std::optional<T> wholeNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

/// The most of a word a refusal shows: enough to recognise it, never a
/// screenful (a value may be a 100 kB paste).
constexpr std::size_t kShownWordLength = 40;

/// The most columns a line of the usage takes.
constexpr std::size_t kConsoleColumns = 79;

}  // namespace

// A cut ends in "..." and never splits a UTF-8 character; a control
// character would move the cursor or change the terminal's state.
std::string quoted(std::string_view text) {
  bool cut = false;
  if (text.size() > kShownWordLength) {
    std::size_t end = kShownWordLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text = text.substr(0, end);
    cut = true;
  }
  std::string shown = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 0x20 || byte == 0x7F ? '?' : c;
  }
  return shown + (cut ? "...'" : "'");
}

namespace {

CommandLine refuse(std::string complaint) {
  CommandLine line;
  line.action = CommandLine::Action::refuse;
  line.complaint = std::move(complaint);
  return line;
}

/// The P's of --nominal-p: numbers as an answer gives them, separated by
/// commas, each above 0 and at most 0.1; none when one is not.
std::optional<std::vector<float>> nominalPs(std::string_view text) {
  std::vector<float> ps;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const NumberAnswer answer = parseNumberAnswer(item);
    const bool blank = item.find_first_not_of(" \t") == std::string_view::npos;
    if (blank || answer.status != NumberAnswer::Status::accepted || !(answer.value > 0) ||
        !(answer.value <= 0.1f) || ps.size() == static_cast<std::size_t>(kMaxNominalPs)) {
      return std::nullopt;
    }
    ps.push_back(answer.value);
    if (comma == std::string_view::npos) return ps;
    text.remove_prefix(comma + 1);
  }
}

/// Numbers as an answer gives them, separated by commas, each one `fits`,
/// at most `most` of them; none when one is not.
template <class Fits>
std::optional<std::vector<float>> numberList(std::string_view text, std::size_t most, Fits fits) {
  std::vector<float> values;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const NumberAnswer answer = parseNumberAnswer(item);
    const bool blank = item.find_first_not_of(" \t") == std::string_view::npos;
    if (blank || answer.status != NumberAnswer::Status::accepted || !fits(answer.value) ||
        values.size() == most) {
      return std::nullopt;
    }
    values.push_back(answer.value);
    if (comma == std::string_view::npos) return values;
    text.remove_prefix(comma + 1);
  }
}

/// The steps of --looks: whole numbers from 2 (a test needs two
/// observations a group) to kLargestLookStep, strictly increasing.
std::optional<std::vector<float>> lookSteps(std::string_view text) {
  auto steps = numberList(text, kMaxNominalPs, [](float v) {
    return v >= 2 && v <= static_cast<float>(kLargestLookStep) &&
           v == static_cast<float>(static_cast<int>(v));
  });
  if (!steps) return std::nullopt;
  for (std::size_t k = 1; k < steps->size(); ++k) {
    if (!((*steps)[k] > (*steps)[k - 1])) return std::nullopt;
  }
  return steps;
}

}  // namespace

CommandLine parseCommandLine(const ProgramIdentity& program,
                             std::span<const char* const> arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view word = arguments[i];
    if (word == "--help" || word == "-h") {
      line.action = CommandLine::Action::help;
      return line;
    }
    if (word == "--version") {
      line.action = CommandLine::Action::version;
      return line;
    }
    if (!word.starts_with("--")) return refuse("unexpected argument " + quoted(word));

    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const bool valued =
        program.simulator &&
        (name == "--seed" || name == "--threads" || name == "--nominal-p" || name == "--looks" ||
         name == "--futility-p" || name == "--until" || name == "--progress" || name == "--design");
    const bool own = std::any_of(program.options.begin(), program.options.end(),
                                 [&](const ProgramOption& option) { return option.name == name; });
    if (!valued && !own) {
      if (name == "--help" || name == "--version") return refuse(quoted(name) + " takes no value");
      return refuse("unknown option " + quoted(word));
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      return refuse(quoted(name) + " needs a value");
    }

    if (own) {
      line.programValues.push_back({name, value});
    } else if (name == "--seed") {
      const auto seed = wholeNumber<std::uint64_t>(value);
      if (!seed) {
        return refuse(quoted(name) + " takes a whole number from 0 to 18446744073709551615, not " +
                      quoted(value));
      }
      line.options.seed = *seed;
    } else if (name == "--nominal-p") {
      auto ps = nominalPs(value);
      if (!ps) {
        return refuse(quoted(name) + " takes 1 to " + std::to_string(kMaxNominalPs) +
                      " P's above 0 and at most 0.1, separated by commas, not " + quoted(value));
      }
      line.options.nominalP = std::move(*ps);
    } else if (name == "--looks") {
      auto steps = lookSteps(value);
      if (!steps) {
        return refuse(quoted(name) + " takes 1 to " + std::to_string(kMaxNominalPs) +
                      " steps, whole numbers from 2 to " + std::to_string(kLargestLookStep) +
                      ", strictly increasing and separated by commas, not " + quoted(value));
      }
      line.options.looks = std::move(*steps);
    } else if (name == "--futility-p") {
      auto ps = numberList(value, kMaxNominalPs - 1, [](float v) { return v > 0 && v <= 1; });
      if (!ps) {
        return refuse(quoted(name) + " takes a P above 0 and at most 1 for each interim test, " +
                      "separated by commas, not " + quoted(value));
      }
      line.options.futilityP = std::move(*ps);
    } else if (name == "--until") {
      const NumberAnswer answer = parseNumberAnswer(value);
      const bool blank = value.find_first_not_of(" \t") == std::string_view::npos;
      if (blank || answer.status != NumberAnswer::Status::accepted) {
        return refuse(quoted(name) + " takes a number, not " + quoted(value));
      }
      line.options.until = answer.value;
    } else if (name == "--design") {
      if (value.empty()) return refuse(quoted(name) + " needs a file name");
      line.options.design = std::string(value);
    } else if (name == "--progress") {
      using Progress = SimulatorOptions::Progress;
      if (value == "all") {
        line.options.progress = Progress::all;
      } else if (value == "paced") {
        line.options.progress = Progress::paced;
      } else if (value == "none") {
        line.options.progress = Progress::none;
      } else {
        return refuse(quoted(name) + " takes all, paced or none, not " + quoted(value));
      }
    } else {
      const auto threads = wholeNumber<int>(value);
      if (!threads || *threads < 1 || *threads > kMaxThreads) {
        return refuse(quoted(name) + " takes a whole number from 1 to " +
                      std::to_string(kMaxThreads) + ", not " + quoted(value));
      }
      line.options.threads = *threads;
    }
  }
  if (line.action == CommandLine::Action::run) {
    const SimulatorOptions& o = line.options;
    if (!o.looks.empty() && !o.nominalP.empty() && o.looks.size() != o.nominalP.size()) {
      return refuse("'--looks' gives " + std::to_string(o.looks.size()) + " tests and " +
                    "'--nominal-p' " + std::to_string(o.nominalP.size()) +
                    " P's: give one P for each test");
    }
    if (!o.futilityP.empty()) {
      const std::size_t tests = !o.looks.empty() ? o.looks.size() : o.nominalP.size();
      if (tests == 0)
        return refuse("'--futility-p' goes with '--looks' or '--nominal-p', which give the tests");
      if (o.futilityP.size() + 1 != tests) {
        return refuse("'--futility-p' takes a P for each of the " + std::to_string(tests - 1) +
                      " interim tests, not " + std::to_string(o.futilityP.size()));
      }
    }
  }
  return line;
}

std::string usageLine(const ProgramIdentity& program) {
  std::vector<std::string> words;
  if (program.simulator) {
    words = {
        "[--seed N]",           "[--threads N]", "[--nominal-p P,...]",         "[--looks S,...]",
        "[--futility-p F,...]", "[--until V]",   "[--progress all|paced|none]", "[--design FILE]"};
  }
  for (const ProgramOption& option : program.options) {
    words.push_back("[" + std::string(option.name) + " " + std::string(option.valueName) + "]");
  }
  words.insert(words.end(), {"[--help]", "[--version]"});
  // A line that would pass the console's 79 columns goes on below, under the
  // first option.
  const std::string head = "Usage: " + std::string(program.name);
  std::string text;
  std::string line = head;
  for (const std::string& word : words) {
    if (line.size() + 1 + word.size() > kConsoleColumns) {
      text += line + "\n";
      line = std::string(head.size(), ' ');
    }
    line += " " + word;
  }
  return text + line + "\n";
}

std::string helpText(const ProgramIdentity& program) {
  std::string text = usageLine(program);
  text += std::string(program.purpose) + "\n";
  text +=
      "With no option the program asks its questions one screen at a time; the\n"
      "answers may also come, one a line, from a file on standard input.\n"
      "\n"
      "Options:\n";
  if (program.simulator) {
    text +=
        "  --seed N     start the first set from seed N (0 to 18446744073709551615)\n"
        "               instead of one from the system's entropy source; the same\n"
        "               seed and answers give the same report again\n"
        "  --threads N  run the experiments of a set on N worker threads (1 to " +
        std::to_string(kMaxThreads) +
        ");\n"
        "               without it, on every core the program may use\n"
        "  --nominal-p P1,...,PK\n"
        "               a nominal P for each test of a set, the last for the final\n"
        "               test (K from 1 to " +
        std::to_string(kMaxNominalPs) +
        ", each above 0 and at most 0.1): the\n"
        "               dialogue then asks for K - 1 interim tests and no P\n"
        "  --looks S1,...,SK\n"
        "               the steps (per-group sample sizes) of the K tests, strictly\n"
        "               increasing, the last the maximum sample size (at most\n"
        "               10000): the dialogue then asks neither the maximum sample\n"
        "               size nor the number of interim tests\n"
        "  --futility-p F1,...,F(K-1)\n"
        "               at interim test k an experiment whose one-sided P is above\n"
        "               Fk stops for futility (with --looks or --nominal-p); the\n"
        "               report gives the power with the rule followed and without\n"
        "  --until V    end an automatic run after the set whose raised value (the\n"
        "               final P, the shift or PB, the maximum sample size) reaches\n"
        "               or passes V, up to sizes of 10000; without it a run of\n"
        "               sizes ends above 100 (ruvm) or 500 (ruvb)\n"
        "  --progress all|paced|none\n"
        "               the progress of a set on the screen: every experiment's\n"
        "               block, about 25 blocks a second, or only the set's last\n"
        "               block and no time-left lines; without it every block into\n"
        "               a file or a pipe, paced on a terminal\n"
        "  --design FILE\n"
        "               take the answers of the dialogue from the design FILE\n"
        "               (lines 'key = value'); what it leaves out is asked\n";
  }
  for (const ProgramOption& option : program.options) text += option.help;
  text +=
      "  -h, --help   print this help and exit\n"
      "  --version    print the program's name and version and exit\n"
      "\n"
      "The manual page " +
      std::string(program.name) + "(1) describes the program in full.\n";
  return text;
}

std::string versionText(const ProgramIdentity& program) {
  return std::string(program.name) + " (" SUITE_PACKAGE_NAME ") " SUITE_VERSION "\n";
}

std::string refusalText(const ProgramIdentity& program, std::string_view complaint) {
  return std::string(program.name) + ": " + std::string(complaint) + "\n" + usageLine(program) +
         "Try '" + std::string(program.name) + " --help' for more information.\n";
}

}  // namespace console
