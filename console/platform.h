#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The operating system's side of the console: screen, keyboard, clock,
// random source and files. Programs never touch these directly; the Console
// does. Real implementations live in terminal.h and real_files.h, tests use
// the scripted ones of console/testing.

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
  /// Shows a failure's line where it can still be seen once the screen can
  /// no longer be written (standard error).
  virtual void showElsewhere(std::string_view /*line*/) {}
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
  virtual ~Keyboard() = default;

  /// Reads one edited answer line (code page 437, without its line end),
  /// showing the typing on `echo`; nullopt at the end of input. An F9 press
  /// is never part of the answer.
  virtual std::optional<std::string> readLine(Screen& echo) = 0;

  /// From now on a press of F9 sets `pressed`.
  virtual void arm() = 0;

  /// Blocks until F9 is pressed and consumes the press; false at the end of
  /// input.
  virtual bool waitForF9() = 0;

  /// Consumes the press that set `pressed`; true if there was one.
  virtual bool consumePress() { return pressed.exchange(false, std::memory_order_acq_rel); }

  /// Drops presses already noticed. A scripted F9 still unread in the
  /// answers stays where it stands.
  virtual void discardNoticed() { pressed.store(false, std::memory_order_release); }

  /// Drops the keys typed so far and not yet read, so that they answer no
  /// question asked from now on. Answers from a script are answers, not
  /// typing: they are kept.
  virtual void dropTypeAhead() {}

  /// Set by the keyboard when an armed F9 is pressed, cleared by the check
  /// point that consumes it.
  std::atomic<bool> pressed{false};
};

/// The clock: the wall time for dates and times of day, and a monotonic
/// reading for elapsed time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point wallTime() = 0;
  /// Seconds on a clock that never jumps; only differences mean anything.
  virtual double monotonicSeconds() = 0;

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

/// What stands under a file's name (behind any link).
enum class FileKind {
  missing,
  regular,
  directory,
  device,  ///< A character device, such as /dev/null.
  other,   ///< A FIFO, a socket or a block device: never a text file.
};

/// A file opened through a FileSystem. Results are 0 or an error number of
/// <cerrno>. No call waits for another program, except lock, and that for a
/// limited time only.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  virtual FileKind kind() const = 0;
  /// Hands all the bytes to the system, behind what the file holds (append)
  /// or behind what was written before.
  virtual int write(std::string_view bytes) = 0;
  /// Reads up to `size` bytes: their number, 0 at the end, or minus the
  /// error number.
  virtual long read(char* buffer, std::size_t size) = 0;
  /// Puts `bytes` in place of the whole contents: written over the start,
  /// then cut to their length, so the file is never seen empty.
  virtual int rewrite(std::string_view bytes) = 0;
  /// Makes what was written survive a power cut.
  virtual int sync() = 0;
  /// Takes the file's advisory lock, shared or exclusive, among the programs
  /// that ask for it; waits for another holder up to `patience`. False when
  /// the lock could not be had (it is then not held).
  virtual bool lock(bool exclusive, std::chrono::milliseconds patience) = 0;
  virtual void unlock() = 0;
  virtual int close() = 0;
};

/// What an open gave: the file, or the error number.
struct Opened {
  std::unique_ptr<OpenFile> file;
  int error = 0;
  std::string path;  ///< createBeside: the name it chose.
};

/// The files of the directory a Console works in. Paths are the Console's
/// directory and a name. Opening never waits: a FIFO or a device under a
/// name is opened at once or refused, and its kind is reported.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual FileKind kindOf(const std::string& path) = 0;
  /// For writing behind the contents; a missing file is created.
  virtual Opened openAppend(const std::string& path) = 0;
  virtual Opened openInput(const std::string& path) = 0;
  /// For rewriting an existing file in place; never creates one.
  virtual Opened openExisting(const std::string& path) = 0;
  /// Creates a new empty file of its own beside `path`, under a name no
  /// other file has (never through a link); Opened::path is that name.
  virtual Opened createBeside(const std::string& path) = 0;
  /// Puts the file `from` in the place of `to` in one step.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
};

/// The machine's own file system (real_files.cc).
FileSystem& realFiles();

/// The edges a Console runs on, and the directory its text files live in.
struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  Clock& clock;
  EntropySource& entropy;
  std::string directory = ".";
  FileSystem& files = realFiles();
};

}  // namespace console
