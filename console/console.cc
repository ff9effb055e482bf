#include "console/console.h"

#include <cerrno>
#include <ctime>
#include <utility>

#include "console/answer_parser.h"

namespace console {
namespace {

// The failure lines, in the suite's words.
std::string_view failureText(int error, bool opening, bool reading) {
  switch (error) {
    case ENOENT:
      return opening && reading ? "File not found" : "Path not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return "Permission denied";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    default:
      return "Disk not ready";
  }
}

std::string twoDigits(int value) {
  std::string text(2, '0');
  text[0] = static_cast<char>('0' + value / 10 % 10);
  text[1] = static_cast<char>('0' + value % 10);
  return text;
}

}  // namespace

// ---------------------------------------------------------------- TextFile

TextFile::TextFile(Console* console, std::unique_ptr<OpenFile> file, Mode mode, std::string path)
    : console_(console), file_(std::move(file)), open_(true), mode_(mode),
      path_(std::move(path)) {}

TextFile::TextFile(TextFile&& other) noexcept { *this = std::move(other); }

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    closeQuietly();
    console_ = std::exchange(other.console_, nullptr);
    file_ = std::move(other.file_);
    open_ = std::exchange(other.open_, false);
    mode_ = other.mode_;
    path_ = std::move(other.path_);
    pending_ = std::move(other.pending_);
    input_ = std::move(other.input_);
    inputPos_ = other.inputPos_;
    inputEnd_ = other.inputEnd_;
    patience_ = other.patience_;
  }
  return *this;
}

TextFile::~TextFile() { closeQuietly(); }

void TextFile::put(std::string_view cp437) {
  if (!open_ || mode_ == Mode::input) return;
  pending_.append(cp437);
}

void TextFile::putLineEnd() {
  if (!open_ || mode_ == Mode::input) return;
  pending_.append("\r\n");
  // New contents are handed over whole when the file is closed.
  if (mode_ == Mode::append) writeOut();
}

bool TextFile::lock() {
  const bool had = file_->lock(true, patience_);
  patience_ = had ? kLockPatience : std::chrono::milliseconds(0);
  return had;
}

int TextFile::handOver() {
  // A line outside a block of our own still waits for another program's
  // block to end, so that it never lands inside it.
  const bool ownLock = mode_ == Mode::append && console_->blockFile_ != file_.get() && lock();
  const int error = file_->write(pending_);
  if (ownLock) file_->unlock();
  pending_.clear();
  return error;
}

void TextFile::writeOut() {
  if (pending_.empty()) return;
  const int error = handOver();
  if (error != 0) console_->failFile(error, false);
}

void TextFile::beginBlock() {
  if (!open_ || mode_ != Mode::append) return;
  Console& con = *console_;
  if (con.blockFile_ == file_.get()) {
    ++con.blockDepth_;
    return;
  }
  if (con.blockFile_ != nullptr) return;
  con.blockFile_ = file_.get();
  con.blockDepth_ = 1;
  con.blockLocked_ = lock();
}

void TextFile::endBlock() {
  if (!open_ || console_->blockFile_ != file_.get()) return;
  Console& con = *console_;
  if (--con.blockDepth_ > 0) return;
  if (con.blockLocked_) file_->unlock();
  con.forgetBlock(file_.get());
}

