#include "console/console.h"

#include <cerrno>
#include <ctime>
#include <utility>

#include "console/answer_parser.h"
#include "console/failure_text.h"

namespace console {
namespace {

std::string twoDigits(int value) {
  std::string text(2, '0');
  text[0] = static_cast<char>('0' + value / 10 % 10);
  text[1] = static_cast<char>('0' + value % 10);
  return text;
}

}  // namespace

Console::Console(const Platform& platform)
    : screen_(platform.screen),
      keyboard_(platform.keyboard),
      clock_(platform.clock),
      entropy_(platform.entropy),
      directory_(platform.directory),
      files_(platform.files) {}

Console::~Console() { screen_.flush(); }

void Console::put(std::string_view cp437) { screen_.write(cp437); }

void Console::putLineEnd() {
  // A screen that failed is noticed at the end of its line.
  screen_.write("\n");
  if (screen_.failure() != 0) [[unlikely]]
    screenLost();
}

void Console::printEncodedLines(std::string_view bytes) {
  if (bytes.empty()) return;
  screen_.writeEncoded(bytes);
  if (screen_.failure() != 0) [[unlikely]]
    screenLost();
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

std::string Console::readAnswer(std::string_view prompt) {
  // Before the question can be seen: a key typed once it is shown answers it.
  if (computing_) {
    keyboard_.dropTypeAhead();
    computing_ = false;
  }
  printText(prompt);
  flush();
  block_.waitingForUser();
  std::optional<std::string> line = keyboard_.readLine(screen_);
  if (screen_.failure() != 0) screenLost();
  if (!line) fail("Input past end of file");
  resetColumn();
  return std::move(*line);
}

std::optional<std::string> Console::designAnswer(std::string_view prompt,
                                                 std::string_view question) {
  if (question.empty() || !design_.has(question)) return std::nullopt;
  std::string answer = *design_.take(question);
  if (computing_) {
    keyboard_.dropTypeAhead();
    computing_ = false;
  }
  printText(prompt);
  // As the keyboard echoes a piped answer: the answer and its line end.
  screen_.write(answer);
  screen_.write("\n");
  flush();
  resetColumn();
  return answer;
}

float Console::askNumber(std::string_view prompt, std::string_view question) {
  if (auto answer = designAnswer(prompt, question)) {
    const NumberAnswer number = parseNumberAnswer(*answer);
    if (number.status == NumberAnswer::Status::accepted) return number.value;
    printLine("Redo from start");
  }
  for (;;) {
    const NumberAnswer answer = parseNumberAnswer(readAnswer(prompt));
    if (answer.status == NumberAnswer::Status::accepted) return answer.value;
    if (answer.status == NumberAnswer::Status::overflow) printLine("Overflow");
    printLine("Redo from start");
  }
}

std::string Console::askText(std::string_view prompt, std::string_view question) {
  if (auto answer = designAnswer(prompt, question)) return std::move(*answer);
  for (;;) {
    std::optional<std::string> text = parseTextAnswer(readAnswer(prompt));
    if (text) return std::move(*text);
    printLine("Redo from start");
  }
}

const std::tm& Console::roundedLocalTime() {
  // Rounding the time point itself keeps the date and the time in step:
  // 23:59:59.5 is 00:00:00 of the next day.
  const auto rounded =
      std::chrono::floor<std::chrono::seconds>(clock_.wallTime() + std::chrono::milliseconds(500));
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
  return twoDigits(local.tm_hour) + ":" + twoDigits(local.tm_min) + ":" + twoDigits(local.tm_sec);
}

double Console::monotonicSeconds() { return clock_.monotonicSeconds(); }

std::uint64_t Console::entropySeed() { return entropy_.seed(); }

void Console::waitForInterruptKey() {
  flush();
  block_.waitingForUser();
  const bool pressed = keyboard_.waitForF9();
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

}  // namespace

void Console::failOpen(const std::string& path, int error, bool reading) {
  const FileKind kind = files_.kindOf(path);
  if (kind == FileKind::directory || kind == FileKind::other) fail("Permission denied");
  fail(failureText(error, true, reading));
}

TextFile Console::textFile(std::unique_ptr<OpenFile> file, TextFile::Mode mode, std::string path) {
  return TextFile(*this, files_, block_, std::move(file), mode, std::move(path));
}

std::optional<std::string> Console::readWholeFile(std::string_view name, int& error) {
  const std::string path = name.starts_with('/') ? std::string(name) : pathOf(name);
  Opened opened = files_.openInput(path);
  if (!opened.file) {
    error = opened.error;
    return std::nullopt;
  }
  if (opened.file->kind() != FileKind::regular) {
    opened.file->close();
    error = EISDIR;
    return std::nullopt;
  }
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const long n = opened.file->read(buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      opened.file->close();
      error = static_cast<int>(-n);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  opened.file->close();
  return bytes;
}

FileKind Console::fileKind(std::string_view name) { return files_.kindOf(pathOf(name)); }

void Console::removeLeftoversBeside(std::string_view name) {
  files_.removeLeftoversBeside(pathOf(name));
}

TextFile Console::openAppend(std::string_view name) {
  const std::string path = pathOf(name);
  Opened opened = files_.openAppend(path);
  if (!opened.file) failOpen(path, opened.error, false);
  if (!writable(opened.file->kind())) {
    opened.file->close();
    fail("Permission denied");
  }
  return textFile(std::move(opened.file), TextFile::Mode::append, path);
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
  return textFile(std::move(opened.file), TextFile::Mode::input, path);
}

TextFile Console::openOutput(std::string_view name) {
  const std::string path = pathOf(name);
  if (files_.kindOf(path) == FileKind::directory) fail("Permission denied");
  return textFile(nullptr, TextFile::Mode::output, path);
}

}  // namespace console
