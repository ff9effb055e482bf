#include "console/stream_screen.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/code_page.h"
#include "console/pace_ticker.h"
#include "console/terminal_signals.h"
#include "console/write_all.h"

namespace console {
namespace {

constexpr std::size_t kBufferLimit = 1 << 16;
constexpr auto kFlushInterval = std::chrono::milliseconds(100);

}  // namespace

bool terminalClearsWithSequence(const char* term) {
  if (term == nullptr) return false;
  const std::string_view type = term;
  return !(type.empty() || type == "dumb" || type == "unknown");
}

namespace {

// Whether two descriptors are the same terminal.
bool sameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return ::isatty(a) == 1 && ::isatty(b) == 1 && ::fstat(a, &first) == 0 &&
         ::fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

}  // namespace

StreamScreen::StreamScreen(int fd, bool terminal, Charset charset, int elsewhere)
    : fd_(fd),
      elsewhere_(elsewhere),
      terminal_(terminal),
      elsewhereOnScreen_(sameTerminal(fd, elsewhere)),
      charset_(charset) {
  buffer_.reserve(kBufferLimit * 2);
  encoded_.reserve(kBufferLimit * 3);
  // Without a thread more for this program (a limit on processes) the
  // writes read the clock themselves.
  flushPace_ = std::make_unique<PaceTicker>();
  untimed_ = !flushPace_->start(kFlushInterval);
}

StreamScreen::StreamScreen(std::string* sink, bool terminal) : terminal_(terminal), sink_(sink) {}

StreamScreen::~StreamScreen() {
  flushPace_.reset();
  flush();
}

void StreamScreen::write(std::string_view cp437) {
  buffer_.append(cp437);
  const std::size_t end = cp437.find_last_of("\n\f");
  if (end == std::string_view::npos) {
    lineSoFar_.append(cp437);
  } else {
    lineSoFar_.assign(cp437.substr(end + 1));
  }
  maybeFlush();
}

void StreamScreen::clear() {
  // Kept in the buffer as a form feed (a byte no screen text holds) and
  // turned into the terminal's sequence when handed on.
  buffer_.push_back('\f');
  lineSoFar_.clear();
  maybeFlush();
}

bool StreamScreen::flushDue() {
  if (!untimed_) return flushPace_ != nullptr && flushPace_->due();
  if (std::chrono::steady_clock::now() < nextFlush_) return false;
  nextFlush_ = std::chrono::steady_clock::now() + kFlushInterval;
  return true;
}

void StreamScreen::maybeFlush() {
  if (buffer_.size() + encoded_.size() >= kBufferLimit || flushDue()) flush();
}

void StreamScreen::encode(std::string_view cp437, std::string& out) const {
  if (!terminal_) {
    appendFromCp437(out, cp437, charset_);
    return;
  }
  std::size_t start = 0;
  for (std::size_t at = cp437.find('\f'); at != std::string_view::npos;
       at = cp437.find('\f', start)) {
    appendFromCp437(out, cp437.substr(start, at - start), charset_);
    out += "\x1b[H\x1b[2J";
    start = at + 1;
  }
  appendFromCp437(out, cp437.substr(start), charset_);
}

void StreamScreen::encodeBuffer() {
  if (buffer_.empty()) return;
  encode(buffer_, encoded_);
  buffer_.clear();
}

void StreamScreen::writeEncoded(std::string_view bytes) {
  // Whole lines: the cursor is then at the start of one.
  lineSoFar_.clear();
  encodeBuffer();
  if (encoded_.size() + bytes.size() < kBufferLimit) {
    encoded_.append(bytes);
    maybeFlush();
    return;
  }
  handOn(bytes);
}

void StreamScreen::flush() {
  encodeBuffer();
  handOn({});
}

void StreamScreen::handOn(std::string_view more) {
  if (failure_ != 0) encoded_.clear();  // Dropped: the screen takes nothing more.
  if (failure_ != 0 || (encoded_.empty() && more.empty())) return;
  if (sink_ != nullptr) {
    *sink_ += encoded_;
    *sink_ += more;
    encoded_.clear();
    return;
  }
  const char last = more.empty() ? encoded_.back() : more.back();
  // A signal ending the program while the text is handed on (which may cut
  // it short) finishes its line; a line end counts only once it is out.
  if (terminal_) noteScreenLine(false);
  const int error = writeAll(fd_, {encoded_, more});
  if (error == EPIPE) {
    // Written into a pipe nobody reads, with the signal ignored: ended as
    // the signal would have ended it.
    ::signal(SIGPIPE, SIG_DFL);
    ::raise(SIGPIPE);
  }
  if (error != 0) {
    failure_ = error;
    encoded_.clear();
    return;
  }
  encoded_.clear();
  if (terminal_) noteScreenLine(last == '\n');
}

void StreamScreen::showElsewhere(std::string_view line) {
  if (sink_ != nullptr) return;
  // On the screen's own terminal the line would be glued behind an
  // unfinished one (a prompt): it comes on a line of its own, and the
  // unfinished line is drawn again below it.
  const bool between = elsewhereOnScreen_ && failure_ == 0 && !lineSoFar_.empty();
  if (between) {
    flush();
    handOn("\n");
  }
  std::string text;
  appendFromCp437(text, line, charset_);
  text.push_back('\n');
  writeAll(elsewhere_, {text});
  if (between) redrawLine();
}

void StreamScreen::redrawLine() {
  const std::string again = std::exchange(lineSoFar_, {});
  write(again);
  flush();
}

}  // namespace console