bool TextFile::fillInput() {
  if (inputEnd_) return false;
  char chunk[4096];
  const long n = file_->read(chunk, sizeof chunk);
  if (n < 0) console_->failFile(static_cast<int>(-n), true);
  if (n == 0) {
    inputEnd_ = true;
    return false;
  }
  input_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

float TextFile::readNumber() {
  if (!open_ || mode_ != Mode::input) console_->fail("Bad file mode");
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  for (;;) {
    while (inputPos_ < input_.size() && separator(input_[inputPos_])) ++inputPos_;
    if (inputPos_ < input_.size()) break;
    if (!fillInput()) console_->fail("Input past end of file");
  }
  std::size_t end = inputPos_;
  for (;;) {
    while (end < input_.size() && !separator(input_[end]) && input_[end] != ',') ++end;
    if (end < input_.size() || !fillInput()) break;
  }
  const std::string_view item = std::string_view(input_).substr(inputPos_, end - inputPos_);
  const NumberAnswer answer = parseNumberAnswer(item);
  inputPos_ = end < input_.size() && input_[end] == ',' ? end + 1 : end;
  return answer.status == NumberAnswer::Status::accepted ? answer.value : 0.0f;
}

void TextFile::closeFile() {
  if (!open_) return;
  open_ = false;
  if (mode_ == Mode::output) {
    const std::string contents = std::exchange(pending_, {});
    console_->replaceFile(path_, contents);
    return;
  }
  if (mode_ == Mode::append) {
    writeOut();
    const int error = file_->sync();
    if (error != 0) console_->failFile(error, false);
    console_->forgetBlock(file_.get());
  }
  const int error = file_->close();
  file_.reset();
  if (error != 0 && mode_ != Mode::input) console_->failFile(error, false);
}

void TextFile::closeQuietly() noexcept {
  if (!open_) return;
  open_ = false;
  // New contents that were never closed are dropped: the old file stays.
  if (!file_) return;
  if (mode_ == Mode::append) {
    if (!pending_.empty()) handOver();
    file_->sync();
    console_->forgetBlock(file_.get());
  }
  file_->close();
  file_.reset();
}

// ----------------------------------------------------------------- Console

Console::Console(const Platform& platform)
    : screen_(platform.screen), keyboard_(platform.keyboard), clock_(platform.clock),
      entropy_(platform.entropy), directory_(platform.directory), files_(platform.files) {}

Console::~Console() { screen_.flush(); }

void Console::put(std::string_view cp437) { screen_.write(cp437); }

void Console::putLineEnd() {
  // A screen that failed is noticed at the end of its line.
  screen_.write("\n");
  if (screen_.failure() != 0) [[unlikely]] screenLost();
}

void Console::printEncodedLines(std::string_view bytes) {
  if (bytes.empty()) return;
  screen_.writeEncoded(bytes);
  if (screen_.failure() != 0) [[unlikely]] screenLost();
  resetColumn();
}

void Console::clearScreen() {
  screen_.clear();
  if (screen_.failure() != 0) screenLost();
  resetColumn();
}

void Console::screenLost() {
  if (ending_) return;
  ending_ = true;
  screen_.showElsewhere(failureText(screen_.failure(), false, false));
  throw ProgramEnd{1};
}

void Console::forgetBlock(const OpenFile* file) {
  if (blockFile_ != file) return;
  blockFile_ = nullptr;
  blockDepth_ = 0;
  blockLocked_ = false;
}

void Console::waitingForUser(bool waiting) {
  if (blockFile_ == nullptr) return;
  if (waiting && blockLocked_) {
    blockFile_->unlock();
    blockLocked_ = false;
  } else if (!waiting) {
    blockLocked_ = blockFile_->lock(true, kLockPatience);
  }
}

std::string Console::readAnswer(std::string_view prompt) {
  // Before the question can be seen: a key typed once it is shown answers it.
  if (computing_) {
    keyboard_.dropTypeAhead();
    computing_ = false;
  }
  printText(prompt);
  flush();
  waitingForUser(true);
  std::optional<std::string> line = keyboard_.readLine(screen_);
  waitingForUser(false);
  if (screen_.failure() != 0) screenLost();
  if (!line) fail("Input past end of file");
  resetColumn();
  return std::move(*line);
}

float Console::askNumber(std::string_view prompt) {
  for (;;) {
    const NumberAnswer answer = parseNumberAnswer(readAnswer(prompt));
    if (answer.status == NumberAnswer::Status::accepted) return answer.value;
    if (answer.status == NumberAnswer::Status::overflow) printLine("Overflow");
    printLine("Redo from start");
  }
}

std::string Console::askText(std::string_view prompt) {
  for (;;) {
    std::optional<std::string> text = parseTextAnswer(readAnswer(prompt));
    if (text) return std::move(*text);
    printLine("Redo from start");
  }
}

const std::tm& Console::roundedLocalTime() {
  // Rounding the time point itself keeps the date and the time in step:
  // 23:59:59.5 is 00:00:00 of the next day.
  const auto rounded = std::chrono::floor<std::chrono::seconds>(clock_.wallTime() +
                                                                std::chrono::milliseconds(500));
  const std::time_t t = std::chrono::system_clock::to_time_t(rounded);
  if (t != localSecond_) {
    localtime_r(&t, &local_);
    localSecond_ = t;
  }
  return local_;
}

std::string Console::dateText() {
  const std::tm& local = roundedLocalTime();
  const int year = local.tm_year + 1900;
  return twoDigits(local.tm_mon + 1) + "-" + twoDigits(local.tm_mday) + "-" +
         twoDigits(year / 100) + twoDigits(year % 100);
}

std::string Console::timeText() {
  const std::tm& local = roundedLocalTime();
  return twoDigits(local.tm_hour) + ":" + twoDigits(local.tm_min) + ":" +
         twoDigits(local.tm_sec);
}

double Console::monotonicSeconds() { return clock_.monotonicSeconds(); }

std::uint64_t Console::entropySeed() { return entropy_.seed(); }

void Console::waitForInterruptKey() {
  flush();
  waitingForUser(true);
  const bool pressed = keyboard_.waitForF9();
  waitingForUser(false);
  if (!pressed) fail("Input past end of file");
}

void Console::endProgram() {
  flush();
  throw ProgramEnd{0};
}

void Console::fail(std::string_view message) {
  if (screen_.failure() == 0) {
    ending_ = true;
    if (column() != 0) newLine();
    printLine(message);
    screen_.flush();
  }
  if (screen_.failure() != 0) screen_.showElsewhere(message);
  throw ProgramEnd{1};
}

void Console::note(std::string_view line) {
  screen_.flush();
  screen_.showElsewhere(line);
}

void Console::failFile(int error, bool reading) { fail(failureText(error, false, reading)); }

std::string Console::pathOf(std::string_view name) const {
  std::string path = directory_;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

namespace {

// Kinds of file that may stand under a name the console writes to. A
// device takes the lines as it will (/dev/null drops them, /dev/full is a
// full disk); a FIFO would wait for a reader, and a directory or a block
// device is no text file.
bool writable(FileKind kind) { return kind == FileKind::regular || kind == FileKind::device; }

// Errors of a directory that takes no new file, or of a name that may not
// be replaced; the file itself may still be rewritten in place.
bool cannotReplace(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EBUSY;
}

}  // namespace

void Console::failOpen(const std::string& path, int error, bool reading) {
  const FileKind kind = files_.kindOf(path);
  if (kind == FileKind::directory || kind == FileKind::other) fail("Permission denied");
  fail(failureText(error, true, reading));
}

FileKind Console::fileKind(std::string_view name) { return files_.kindOf(pathOf(name)); }

TextFile Console::openAppend(std::string_view name) {
  const std::string path = pathOf(name);
  Opened opened = files_.openAppend(path);
  if (!opened.file) failOpen(path, opened.error, false);
  if (!writable(opened.file->kind())) {
    opened.file->close();
    fail("Permission denied");
  }
  return TextFile(this, std::move(opened.file), TextFile::Mode::append, path);
}

TextFile Console::openInput(std::string_view name) {
  const std::string path = pathOf(name);
  Opened opened = files_.openInput(path);
  if (!opened.file) failOpen(path, opened.error, true);
  // Only a regular file has an end: a device or a FIFO could be read for ever.
  if (opened.file->kind() != FileKind::regular) {
    opened.file->close();
    fail("Permission denied");
  }
  // Read while no program rewrites the file in place (the lock ends with
  // the file); a program that keeps it too long is not waited for.
  opened.file->lock(false, kLockPatience);
  return TextFile(this, std::move(opened.file), TextFile::Mode::input, path);
}

TextFile Console::openOutput(std::string_view name) {
  const std::string path = pathOf(name);
  if (files_.kindOf(path) == FileKind::directory) fail("Permission denied");
  return TextFile(this, nullptr, TextFile::Mode::output, path);
}

void Console::replaceFile(const std::string& path, std::string_view contents) {
  // The new contents go to a file of our own making beside the old one and
  // then take its place in one step, so an interruption leaves either the
  // old file or the new one, never half of one.
  Opened temp = files_.createBeside(path);
  if (!temp.file) {
    if (!cannotReplace(temp.error)) failFile(temp.error, false);
    rewriteInPlace(path, contents, temp.error);
    return;
  }
  int error = temp.file->write(contents);
  if (error == 0) error = temp.file->sync();
  const int closed = temp.file->close();
  if (error == 0) error = closed;
  if (error == 0) error = files_.rename(temp.path, path);
  if (error == 0) return;
  files_.remove(temp.path);
  if (!cannotReplace(error)) failFile(error, false);
  rewriteInPlace(path, contents, error);
}

void Console::rewriteInPlace(const std::string& path, std::string_view contents,
                             int replaceError) {
  // Where no file can be made beside it, or its name cannot be given to
  // another, the file is written over: a short text in one write.
  Opened opened = files_.openExisting(path);
  if (!opened.file) {
    failFile(opened.error == ENOENT ? replaceError : opened.error, false);
  }
  if (opened.file->kind() != FileKind::regular) {
    opened.file->close();
    fail("Permission denied");
  }
  opened.file->lock(true, kLockPatience);
  int error = opened.file->rewrite(contents);
  if (error == 0) error = opened.file->sync();
  const int closed = opened.file->close();
  if (error == 0) error = closed;
  if (error != 0) failFile(error, false);
}

}  // namespace console
