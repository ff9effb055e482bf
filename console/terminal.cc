#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/random.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <random>

#include "console/code_page.h"
#include "console/real_files.h"

namespace console {
namespace {

constexpr char kCtrlD = 0x04;
constexpr char kCtrlU = 0x15;
constexpr char kBackspace = 0x7F;
constexpr char kCtrlH = 0x08;
// Stands in the key queue for the end of the terminal's input.
constexpr char kEndMark = 0x00;
// Given by nextKey for the end of the input, and for a line to draw again:
// no byte has these values.
constexpr int kInputEnd = -1;
constexpr int kRedraw = 256;
// How often the reader looks whether the program is in the foreground.
constexpr int kForegroundCheckMs = 100;
constexpr int kModeRetryMs = 10;

int savedFd = -1;
termios savedMode{};  // the terminal's mode before the program, the shell's
termios keyMode{};    // the program's own: a key at a time, unechoed
volatile sig_atomic_t modeSaved = 0;
int screenFd = -1;
int screenCopy = -1;  // the screen's terminal, kept open under a second number
// Written by the thread that writes the screen, read by a signal handler in
// any thread: a lock-free atomic.
std::atomic<bool> screenMidLine{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// From enterKeyMode to the end of the program the key mode is wanted
// whenever the program is in the foreground; keyModeSet tells whether the
// terminal is in it now.
std::atomic<bool> keyModeWanted{false};
std::atomic<bool> keyModeSet{false};
std::atomic<bool> stopping{false};  // between Ctrl-Z and the continuation
// Set when a stop ended the screen's unfinished line: a prompt waiting for
// its answer is drawn again once the program is continued.
std::atomic<bool> lineEndedByStop{false};

// Only the foreground may change the terminal's mode; a program that tries
// from the background is stopped until it is brought back. A terminal that
// is not the program's controlling terminal (or one hung up) knows no
// foreground: the program counts as in it.
bool inForeground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group < 0 || group == ::getpgrp();
}

void giveModeBack() {
  if (modeSaved && inForeground(savedFd) && tcsetattr(savedFd, TCSANOW, &savedMode) == 0) {
    keyModeSet.store(false);
  }
}

void takeKeyMode() {
  if (modeSaved && keyModeWanted.load() && inForeground(savedFd) &&
      tcsetattr(savedFd, TCSANOW, &keyMode) == 0) {
    keyModeSet.store(true);
  }
}

// Ends the line the screen stands in, so that what the shell shows next
// starts on a line of its own.
void endScreenLine(int fd) {
  if (fd < 0 || !screenMidLine.exchange(false)) return;
  [[maybe_unused]] const ssize_t n = ::write(fd, "\r\n", 2);
}

void endFromSignal(int signal) {
  removeReplacementInProgress();
  keyModeWanted.store(false);
  giveModeBack();
  // The program's other threads may go on writing until it has ended:
  // from now on their screen is /dev/null, so that the line end written
  // here is the last the terminal gets.
  int fd = screenFd;
  if (screenFd >= 0 && screenCopy >= 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0 && ::dup2(null, screenFd) >= 0) fd = screenCopy;
    if (null >= 0) ::close(null);
  }
  endScreenLine(fd);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Ctrl-Z: the shell gets its terminal back as it left it, then the program
// stops. When it is continued (or the stop is not carried out, as for a
// program no shell controls) it takes its own mode again.
void stopFromSignal(int) {
  const int error = errno;
  stopping.store(true);
  giveModeBack();
  // A write to the screen may have been cut by the stop: when continued it
  // goes on with the rest of its line, on the fresh line given here, and
  // that line is then unfinished again until the write ends.
  const bool midLine = screenMidLine.load();
  endScreenLine(screenFd);
  letGoOfTheLockForAStop();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  struct sigaction own {};
  sigaction(SIGTSTP, &action, &own);
  ::raise(SIGTSTP);
  sigaction(SIGTSTP, &own, nullptr);
  takeTheLockBackAfterAStop();
  if (midLine) {
    screenMidLine.store(true);
    lineEndedByStop.store(true);
  }
  takeKeyMode();
  stopping.store(false);
  errno = error;
}

void continueFromSignal(int) {
  const int error = errno;
  takeKeyMode();
  errno = error;
}

void catchSignal(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// Only a signal that would end the program is caught: one ignored when the
// program was started (nohup, a shell's background job) stays ignored, and
// one that something else handles already (a checker of the build) stays
// its. The signal of a pipe without a reader is caught in any case: such a
// screen ends the program as that signal does (StreamScreen), and the
// terminal's mode must come back first.
void catchWhereItWouldEnd(int signal) {
  struct sigaction old {};
  if (signal != SIGPIPE && sigaction(signal, nullptr, &old) == 0 &&
      ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL))
    return;
  catchSignal(signal, endFromSignal, 0);
}

void catchEndSignals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  // Every signal whose default is to end the program: any of them may come
  // while the terminal is in the key mode (kill -USR1, a CPU time limit, an
  // alarm), and none may leave the terminal so.
  for (const int signal : {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV,
                           SIGBUS,  SIGFPE,    SIGILL,  SIGTRAP, SIGSYS,  SIGUSR1, SIGUSR2,
                           SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT}) {
    catchWhereItWouldEnd(signal);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) catchWhereItWouldEnd(signal);
}

}  // namespace

