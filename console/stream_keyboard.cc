/*
 * Takes answers and F9 presses from one stream of bytes, in the order they stand there. Unread
 * bytes lie in buffer_ from pos_ on: fill adds to them, head tells what comes next without taking
 * it, and the reading methods then move pos_ past it. A change in the F9 state is passed on
 * through updatePressed.
 */
#include "console/stream_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/code_page.h"

namespace console {
namespace {

constexpr std::string_view kF9Sequence = "\x1b[20~";

}  // namespace

StreamKeyboard::StreamKeyboard(int fd) : fd_(fd) {}

// With end_ set from the start, fill returns before it touches fd_, which stays -1.
StreamKeyboard::StreamKeyboard(std::string_view script) : buffer_(script), end_(true) {}

bool StreamKeyboard::fill(bool block) {
  if (end_) return false;
  // Only a fully consumed buffer is dropped; the first bytes of a sequence split between two reads
  // must stay.
  if (pos_ > 0 && pos_ == buffer_.size()) {
    buffer_.clear();
    pos_ = 0;
  }
  if (!block) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
  }
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      end_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

StreamKeyboard::Head StreamKeyboard::head(bool block) {
  for (;;) {
    // Taken anew each round, since fill may clear or reallocate buffer_.
    const std::string_view rest = std::string_view(buffer_).substr(pos_);
    if (rest.empty()) {
      if (!fill(block)) return end_ ? Head::end : Head::partial;
      continue;
    }
    if (rest[0] != '\x1b') return Head::other;
    if (rest.size() >= kF9Sequence.size()) {
      return rest.substr(0, kF9Sequence.size()) == kF9Sequence ? Head::f9 : Head::other;
    }
    if (kF9Sequence.substr(0, rest.size()) != rest) return Head::other;
    // After ESC [ 2 the rest may still come: partial without blocking, but other once the input
    // has ended, so the bytes count as text.
    if (!fill(block)) return end_ ? Head::other : Head::partial;
  }
}

bool StreamKeyboard::atLineStart() const { return pos_ == 0 || buffer_[pos_ - 1] == '\n'; }

void StreamKeyboard::takeF9(bool lineStart) {
  pos_ += kF9Sequence.size();
  if (!lineStart) return;
  // An F9 on a line of its own takes that line's end with it.
  if (pos_ == buffer_.size()) fill(false);
  if (pos_ < buffer_.size() && buffer_[pos_] == '\r') {
    if (pos_ + 1 == buffer_.size()) fill(false);
    if (pos_ + 1 < buffer_.size() && buffer_[pos_ + 1] == '\n') pos_ += 2;
  } else if (pos_ < buffer_.size() && buffer_[pos_] == '\n') {
    ++pos_;
  }
}

std::optional<std::string> StreamKeyboard::readLine(Screen& echo) {
  std::string line;
  bool any = false;
  for (;;) {
    const Head h = head(true);
    if (h == Head::end) break;
    if (h == Head::f9) {
      if (armed_) noticed_ = true;
      takeF9(!any);
      continue;
    }
    const char c = buffer_[pos_++];
    any = true;
    if (c == '\n') break;
    line.push_back(c);
  }
  updatePressed();
  // A last line without a newline is still an answer, and a bare newline gives an empty one;
  // nullopt means that the input ended with nothing but F9s before it.
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::string answer = cp437FromUtf8(line);
  echo.write(answer);
  echo.write("\n");
  return answer;
}

void StreamKeyboard::arm() {
  armed_ = true;
  updatePressed();
}

void StreamKeyboard::updatePressed() {
  // Looks without blocking, so an F9 still to come does not hold up the program.
  const bool scripted = armed_ && head(false) == Head::f9;
  notePress(armed_ && (noticed_ || scripted));
}

bool StreamKeyboard::consumePress() {
  bool had = false;
  // readLine has already taken this press's bytes, so only the flag is cleared; an F9 next in the
  // input is left for another call.
  if (noticed_) {
    noticed_ = false;
    had = true;
  } else if (armed_ && head(false) == Head::f9) {
    takeF9(atLineStart());
    had = true;
  }
  updatePressed();
  return had;
}

void StreamKeyboard::discardNoticed() {
  noticed_ = false;
  updatePressed();
}

bool StreamKeyboard::waitForF9() {
  // Whatever else stands before the F9 was typed during the wait and is not
  // acted upon.
  for (;;) {
    const Head h = head(true);
    if (h == Head::end) return false;
    if (h == Head::f9) {
      takeF9(atLineStart());
      break;
    }
    ++pos_;
  }
  updatePressed();
  return true;
}

}  // namespace console
