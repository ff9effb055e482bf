#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "console/pace_ticker.h"
#include "console/platform.h"

namespace console {

/// The keyboard of a real terminal. The terminal is put into a mode that
/// delivers each key at once; a reader thread notices F9 as it is pressed,
/// also while the program computes, and queues the other keys for the line
/// editor of readLine (backspace, Ctrl-U, Ctrl-D at an empty line ends the
/// input). The terminal's mode is restored on every way out. In the
/// background the reader leaves the keys to the shell and reads only when
/// the program waits for one, which stops the program until `fg`. The
/// reader thread is the keyboard's own: destroying the keyboard ends it and
/// waits for it.
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  std::optional<std::string> readLine(Screen& echo) override;
  void arm() override;
  bool waitForF9() override;
  void dropTypeAhead() override;

 private:
  void readKeys();
  /// Whether the program waits for a key that has not come yet (an answer,
  /// F9 at a pause).
  bool waitedFor();
  std::optional<char> nextByte();
  /// Waits `ms` milliseconds; false when the keyboard is being destroyed.
  bool rest(int ms);

  int fd_;
  /// Written once by the destructor, so that the reader's poll returns.
  int wake_[2] = {-1, -1};
  std::atomic<bool> closing_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<char> keys_;
  bool end_ = false;
  int keyWaits_ = 0;          ///< Waits for an answer's key under way.
  int f9Waits_ = 0;           ///< Waits for F9 under way.
  unsigned long f9Seen_ = 0;  ///< f9Count_ when the wait for F9 began.
  std::atomic<bool> armed_{false};
  unsigned long f9Count_ = 0;
  std::thread reader_;  ///< Started last, when everything it uses is there.
};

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

/// The system's clock.
class SystemClock : public Clock {
 public:
  std::chrono::system_clock::time_point wallTime() override;
  double monotonicSeconds() override;
  bool timesWork() const override { return true; }
  void startPacing(std::chrono::milliseconds period) override { pace_.start(period); }
  void stopPacing() override { pace_.stop(); }
  bool paceDue() override { return pace_.due(); }

 private:
  PaceTicker pace_;
};

/// The system's entropy source.
class SystemEntropy : public EntropySource {
 public:
  std::uint64_t seed() override;
};

}  // namespace console
