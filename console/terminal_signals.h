#pragma once

// The signals that end or stop a program, and the terminal's mode, which
// they must give back: the program's side of the terminal.

namespace console {

/// Puts the terminal on `fd` into key-at-a-time mode and arranges that its
/// old mode comes back at exit and on the signals that end a program
/// (which are then re-raised, so that the program ends as killed by them).
/// Ctrl-Z (SIGTSTP) gives the terminal its old mode back before the program
/// stops; the key mode is taken again whenever the program is back in the
/// foreground (continued by `fg`, or brought back after `bg`). From the
/// background the program leaves the terminal's mode alone.
void enterKeyMode(int fd);
/// Gives the terminal its old mode back now.
void restoreTerminal();
/// Makes a signal that ends the program first end the line that the screen
/// on terminal `fd` stands in, so that the shell's prompt comes on a fresh
/// line.
void endOnFreshLine(int fd);
/// Makes a signal that ends the program first remove the file that was
/// being made to replace a data file (removeReplacementInProgress), also
/// where the program has no terminal; the program then ends as killed by it.
void removeOwnFilesOnEndingSignals();
/// Keeps the signals that end or stop the program off the calling thread,
/// so that their handlers run on the program's own thread, which is the one
/// that writes the screen: no write of another thread can then land behind
/// the line end a handler writes. Every thread but the program's own calls
/// it first.
void keepProgramSignalsOffThisThread();
/// Tells whether the last character handed to the screen's terminal ended
/// a line.
void noteScreenLine(bool ended);

// For the terminal's keyboard (terminal_keyboard.cc).

/// Whether the program is in the foreground of terminal `fd`. A terminal
/// that is not the program's controlling terminal (or one hung up) knows no
/// foreground: the program counts as in it.
bool inForeground(int fd);
/// Takes the key mode where it is wanted, the terminal is not in it and no
/// stop is under way: a program brought back to the foreground without
/// being continued (fg after bg).
void takeKeyModeWhereWanted();
/// Whether the key mode is wanted and the terminal not in it.
bool keyModeWantedButNotSet();
/// Whether a stop ended the screen's unfinished line since the last call.
bool takeLineEndedByStop();

}  // namespace console
