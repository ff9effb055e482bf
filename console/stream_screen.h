#pragma once

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "console/code_page.h"
#include "console/platform.h"

namespace console {

class PaceTicker;

/// Whether a terminal of the type `term` (the environment's TERM) clears
/// with the usual sequence: not a dumb one, nor one of no known type.
bool terminalClearsWithSequence(const char* term);

/// The screen as a byte stream in the terminal's character set: a terminal, a pipe, a file, or a
/// string in tests. Output is buffered and handed on when flushed, when the
/// buffer is large, and at least every 100 ms while the program writes.
/// A write that fails is kept as the screen's failure; a pipe whose reader
/// has gone ends the program as such a pipe does, by its signal.
class StreamScreen : public Screen {
 public:
  /// Writes to a file descriptor in `charset`; `terminal` chooses the
  /// terminal's clear sequence over a form feed.
  /// Lines shown elsewhere go to `elsewhere` (standard error).
  StreamScreen(int fd, bool terminal, Charset charset = Charset::utf8,
               int elsewhere = STDERR_FILENO);
  /// Writes into `sink` (tests); a clear is a form feed, or with `terminal`
  /// the terminal's sequence.
  explicit StreamScreen(std::string* sink, bool terminal = false);
  ~StreamScreen() override;

  void write(std::string_view cp437) override;
  void clear() override;
  /// The screen's character set, and on a terminal a form feed as the
  /// terminal's clear sequence.
  void encode(std::string_view cp437, std::string& out) const override;
  /// Large texts go to the screen as they are, without being copied.
  void writeEncoded(std::string_view bytes) override;
  void flush() override;
  void showElsewhere(std::string_view line) override;
  void redrawLine() override;
  bool isTerminal() const override { return terminal_; }

 private:
  void maybeFlush();
  /// Whether 100 ms have passed since the last time it said so.
  bool flushDue();
  /// Moves the written text into the bytes to hand on.
  void encodeBuffer();
  /// Hands on the bytes to hand on and then `more`, and clears them.
  void handOn(std::string_view more);

  int fd_ = -1;
  int elsewhere_ = -1;
  bool terminal_ = false;
  /// Whether the lines shown elsewhere appear on the screen's own terminal.
  bool elsewhereOnScreen_ = false;
  /// The text written behind the last line end (or clear): what redrawLine
  /// draws again.
  std::string lineSoFar_;
  Charset charset_ = Charset::utf8;
  std::string* sink_ = nullptr;
  std::string buffer_;   ///< Code page 437, as written since encoded_.
  std::string encoded_;  ///< Bytes to hand on, before the buffer's.
  /// Due every 100 ms, so that a write tests a flag rather than reading the
  /// clock; none for a string.
  std::unique_ptr<PaceTicker> flushPace_;
  /// No ticker could be started: the writes read the clock.
  bool untimed_ = false;
  std::chrono::steady_clock::time_point nextFlush_{};
};

}  // namespace console
