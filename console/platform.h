#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/file_system.h"

// The operating system's side of the console: screen, keyboard, clock,
// random source and files (file_system.h). Programs never touch these
// directly; the Console does. Real implementations live in stream_screen.h,
// terminal_keyboard.h (with terminal_signals.h), system_clock.h and
// real_files.h; tests use the scripted ones of console/testing.

namespace console {

/// Where the screen's characters go. Texts arrive in code page 437.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void write(std::string_view cp437) = 0;
  virtual void clear() = 0;
  /// Appends to `out` the bytes that writing `cp437` would hand on. Safe on
  /// any thread while the screen is written: it reads no state of the
  /// screen's output.
  virtual void encode(std::string_view cp437, std::string& out) const { out.append(cp437); }
  /// Writes bytes that encode() made, as writing their text would.
  virtual void writeEncoded(std::string_view bytes) { write(bytes); }
  /// Makes everything written so far visible.
  virtual void flush() = 0;
  /// Shows a line beside the screen's texts (standard error): a failure's
  /// line where it can still be seen once the screen can no longer be
  /// written, or a line about how the program runs. Where that line appears
  /// on the screen's own terminal it comes on a line of its own, and an
  /// unfinished line (a prompt) is drawn again below it.
  virtual void showElsewhere(std::string_view /*line*/) {}
  /// Draws the unfinished line the screen stands in (a prompt and what was
  /// typed behind it) again, on a line that something else has ended: a
  /// stop (Ctrl-Z) and `fg` at a prompt.
  virtual void redrawLine() {}
  /// Whether a person reads the screen as it is written (a terminal), rather
  /// than a file or a pipe taking every byte.
  virtual bool isTerminal() const { return false; }

  /// The error number of a write to the screen that failed, 0 while every
  /// write succeeds. A screen that failed drops what it is given.
  int failure() const { return failure_; }

 protected:
  int failure_ = 0;
};

/// Where answers and the interrupt key come from.
class Keyboard {
 public:
  Keyboard();
  virtual ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  /// Reads one edited answer line (code page 437, without its line end),
  /// showing the typing on `echo`; nullopt at the end of input. An F9 press
  /// is never part of the answer.
  virtual std::optional<std::string> readLine(Screen& echo) = 0;

  /// From now on a press of F9 is noticed (pressNoticed).
  virtual void arm() = 0;

  /// Blocks until F9 is pressed and consumes the press; false at the end of
  /// input.
  virtual bool waitForF9() = 0;

  /// Whether an armed press of F9 has been noticed and not yet consumed:
  /// the test of every check point, so a load of a flag and no more. Safe
  /// while another thread notices a press.
  bool pressNoticed() const;

  /// Consumes the press that pressNoticed tells of; true if there was one.
  virtual bool consumePress() { return takePress(); }

  /// Drops presses already noticed. A scripted F9 still unread in the
  /// answers stays where it stands.
  virtual void discardNoticed() { notePress(false); }

  /// Drops the keys typed so far and not yet read, so that they answer no
  /// question asked from now on. Answers from a script are answers, not
  /// typing: they are kept.
  virtual void dropTypeAhead() {}

 protected:
  /// Raises (an armed F9 is pressed) or lowers the flag that pressNoticed
  /// tests; safe on any thread.
  void notePress(bool noticed);
  /// Lowers the flag; whether it was raised.
  bool takePress();

 private:
  struct PressFlag;
  std::unique_ptr<PressFlag> press_;
};

/// The clock: the wall time for dates and times of day, and a monotonic
/// reading for elapsed time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point wallTime() = 0;
  /// Seconds on a clock that never jumps; only differences mean anything.
  virtual double monotonicSeconds() = 0;
  /// Whether the monotonic readings follow real time, so that a piece of
  /// work can be timed by them (a test's clock stands still or ticks per
  /// reading, and times nothing).
  virtual bool timesWork() const { return false; }

  /// The pace of a progress display: from startPacing until stopPacing,
  /// paceDue is true at once and then about once every `period`. A test of
  /// a flag, so that a loop may ask on every round without reading the clock.
  virtual void startPacing(std::chrono::milliseconds /*period*/) {}
  virtual void stopPacing() {}
  virtual bool paceDue() { return true; }
};

/// The system's entropy source, for seeding the simulators' generators.
class EntropySource {
 public:
  virtual ~EntropySource() = default;
  virtual std::uint64_t seed() = 0;
};

/// The edges a Console runs on, and the directory its text files live in.
struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  Clock& clock;
  EntropySource& entropy;
  std::string directory;
  FileSystem& files;
};

}  // namespace console
