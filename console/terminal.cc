#include "console/terminal.h"

#include <signal.h>
#include <sys/random.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "console/code_page.h"

namespace console {
namespace {

constexpr char kCtrlD = 0x04;
constexpr char kCtrlU = 0x15;
constexpr char kBackspace = 0x7F;
constexpr char kCtrlH = 0x08;
// Stands in the key queue for the end of the terminal's input.
constexpr char kEndMark = 0x00;

int savedFd = -1;
termios savedMode{};
volatile sig_atomic_t modeSaved = 0;

void restoreFromSignal(int signal) {
  if (modeSaved) tcsetattr(savedFd, TCSANOW, &savedMode);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void restoreTerminal() {
  if (modeSaved) tcsetattr(savedFd, TCSANOW, &savedMode);
}

void enterKeyMode(int fd) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) return;
  savedFd = fd;
  savedMode = mode;
  modeSaved = 1;
  std::atexit(restoreTerminal);
  for (const int signal :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE}) {
    struct sigaction action {};
    action.sa_handler = restoreFromSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
  // Keys arrive one at a time and unechoed; Ctrl-C still interrupts.
  mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  mode.c_iflag |= ICRNL;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &mode);
}

TerminalKeyboard::TerminalKeyboard(int fd) : fd_(fd) {
  std::thread([this] { readKeys(); }).detach();
}

TerminalKeyboard::~TerminalKeyboard() = default;

void TerminalKeyboard::readKeys() {
  // Escape sequences are gathered whole: F9 is ESC [ 2 0 ~; any other
  // sequence (arrows, other function keys) is dropped.
  std::string sequence;
  char chunk[256];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    if (n <= 0) {
      keys_.push_back(kEndMark);
      end_ = true;
      changed_.notify_all();
      return;
    }
    for (ssize_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      if (sequence.empty() && c != '\x1b') {
        keys_.push_back(c);
        continue;
      }
      sequence.push_back(c);
      const bool complete =
          sequence.size() >= 3 && (sequence[1] == '[' || sequence[1] == 'O')
              ? (static_cast<unsigned char>(c) >= 0x40 && static_cast<unsigned char>(c) <= 0x7E)
              : sequence.size() == 2 && sequence[1] != '[' && sequence[1] != 'O';
      if (!complete) continue;
      if (sequence == "\x1b[20~") {
        ++f9Count_;
        if (armed_.load()) pressed.store(true, std::memory_order_release);
      }
      sequence.clear();
    }
    changed_.notify_all();
  }
}

std::optional<char> TerminalKeyboard::nextByte() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !keys_.empty(); });
  const char c = keys_.front();
  if (c == kEndMark && end_ && keys_.size() == 1) return std::nullopt;
  keys_.pop_front();
  return c;
}

std::optional<std::string> TerminalKeyboard::readLine(Screen& echo) {
  std::string line;  // UTF-8 as typed
  for (;;) {
    const std::optional<char> key = nextByte();
    if (!key) {
      if (line.empty()) return std::nullopt;
      break;
    }
    const char c = *key;
    if (c == '\n' || c == '\r') break;
    if (c == kCtrlD) {
      if (line.empty()) return std::nullopt;
      continue;
    }
    if (c == kBackspace || c == kCtrlH) {
      if (line.empty()) continue;
      // Remove one whole UTF-8 character.
      while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) {
        line.pop_back();
      }
      if (!line.empty()) line.pop_back();
      echo.write("\b \b");
      echo.flush();
      continue;
    }
    if (c == kCtrlU) {
      const std::string shown = cp437FromUtf8(line);
      for (std::size_t i = 0; i < shown.size(); ++i) echo.write("\b \b");
      echo.flush();
      line.clear();
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') continue;
    line.push_back(c);
    // Echo a character once it is complete.
    const auto lead = static_cast<unsigned char>(c);
    if (lead < 0x80 || (lead & 0xC0) == 0x80) {
      std::size_t start = line.size() - 1;
      while (start > 0 && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) --start;
      const std::string piece = line.substr(start);
      const auto first = static_cast<unsigned char>(piece[0]);
      const std::size_t need = first < 0x80 ? 1 : (first & 0xE0) == 0xC0 ? 2
                                                : (first & 0xF0) == 0xE0 ? 3 : 4;
      if (piece.size() >= need) {
        echo.write(cp437FromUtf8(piece));
        echo.flush();
      }
    }
  }
  echo.write("\n");
  echo.flush();
  return cp437FromUtf8(line);
}

void TerminalKeyboard::arm() { armed_.store(true); }

bool TerminalKeyboard::waitForF9() {
  std::unique_lock<std::mutex> lock(mutex_);
  const unsigned long seen = f9Count_;
  changed_.wait(lock, [&] { return f9Count_ != seen || end_; });
  if (f9Count_ == seen) return false;
  pressed.store(false, std::memory_order_release);
  // Keys typed during the wait are not acted upon.
  keys_.clear();
  if (end_) keys_.push_back(kEndMark);
  return true;
}

std::chrono::system_clock::time_point SystemClock::wallTime() {
  return std::chrono::system_clock::now();
}

double SystemClock::monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::uint64_t SystemEntropy::seed() {
  std::uint64_t value = 0;
  if (getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace console
