#include "console/run.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "console/address_space.h"
#include "console/code_page.h"
#include "console/real_files.h"
#include "console/standard_streams.h"
#include "console/stream_keyboard.h"
#include "console/stream_screen.h"
#include "console/system_clock.h"
#include "console/terminal_keyboard.h"
#include "console/terminal_signals.h"

namespace console {

int runDialogue(const Platform& platform, const Dialogue& dialogue) {
  Console con(platform);
  try {
    dialogue(con);
    con.endProgram();
  } catch (const ProgramEnd& end) {
    // Both ways out have shown everything on the screen already.
    return end.status;
  } catch (const std::bad_alloc&) {
    // Under a limit on memory (ulimit -v): a failure like any other, with
    // its line, rather than an abort.
    try {
      con.fail("Out of memory");
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }
}

int runOnTerminal(const Dialogue& dialogue) {
  // Past a limit on the size of files (ulimit -f) a write fails as on a full
  // disk, with the failure's line, rather than ending the program on the
  // spot in the middle of a line.
  ::signal(SIGXFSZ, SIG_IGN);
  const bool typed = ::isatty(STDIN_FILENO) == 1;
  const bool shown = ::isatty(STDOUT_FILENO) == 1;
  // A terminal of a type that knows no clear sequence (TERM=dumb) is
  // cleared as a file is, with a form feed; the texts go out in the
  // locale's character set.
  StreamScreen screen(STDOUT_FILENO, shown && terminalClearsWithSequence(std::getenv("TERM")),
                      charsetOfEnvironment());
  if (shown) endOnFreshLine(STDOUT_FILENO);
  removeOwnFilesOnEndingSignals();
  std::unique_ptr<Keyboard> keyboard;
  if (typed) {
    enterKeyMode(STDIN_FILENO);
    keyboard = makeTerminalKeyboard(STDIN_FILENO);
  } else {
    keyboard = std::make_unique<StreamKeyboard>(STDIN_FILENO);
  }
  SystemClock clock;
  SystemEntropy entropy;
  const int status =
      runDialogue(Platform{screen, *keyboard, clock, entropy, ".", realFiles()}, dialogue);
  screen.flush();
  // The keyboard's reader thread ends with it, before the terminal's mode
  // comes back.
  keyboard.reset();
  restoreTerminal();
  return status;
}

namespace {

/// Writes the whole text; false when the stream cannot take it (a full disk,
/// a closed pipe).
bool print(std::FILE* stream, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
}

/// Runs the dialogue when the command line asks for it; otherwise prints
/// what it asks for and returns the exit status.
int answer(int argc, const char* const* argv, const ProgramIdentity& program,
           const std::function<int(const CommandLine&)>& run) {
  if (!openClosedStandardStreams()) {
    // Standard error may be the stream that is closed: the line goes to the
    // first of the two that can be written.
    const std::string line = std::string(program.name) +
                             ": a standard stream is closed and /dev/null cannot be opened\n";
    if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
      [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line.data(), line.size());
    }
    return 1;
  }
  spareTheAddressSpaceUnderALimit();
  const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : 0),
                                               argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  const CommandLine line = parseCommandLine(program, arguments);
  switch (line.action) {
    case CommandLine::Action::help:
      return print(stdout, helpText(program)) ? 0 : 1;
    case CommandLine::Action::version:
      return print(stdout, versionText(program)) ? 0 : 1;
    case CommandLine::Action::refuse:
      (void)print(stderr, refusalText(program, line.complaint));
      return 2;
    case CommandLine::Action::run:
      break;
  }
  return run(line);
}

}  // namespace

int runProgram(int argc, const char* const* argv, const ProgramIdentity& program,
               const Dialogue& dialogue) {
  return answer(argc, argv, program, [&](const CommandLine&) { return runOnTerminal(dialogue); });
}

int runProgramWithOptions(int argc, const char* const* argv, const ProgramIdentity& program,
                          const OptionsReader& reader) {
  return answer(argc, argv, program, [&](const CommandLine& line) {
    const ProgramStart start = reader(line.programValues);
    if (!start.complaint.empty()) {
      (void)print(stderr, refusalText(program, start.complaint));
      return 2;
    }
    return runOnTerminal(start.dialogue);
  });
}

}  // namespace console