void restoreTerminal() {
  keyModeWanted.store(false);
  giveModeBack();
}

void enterKeyMode(int fd) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) return;
  savedFd = fd;
  savedMode = mode;
  // Keys arrive one at a time and unechoed; Ctrl-C still interrupts and
  // Ctrl-Z still stops.
  mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  mode.c_iflag |= ICRNL;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  keyMode = mode;
  modeSaved = 1;
  keyModeWanted.store(true);
  std::atexit(restoreTerminal);
  catchEndSignals();
  // SA_NODEFER: the stop the handler raises takes effect at once, not only
  // after the handler has put itself back.
  catchSignal(SIGTSTP, stopFromSignal, SA_RESTART | SA_NODEFER);
  catchSignal(SIGCONT, continueFromSignal, SA_RESTART);
  takeKeyMode();
}

void endOnFreshLine(int fd) {
  screenFd = fd;
  screenCopy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  catchEndSignals();
}

void removeOwnFilesOnEndingSignals() { catchEndSignals(); }

void keepProgramSignalsOffThisThread() {
  // The signals that come from outside (a key, kill, a timer); those that a
  // thread causes itself (a fault, a write to a closed pipe, a file too
  // large) still go to the thread that caused them.
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGUSR1, SIGUSR2,
                           SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR}) {
    sigaddset(&set, signal);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void noteScreenLine(bool ended) { screenMidLine.store(!ended); }

TerminalKeyboard::TerminalKeyboard(int fd) : fd_(fd) {
  if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
  reader_ = std::thread([this] { readKeys(); });
}

TerminalKeyboard::~TerminalKeyboard() {
  closing_.store(true);
  // Without the pipe the reader still sees closing_ within one check of
  // the foreground.
  if (wake_[1] >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], "", 1);
  }
  reader_.join();
  for (const int end : wake_) {
    if (end >= 0) ::close(end);
  }
}

bool TerminalKeyboard::rest(int ms) {
  pollfd wake{wake_[0], POLLIN, 0};
  ::poll(&wake, 1, ms);
  return !closing_.load();
}

