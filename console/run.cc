#include "console/run.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "console/stream_keyboard.h"
#include "console/stream_screen.h"
#include "console/terminal.h"

namespace console {

int runDialogue(const Platform& platform, const Dialogue& dialogue) {
  Console con(platform);
  try {
    dialogue(con);
    con.endProgram();
  } catch (const ProgramEnd& end) {
    // Both ways out have shown everything on the screen already.
    return end.status;
  }
}

int runOnTerminal(const Dialogue& dialogue) {
  const bool typed = ::isatty(STDIN_FILENO) == 1;
  StreamScreen screen(STDOUT_FILENO, ::isatty(STDOUT_FILENO) == 1);
  std::unique_ptr<Keyboard> keyboard;
  if (typed) {
    enterKeyMode(STDIN_FILENO);
    keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO);
  } else {
    keyboard = std::make_unique<StreamKeyboard>(STDIN_FILENO);
  }
  SystemClock clock;
  SystemEntropy entropy;
  const int status = runDialogue(Platform{screen, *keyboard, clock, entropy, "."}, dialogue);
  screen.flush();
  restoreTerminal();
  // The reader thread of a terminal may still wait for a key; end at once.
  std::_Exit(status);
}

}  // namespace console
