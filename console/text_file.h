#pragma once

#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/line_writer.h"

namespace console {

/// How long a file's lock is waited for before the program says, beside
/// the screen, that it waits for another program. A program holds the lock
/// of "RUV.DAT" only for one write, never while it waits for its user or its
/// screen, so such a wait is short.
inline constexpr std::chrono::milliseconds kLockPatience{5000};
/// Waits for a lock as long as another program holds it.
inline constexpr std::chrono::milliseconds kLockWaitedFor = std::chrono::milliseconds::max();

/// Ends the program with a failure's line (Console::fail): what a text file
/// does when an operation on it fails; and says a line beside the screen.
class FailureHandler {
 public:
  [[noreturn]] virtual void fail(std::string_view message) = 0;
  virtual void note(std::string_view line) = 0;

 protected:
  ~FailureHandler() = default;
};

/// The one block of lines that a console keeps together at a time
/// (TextFile::beginBlock): the file it is in, how deeply blocks nest in it,
/// and its lines not yet handed to the system.
struct LineBlock {
  OpenFile* file = nullptr;
  int depth = 0;
  std::string lines;
  std::string path;  ///< The file's name, for the waiting line.
  FailureHandler* failure = nullptr;
  /// Whether the program has said that it waits for another's lock: once.
  bool waitSaid = false;

  /// The block of a file that is closed ends with it.
  void forget(const OpenFile* closed);
  /// Hands the block's lines so far to the system, in one write under the
  /// file's lock, before the user is waited for: the user sees them in the
  /// file, and other programs write meanwhile.
  void waitingForUser();
  /// Hands the lines to the system in one write under the file's lock; 0 or
  /// the error number.
  int handOver();
};

/// Writes `bytes` behind the contents of `file` under its lock, in one
/// write: waits for the lock as long as another program holds it (saying
/// so through `failure` after kLockPatience, once: `waitSaid`), and first ends a last
/// line that was cut short. Where the file system has no locks the bytes are
/// written as they are. 0 or the error number.
int writeUnderLock(OpenFile& file, std::string_view bytes, const std::string& path,
                   FailureHandler& failure, bool& waitSaid);

/// Puts `bytes` in the place of the file under `path` (a new file where none
/// is) in one step: written into a file beside it (createBeside, which takes
/// the old file's access), made to survive a power cut, then renamed into
/// place, so that an interruption leaves either the old file or the new one.
/// 0, or the error number; the file under `path` is then as it was and
/// nothing is left beside it.
int replaceWholeFile(FileSystem& files, const std::string& path, std::string_view bytes);

/// A sequential text file in the console's directory: code page 437, lines
/// ended by CR LF. Every completed line of a file opened for appending is
/// handed to the system at once, or, inside a block, with the block's last
/// line; so a killed program loses no line it has written outside a block
/// that was not yet complete.
class TextFile : public LineWriter {
 public:
  enum class Mode { append, input, output };

  TextFile() = default;
  /// The file `file` under `path`, opened by a console: `failure` ends the
  /// program when an operation fails, `files` is the file system the file
  /// lives in (openOutput has no `file` and replaces the one under `path` at
  /// closeFile), `block` is the console's block of lines.
  TextFile(FailureHandler& failure, FileSystem& files, LineBlock& block,
           std::unique_ptr<OpenFile> file, Mode mode, std::string path);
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
  /// stay together: they reach the file in one write under its lock when
  /// the block ends, so other programs appending to the same file by the
  /// same rule write before or after them, never between. Before the
  /// program waits for the user the lines so far are written, and the block
  /// goes on after whatever others write meanwhile. The lock is never held
  /// while the program writes its screen or waits for its user, or is
  /// stopped there.
  void beginBlock();
  void endBlock();
  /// endBlock where a failure can no longer be said.
  void endBlockQuietly() noexcept;
  /// endBlock that gives back 0 or the error number of the block's write
  /// instead of ending the program (LinesTogether::end).
  int endBlockWithError();

 protected:
  void put(std::string_view cp437) override;
  void putLineEnd() override;

 private:
  void writeOut();
  /// Hands what is pending to the system; 0 or the error number.
  int handOver();
  bool fillInput();
  void closeQuietly() noexcept;
  /// Ends the program through the console with the failure's line.
  [[noreturn]] void fail(std::string_view message);
  [[noreturn]] void failWith(int error, bool reading);
  /// Puts `contents` in the place of the file, in one step where the
  /// directory allows, else by rewriting the file in place.
  void replaceFile(std::string_view contents);
  void rewriteInPlace(std::string_view contents, int replaceError);

  FailureHandler* failure_ = nullptr;
  FileSystem* files_ = nullptr;
  LineBlock* block_ = nullptr;
  std::unique_ptr<OpenFile> file_;  ///< None for openOutput until closeFile.
  bool open_ = false;
  Mode mode_ = Mode::append;
  std::string path_;     ///< The file's name in its directory.
  std::string pending_;  ///< Written characters not yet handed over.
  std::string input_;    ///< Read ahead, for readNumber.
  std::size_t inputPos_ = 0;
  bool inputEnd_ = false;
};

/// Keeps the lines that a scope writes to a file together (TextFile::beginBlock).
class LinesTogether {
 public:
  explicit LinesTogether(TextFile& file) : file_(file) { file_.beginBlock(); }
  /// The block's lines are written at its end, which may fail (a full
  /// disk) and end the program; while the program already ends by an
  /// exception, what can be written is, quietly.
  ~LinesTogether() noexcept(false) {
    if (ended_) return;
    if (std::uncaught_exceptions() > exceptions_) {
      file_.endBlockQuietly();
    } else {
      file_.endBlock();
    }
  }
  LinesTogether(const LinesTogether&) = delete;
  LinesTogether& operator=(const LinesTogether&) = delete;

  /// Ends the block now and gives back 0 or the error number of its write,
  /// the program going on: for a caller that says what was lost before the
  /// failure's line.
  int end() {
    ended_ = true;
    return file_.endBlockWithError();
  }

 private:
  TextFile& file_;
  int exceptions_ = std::uncaught_exceptions();
  bool ended_ = false;
};

}  // namespace console
