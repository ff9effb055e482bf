#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "console/line_writer.h"
#include "console/platform.h"

namespace console {

/// Thrown to end the program: by endProgram (status 0) and by a failure
/// (status 1, its line already on the screen). Caught only by runDialogue.
struct ProgramEnd {
  int status = 0;
};

class Console;

/// How long a file's lock is waited for while another program holds it.
inline constexpr std::chrono::milliseconds kLockPatience{5000};

/// A sequential text file in the console's directory: code page 437, lines
/// ended by CR LF. Every completed line of a file opened for appending is
/// handed to the system at once, so a killed program loses no line it has
/// written.
class TextFile : public LineWriter {
 public:
  TextFile() = default;
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
  ~TextFile() override;

  bool isOpen() const { return open_; }

  /// Skips blanks and line ends and reads one number; the number ends at a
  /// blank, a comma or a line end. Fails with "Input past end of file" when
  /// no number is left; an item that is not a number, or too large for
  /// single precision, reads as 0.
  float readNumber();

  /// Writes out what is pending and closes the file. A file opened with
  /// openOutput replaces its old contents only now, in one step.
  void closeFile();

  /// Lines written to a file opened for appending from here to endBlock
  /// stay together: other programs appending to the same file by the same
  /// rule write before or after them, never between. Each line still
  /// reaches the file as it ends. While the program waits for the user the
  /// others may write; a program that keeps its block for seconds is not
  /// waited for.
  void beginBlock();
  void endBlock();

 protected:
  void put(std::string_view cp437) override;
  void putLineEnd() override;

 private:
  friend class Console;
  enum class Mode { append, input, output };
  TextFile(Console* console, std::unique_ptr<OpenFile> file, Mode mode, std::string path);
  void writeOut();
  /// Hands what is pending to the system; 0 or the error number.
  int handOver();
  bool fillInput();
  /// Takes the file's lock for one write or a block; false if not had.
  bool lock();
  void closeQuietly() noexcept;

  Console* console_ = nullptr;
  std::unique_ptr<OpenFile> file_;  ///< None for openOutput until closeFile.
  bool open_ = false;
  Mode mode_ = Mode::append;
  std::string path_;      ///< The file's name in its directory.
  std::string pending_;   ///< Written characters not yet handed over.
  std::string input_;     ///< Read ahead, for readNumber.
  std::size_t inputPos_ = 0;
  bool inputEnd_ = false;
  /// Becomes 0 once another program kept the lock too long, so that such
  /// a program costs one wait, not one per line; back when the lock is had.
  std::chrono::milliseconds patience_ = kLockPatience;
};

/// Keeps the lines that a scope writes to a file together (TextFile::beginBlock).
class LinesTogether {
 public:
  explicit LinesTogether(TextFile& file) : file_(file) { file_.beginBlock(); }
  ~LinesTogether() { file_.endBlock(); }
  LinesTogether(const LinesTogether&) = delete;
  LinesTogether& operator=(const LinesTogether&) = delete;

 private:
  TextFile& file_;
};

/// The console of one program run: the screen with its cursor column, the
/// keyboard with the interrupt key F9, the clock, the entropy source and the
/// text files.
class Console : public LineWriter {
 public:
  explicit Console(const Platform& platform);
  ~Console() override;

  /// Clears the screen; the cursor goes to column 0 of the top line.
  void clearScreen();

  /// Writes the prompt and reads one number; refused answers get
  /// "Redo from start" (after "Overflow" for a too large value) and the
  /// prompt again. The first question after the interrupt key was armed
  /// follows a computation (a set, a listing that paused): keys typed before
  /// it appeared are dropped, so that they answer nothing (askText too).
  float askNumber(std::string_view prompt);
  /// Writes the prompt and reads one text (code page 437).
  std::string askText(std::string_view prompt);

  /// Today's date, mm-dd-yyyy, local time, seconds rounded as in timeText.
  std::string dateText();
  /// The time of day, hh:mm:ss, local time, rounded to the nearest second.
  std::string timeText();
  /// Seconds on the monotonic clock, for elapsed time.
  double monotonicSeconds();
  /// A seed from the system's entropy source.
  std::uint64_t entropySeed();

