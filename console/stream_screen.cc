#include "console/stream_screen.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "console/code_page.h"

namespace console {
namespace {

constexpr std::size_t kBufferLimit = 1 << 16;

// A coarse monotonic reading: read from memory, no system call.
std::chrono::steady_clock::time_point coarseNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return std::chrono::steady_clock::time_point(std::chrono::seconds(ts.tv_sec) +
                                               std::chrono::nanoseconds(ts.tv_nsec));
}

}  // namespace

StreamScreen::StreamScreen(int fd, bool terminal)
    : fd_(fd), terminal_(terminal), lastFlush_(coarseNow()) {
  buffer_.reserve(kBufferLimit * 2);
  encoded_.reserve(kBufferLimit * 3);
}

StreamScreen::StreamScreen(std::string* sink) : sink_(sink), lastFlush_(coarseNow()) {}

StreamScreen::~StreamScreen() { flush(); }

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
  if (buffer_.size() >= kBufferLimit) {
    flush();
    return;
  }
  if (coarseNow() - lastFlush_ >= std::chrono::milliseconds(100)) flush();
}

void StreamScreen::flush() {
  lastFlush_ = coarseNow();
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
  std::size_t done = 0;
  while (done < encoded_.size()) {
    const ssize_t n = ::write(fd_, encoded_.data() + done, encoded_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // The screen is gone; nothing the user could still see is lost.
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace console
