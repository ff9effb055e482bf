#include "console/console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Hands every byte to the system; the error number on failure, else 0.
int writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- TextFile

TextFile::TextFile(Console* console, int fd, Mode mode, std::string path, std::string tempPath)
    : console_(console), fd_(fd), mode_(mode), path_(std::move(path)),
      tempPath_(std::move(tempPath)) {}

TextFile::TextFile(TextFile&& other) noexcept { *this = std::move(other); }

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    closeQuietly();
    console_ = std::exchange(other.console_, nullptr);
    fd_ = std::exchange(other.fd_, -1);
    mode_ = other.mode_;
    path_ = std::move(other.path_);
    tempPath_ = std::move(other.tempPath_);
    pending_ = std::move(other.pending_);
    input_ = std::move(other.input_);
    inputPos_ = other.inputPos_;
    inputEnd_ = other.inputEnd_;
  }
  return *this;
}

TextFile::~TextFile() { closeQuietly(); }

void TextFile::put(std::string_view cp437) {
  if (fd_ < 0 || mode_ == Mode::input) return;
  pending_.append(cp437);
}

void TextFile::putLineEnd() {
  if (fd_ < 0 || mode_ == Mode::input) return;
  pending_.append("\r\n");
  writeOut();
}

void TextFile::writeOut() {
  if (pending_.empty()) return;
  const int error = writeAll(fd_, pending_);
  pending_.clear();
  if (error != 0) console_->failFile(error, false);
}

bool TextFile::fillInput() {
  if (inputEnd_) return false;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) console_->failFile(errno, true);
    if (n == 0) {
      inputEnd_ = true;
      return false;
    }
    input_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

float TextFile::readNumber() {
  if (fd_ < 0 || mode_ != Mode::input) console_->fail("Bad file mode");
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
  if (fd_ < 0) return;
  if (mode_ != Mode::input) {
    writeOut();
    if (::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
      console_->failFile(errno, false);
    }
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && mode_ != Mode::input) console_->failFile(errno, false);
  if (mode_ == Mode::output) {
    // The new contents replace the old in one step, so an interruption
    // leaves either the old file or the new one, never half of one.
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
      const int error = errno;
      ::unlink(tempPath_.c_str());
      console_->failFile(error, false);
    }
    tempPath_.clear();
  }
}

void TextFile::closeQuietly() noexcept {
  if (fd_ < 0) return;
  if (mode_ == Mode::append && !pending_.empty()) {
    writeAll(fd_, pending_);
    pending_.clear();
  }
  if (mode_ != Mode::input) ::fdatasync(fd_);
  ::close(std::exchange(fd_, -1));
  // A replacement that was never closed is dropped: the old file stays.
  if (mode_ == Mode::output && !tempPath_.empty()) ::unlink(tempPath_.c_str());
}

// ----------------------------------------------------------------- Console

Console::Console(const Platform& platform)
    : screen_(platform.screen), keyboard_(platform.keyboard), clock_(platform.clock),
      entropy_(platform.entropy), directory_(platform.directory) {}

Console::~Console() { screen_.flush(); }

void Console::put(std::string_view cp437) { screen_.write(cp437); }

void Console::putLineEnd() { screen_.write("\n"); }

void Console::clearScreen() {
  screen_.clear();
  resetColumn();
}

std::string Console::readAnswer(std::string_view prompt) {
  // Before the question can be seen: a key typed once it is shown answers it.
  if (computing_) {
    keyboard_.dropTypeAhead();
    computing_ = false;
  }
  printText(prompt);
  screen_.flush();
  std::optional<std::string> line = keyboard_.readLine(screen_);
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
  screen_.flush();
  if (!keyboard_.waitForF9()) fail("Input past end of file");
}

void Console::endProgram() {
  screen_.flush();
  throw ProgramEnd{0};
}

void Console::fail(std::string_view message) {
  if (column() != 0) newLine();
  printLine(message);
  screen_.flush();
  throw ProgramEnd{1};
}

void Console::failFile(int error, bool reading) { fail(failureText(error, false, reading)); }

std::string Console::pathOf(std::string_view name) const {
  std::string path = directory_;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

TextFile Console::openAppend(std::string_view name) {
  const std::string path = pathOf(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) fail(failureText(errno, true, false));
  return TextFile(this, fd, TextFile::Mode::append, path, {});
}

TextFile Console::openInput(std::string_view name) {
  const std::string path = pathOf(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(failureText(errno, true, true));
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    fail("Permission denied");
  }
  return TextFile(this, fd, TextFile::Mode::input, path, {});
}

TextFile Console::openOutput(std::string_view name) {
  const std::string path = pathOf(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) fail("Permission denied");
  const std::string temp = path + ".new";
  // The new contents go to a file of our own making: whatever stands under
  // the temporary name (a file left by an interrupted run, or a link placed
  // there) is removed, never written through.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) fail(failureText(errno, true, false));
  const int fd =
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) fail(failureText(errno, true, false));
  return TextFile(this, fd, TextFile::Mode::output, path, temp);
}

}  // namespace console