  /// Whether a person reads the screen as it is written (a terminal),
  /// rather than a file or a pipe that takes every byte.
  bool screenIsTerminal() const { return screen_.isTerminal(); }
  /// The clock's pace for a progress display (Clock::startPacing): paceDue
  /// is a flag test, true at once and then about once a period.
  void startPacing(std::chrono::milliseconds period) { clock_.startPacing(period); }
  void stopPacing() { clock_.stopPacing(); }
  bool paceDue() { return clock_.paceDue(); }

  /// From now on F9 is noticed. Arming again is harmless.
  void armInterruptKey() {
    keyboard_.arm();
    computing_ = true;
  }
  /// Check point: true once per noticed press of F9. A flag test.
  bool interruptKeyPressed() {
    if (!keyboard_.pressed.load(std::memory_order_relaxed)) return false;
    return keyboard_.consumePress();
  }
  /// Discards a press of F9 noticed before this point (at a listing pause,
  /// at the hand-over to a set), so that it neither ends a later pause nor
  /// halts a set. An F9 that a script places after this point is kept.
  void discardInterruptKey() { keyboard_.discardNoticed(); }
  /// Waits for a press of F9 and consumes it.
  void waitForInterruptKey();

  /// Closes every open file and ends the program with status 0.
  [[noreturn]] void endProgram();
  /// Ends the program at once with the failure's line, status 1.
  [[noreturn]] void fail(std::string_view message);

  /// Opens for writing behind the contents; a missing file is created.
  /// A name that is no regular file or device fails ("Permission denied").
  TextFile openAppend(std::string_view name);
  /// Opens a regular file for reading from its start.
  TextFile openInput(std::string_view name);
  /// Opens for new contents, which replace the old ones at closeFile.
  TextFile openOutput(std::string_view name);
  /// What stands under the name in the console's directory.
  FileKind fileKind(std::string_view name);

  /// Appends to `out` the screen's bytes for `cp437`, for printEncodedLines.
  /// Safe on any thread, also while the console's own thread writes.
  void encodeForScreen(std::string_view cp437, std::string& out) const {
    screen_.encode(cp437, out);
  }
  /// Writes whole lines that encodeForScreen made of text ending with a line
  /// end, as printing their text would; the cursor is then at the start of
  /// a line.
  void printEncodedLines(std::string_view bytes);

  /// Makes the screen show everything written so far.
  void flush() {
    screen_.flush();
    if (screen_.failure() != 0) screenLost();
  }

 protected:
  void put(std::string_view cp437) override;
  void putLineEnd() override;

 private:
  friend class TextFile;
  std::string readAnswer(std::string_view prompt);
  /// A screen that can no longer be written ends the program: the failure's
  /// line goes to where it can still be seen, and the status is 1.
  void screenLost();
  std::string pathOf(std::string_view name) const;
  [[noreturn]] void failFile(int error, bool reading);
  /// The file whose block is open (TextFile::beginBlock), and whether its
  /// lock is held; the lock is let go while the user is waited for.
  void waitingForUser(bool waiting);
  /// The block of a file that is closed ends with it.
  void forgetBlock(const OpenFile* file);
  /// An open that failed: named by what stands under the name if that is
  /// what refused it.
  [[noreturn]] void failOpen(const std::string& path, int error, bool reading);
  /// Puts `contents` in the place of the file, in one step where the
  /// directory allows, else by rewriting the file in place.
  void replaceFile(const std::string& path, std::string_view contents);
  void rewriteInPlace(const std::string& path, std::string_view contents, int replaceError);
  /// The local time of the clock's time point rounded to the second; the
  /// conversion is made once per second, as a set asks for it per experiment.
  const std::tm& roundedLocalTime();

  Screen& screen_;
  Keyboard& keyboard_;
  Clock& clock_;
  EntropySource& entropy_;
  std::string directory_;
  FileSystem& files_;
  bool ending_ = false;  ///< A failure's line is being shown.
  OpenFile* blockFile_ = nullptr;
  int blockDepth_ = 0;
  bool blockLocked_ = false;
  std::time_t localSecond_ = -1;
  bool computing_ = false;  ///< Armed since the last question.
  std::tm local_{};
};

}  // namespace console
