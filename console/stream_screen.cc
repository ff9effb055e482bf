#include "console/stream_screen.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console/code_page.h"
#include "console/terminal.h"

namespace console {
namespace {

constexpr std::size_t kBufferLimit = 1 << 16;
constexpr auto kFlushInterval = std::chrono::milliseconds(100);

}  // namespace

StreamScreen::StreamScreen(int fd, bool terminal) : fd_(fd), terminal_(terminal) {
  buffer_.reserve(kBufferLimit * 2);
  encoded_.reserve(kBufferLimit * 3);
  ticker_ = std::thread([this] { tick(); });
}

StreamScreen::StreamScreen(std::string* sink) : sink_(sink) {}

StreamScreen::~StreamScreen() {
  if (ticker_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(tickMutex_);
      stopping_ = true;
    }
    tickStop_.notify_all();
    ticker_.join();
  }
  flush();
}

void StreamScreen::tick() {
  std::unique_lock<std::mutex> lock(tickMutex_);
  while (!tickStop_.wait_for(lock, kFlushInterval, [this] { return stopping_; })) {
    flushDue_.store(true, std::memory_order_relaxed);
  }
}

void StreamScreen::write(std::string_view cp437) {
  buffer_.append(cp437);
  maybeFlush();
}

void StreamScreen::clear() {
  // Kept in the buffer as a form feed (a byte no screen text holds) and
  // turned into the terminal's sequence when handed on.
  buffer_.push_back('\f');
  maybeFlush();
}

void StreamScreen::maybeFlush() {
  if (buffer_.size() >= kBufferLimit || flushDue_.load(std::memory_order_relaxed)) flush();
}

void StreamScreen::flush() {
  flushDue_.store(false, std::memory_order_relaxed);
  if (failure_ != 0) buffer_.clear();  // Dropped: the screen takes nothing more.
  if (buffer_.empty()) return;
  // The buffer holds code page 437; the screen is shown UTF-8, converted
  // here in one pass over the whole buffer.
  encoded_.clear();
  if (terminal_) {
    std::size_t start = 0;
    for (std::size_t at = buffer_.find('\f'); at != std::string::npos;
         at = buffer_.find('\f', start)) {
      appendUtf8FromCp437(encoded_, std::string_view(buffer_).substr(start, at - start));
      encoded_ += "\x1b[H\x1b[2J";
      start = at + 1;
    }
    appendUtf8FromCp437(encoded_, std::string_view(buffer_).substr(start));
  } else {
    appendUtf8FromCp437(encoded_, buffer_);
  }
  buffer_.clear();
  if (sink_ != nullptr) {
    *sink_ += encoded_;
    return;
  }
  // A signal ending the program while the text is handed on (which may cut
  // it short) finishes its line; a line end counts only once it is out.
  if (terminal_) noteScreenLine(false);
  std::size_t done = 0;
  while (done < encoded_.size()) {
    const ssize_t n = ::write(fd_, encoded_.data() + done, encoded_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE) {
      // Written into a pipe nobody reads, with the signal ignored: ended as
      // the signal would have ended it.
      ::signal(SIGPIPE, SIG_DFL);
      ::raise(SIGPIPE);
    }
    if (n <= 0) {
      failure_ = n < 0 ? errno : ENOSPC;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

void StreamScreen::showElsewhere(std::string_view line) {
  if (sink_ != nullptr) return;
  std::string text;
  appendUtf8FromCp437(text, line);
  text.push_back('\n');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
  if (terminal_) noteScreenLine(done == encoded_.size() && encoded_.back() == '\n');
}

}  // namespace console
