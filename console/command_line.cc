/*
 * Turns a program's argument words into one decision (run, help, version or refusal) and builds
 * the texts that go with it. The parser walks the words once against the program's own option
 * table, and the usage and help texts are built from that same table, so an option added there is
 * both accepted and listed. Nothing here prints or exits: results go back as values, and acting on
 * them is left to the caller. Words from the command line go into the parser's complaints through
 * the quoting function, which keeps them short and printable.
 */
#include "console/command_line.h"

#include <algorithm>

// SUITE_VERSION and SUITE_PACKAGE_NAME come from the build.

namespace console {

namespace {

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
    // The byte at `end` is the first one dropped. If it continues a character, the cut moves back
    // to that character's lead byte: with a two-byte character at bytes 39 and 40, `end` goes from
    // 40 to 39 and the whole character is left out.
    std::size_t end = kShownWordLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text = text.substr(0, end);
    cut = true;
  }
  std::string shown = "'";
  for (const char c : text) {
    // Where char is signed, the bytes of a UTF-8 character are negative and would pass for control
    // characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 0x20 || byte == 0x7F ? '?' : c;
  }
  return shown + (cut ? "...'" : "'");
}

namespace {

// Starts from a fresh result, so values gathered before the wrong word are dropped.
CommandLine refuse(std::string complaint) {
  CommandLine line;
  line.action = CommandLine::Action::refuse;
  line.complaint = std::move(complaint);
  return line;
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
    const auto own = std::find_if(program.options.begin(), program.options.end(),
                                  [&](const ProgramOption& option) { return option.name == name; });
    if (own == program.options.end()) {
      // Only a form such as "--help=x" gets here, as the bare words were handled above.
      if (name == "--help" || name == "--version") return refuse(quoted(name) + " takes no value");
      return refuse("unknown option " + quoted(word));
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      // Only the first '=' splits: "--name=a=b" gives "a=b", and "--name=" gives an empty value,
      // not a missing one.
      value = word.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next word is the value whatever it looks like, even "--help"; advancing `i` keeps it
      // from being read as an option.
      value = arguments[++i];
    } else {
      return refuse(quoted(name) + " needs a value");
    }

    if (own->check != nullptr) {
      std::string complaint = own->check(name, value);
      if (!complaint.empty()) return refuse(std::move(complaint));
    }
    // Both are views into the argument strings, which must outlive the result.
    line.programValues.push_back({name, value});
  }
  return line;
}

std::string usageLine(const ProgramIdentity& program) {
  std::vector<std::string> words;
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
    // The 1 is the blank before the word. A word too wide for any line still goes out whole.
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
  // The usage text ends in a newline, so the hint starts its own line.
  return std::string(program.name) + ": " + std::string(complaint) + "\n" + usageLine(program) +
         "Try '" + std::string(program.name) + " --help' for more information.\n";
}

}  // namespace console