void TerminalKeyboard::readKeys() {
  keepProgramSignalsOffThisThread();
  // Escape sequences are gathered whole: F9 is ESC [ 2 0 ~; any other
  // sequence (arrows, other function keys) is dropped.
  std::string sequence;
  char chunk[256];
  for (;;) {
    // A program brought back to the foreground without being continued
    // (fg after bg) takes its mode here.
    if (keyModeWanted.load() && !keyModeSet.load() && !stopping.load()) takeKeyMode();
    // A prompt whose line a stop ended is drawn again by the line editor;
    // a line ended anywhere else goes on by itself.
    if (lineEndedByStop.exchange(false)) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (keyWaits_ > 0) {
        redrawDue_ = true;
        changed_.notify_all();
      }
    }
    // The reader never waits inside read: a program continued in the
    // background (bg) would at once be stopped again by the read it waits
    // in, and in the shell's mode a read waits for a whole line. It reads
    // when keys are there, the program in the foreground and the terminal in
    // its key mode; in the background the keys are the shell's, and only a
    // program that waits for an answer reads, which stops it until it is
    // brought back (fg), as it stops any program that reads its terminal
    // from the background.
    pollfd ready[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    const int polled = ::poll(ready, 2, kForegroundCheckMs);
    if (closing_.load()) return;
    if (polled < 0 && errno == EINTR) continue;
    const bool gone = polled < 0 || (ready[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (!gone) {
      if (!inForeground(fd_)) {
        if (!waitedFor()) {
          // Keys meant for the shell stay where they are.
          if (polled > 0 && !rest(kForegroundCheckMs)) return;
          continue;
        }
      } else if (polled == 0) {
        continue;
      } else if (keyModeWanted.load() && !keyModeSet.load()) {
        // The mode first; the keys may meanwhile have gone to the shell.
        if (!rest(kModeRetryMs)) return;
        continue;
      }
    }
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EIO && !gone && !inForeground(fd_)) {
      // A background read that is refused rather than stopped.
      if (!rest(kForegroundCheckMs)) return;
      continue;
    }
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

bool TerminalKeyboard::waitedFor() {
  // A wait that keys already queued will end is not waiting for the
  // terminal: a read for it from the background could still wait in the
  // kernel when the program has gone on and ends.
  std::lock_guard<std::mutex> lock(mutex_);
  return (keyWaits_ > 0 && keys_.empty()) || (f9Waits_ > 0 && f9Count_ == f9Seen_);
}

int TerminalKeyboard::nextKey() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++keyWaits_;
  changed_.wait(lock, [this] { return !keys_.empty() || redrawDue_; });
  --keyWaits_;
  if (redrawDue_) {
    redrawDue_ = false;
    return kRedraw;
  }
  const char c = keys_.front();
  if (c == kEndMark && end_ && keys_.size() == 1) return kInputEnd;
  keys_.pop_front();
  return static_cast<unsigned char>(c);
}

std::optional<std::string> TerminalKeyboard::readLine(Screen& echo) {
  std::string line;  // UTF-8 as typed
  for (;;) {
    const int key = nextKey();
    if (key == kInputEnd) {
      if (line.empty()) return std::nullopt;
      break;
    }
    if (key == kRedraw) {
      echo.redrawLine();
      continue;
    }
    const char c = static_cast<char>(key);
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
      const std::size_t need = first < 0x80             ? 1
                               : (first & 0xE0) == 0xC0 ? 2
                               : (first & 0xF0) == 0xE0 ? 3
                                                        : 4;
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
  f9Seen_ = seen;
  ++f9Waits_;
  changed_.wait(lock, [&] { return f9Count_ != seen || end_; });
  --f9Waits_;
  if (f9Count_ == seen) return false;
  pressed.store(false, std::memory_order_release);
  // Keys typed during the wait are not acted upon.
  keys_.clear();
  if (end_) keys_.push_back(kEndMark);
  return true;
}

void TerminalKeyboard::dropTypeAhead() {
  // Keys the terminal holds and the reader has not taken yet go too.
  tcflush(fd_, TCIFLUSH);
  std::lock_guard<std::mutex> lock(mutex_);
  keys_.clear();
  if (end_) keys_.push_back(kEndMark);
}

std::chrono::system_clock::time_point SystemClock::wallTime() {
  return std::chrono::system_clock::now();
}

double SystemClock::monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint64_t SystemEntropy::seed() {
  std::uint64_t value = 0;
  if (getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace console
