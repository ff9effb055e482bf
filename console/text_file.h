#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/line_writer.h"

namespace console {

/// How long a file's lock is waited for while another program holds it.
inline constexpr std::chrono::milliseconds kLockPatience{5000};

/// Ends the program with a failure's line (Console::fail): what a text file
/// does when an operation on it fails.
class FailureHandler {
 public:
  [[noreturn]] virtual void fail(std::string_view message) = 0;

 protected:
  ~FailureHandler() = default;
};

/// The one block of lines that a console keeps together at a time
/// (TextFile::beginBlock): the file it is in, how deeply blocks nest in it,
/// and whether the file's lock is held.
struct LineBlock {
  OpenFile* file = nullptr;
  int depth = 0;
  bool locked = false;

  /// The block of a file that is closed ends with it.
  void forget(const OpenFile* closed);
  /// The lock is let go while the user is waited for, and taken again
  /// after, so that other programs may write meanwhile.
  void waitingForUser(bool waiting);
};

/// A sequential text file in the console's directory: code page 437, lines
/// ended by CR LF. Every completed line of a file opened for appending is
/// handed to the system at once, so a killed program loses no line it has
/// written.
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
  void writeOut();
  /// Hands what is pending to the system; 0 or the error number.
  int handOver();
  bool fillInput();
  /// Takes the file's lock for one write or a block; false if not had.
  bool lock();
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

}  // namespace console
