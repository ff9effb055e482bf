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
}

StreamScreen::StreamScreen(std::string* sink) : sink_(sink), lastFlush_(coarseNow()) {}

StreamScreen::~StreamScreen() { flush(); }

void StreamScreen::write(std::string_view cp437) {
  appendUtf8FromCp437(buffer_, cp437);
  maybeFlush();
}

void StreamScreen::clear() {
  buffer_ += terminal_ ? "\x1b[H\x1b[2J" : "\f";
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
  if (sink_ != nullptr) {
    *sink_ += buffer_;
    buffer_.clear();
    return;
  }
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // The screen is gone; nothing the user could still see is lost.
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

}  // namespace console
