#include "console/terminal_keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "console/code_page.h"
#include "console/terminal_signals.h"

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

/// The keyboard of a real terminal (makeTerminalKeyboard).
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  std::optional<std::string> readLine(Screen& echo) override;
  void arm() override;
  bool waitForF9() override;
  void dropTypeAhead() override;

 private:
  void readKeys();
  /// Whether the program waits for a key that has not come yet (an answer,
  /// F9 at a pause).
  bool waitedFor();
  /// The next key's byte (0 to 255); or, once the keys are used up, the end
  /// of the input; or a request to draw the line again.
  int nextKey();
  /// Waits `ms` milliseconds; false when the keyboard is being destroyed.
  bool rest(int ms);

  int fd_;
  /// Written once by the destructor, so that the reader's poll returns.
  int wake_[2] = {-1, -1};
  std::atomic<bool> closing_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<char> keys_;
  bool end_ = false;
  bool redrawDue_ = false;    ///< A stop ended the line of the prompt.
  int keyWaits_ = 0;          ///< Waits for an answer's key under way.
  int f9Waits_ = 0;           ///< Waits for F9 under way.
  unsigned long f9Seen_ = 0;  ///< f9Count_ when the wait for F9 began.
  std::atomic<bool> armed_{false};
  unsigned long f9Count_ = 0;
  std::thread reader_;  ///< Started last, when everything it uses is there.
};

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
    takeKeyModeWhereWanted();
    // A prompt whose line a stop ended is drawn again by the line editor;
    // a line ended anywhere else goes on by itself.
    if (takeLineEndedByStop()) {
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
      } else if (keyModeWantedButNotSet()) {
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
        if (armed_.load()) notePress(true);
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
  notePress(false);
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

}  // namespace

std::unique_ptr<Keyboard> makeTerminalKeyboard(int fd) {
  return std::make_unique<TerminalKeyboard>(fd);
}

}  // namespace console
