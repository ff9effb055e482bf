#include "console/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "console/real_files.h"

namespace console {
namespace {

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

bool inForeground(int fd) {
  // Only the foreground may change the terminal's mode; a program that tries
  // from the background is stopped until it is brought back.
  const pid_t group = ::tcgetpgrp(fd);
  return group < 0 || group == ::getpgrp();
}

void takeKeyModeWhereWanted() {
  if (keyModeWanted.load() && !keyModeSet.load() && !stopping.load()) takeKeyMode();
}

bool keyModeWantedButNotSet() { return keyModeWanted.load() && !keyModeSet.load(); }

bool takeLineEndedByStop() { return lineEndedByStop.exchange(false); }

}  // namespace console
