#pragma once

#include <memory>

#include "console/platform.h"

namespace console {

/// The keyboard of a real terminal on `fd`, which enterKeyMode has put into
/// a mode that delivers each key at once. A reader of the keyboard's own
/// notices F9 as it is pressed, also while the program computes, and keeps
/// the other keys for the line editor of readLine (backspace, Ctrl-U,
/// Ctrl-D at an empty line ends the input); a prompt whose line a stop
/// (Ctrl-Z) ended is drawn again once the program is continued. In the
/// background the reader leaves the keys to the shell and reads only when
/// the program waits for one, which stops the program until `fg`.
/// Destroying the keyboard ends its reader and waits for it.
std::unique_ptr<Keyboard> makeTerminalKeyboard(int fd);

}  // namespace console
