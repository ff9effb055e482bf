#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/platform.h"

namespace console {

/// Answers read from a pipe, a file or a string, so that a whole session can
/// be scripted. F9 is written as the terminal's sequence ESC [ 2 0 ~ and
/// stands where the user would press it; standing at the start of a line it
/// takes that line's end with it. Answers are echoed behind their prompts.
class StreamKeyboard : public Keyboard {
 public:
  /// Reads from a file descriptor.
  explicit StreamKeyboard(int fd);
  /// Reads from a fixed text (tests).
  explicit StreamKeyboard(std::string_view script);

  std::optional<std::string> readLine(Screen& echo) override;
  void arm() override;
  bool waitForF9() override;
  bool consumePress() override;
  void discardNoticed() override;

 private:
  enum class Head { f9, other, partial, end };
  /// Reads more input; with `block` false only what is available now.
  bool fill(bool block);
  /// What the unread input begins with, reading more as needed.
  Head head(bool block);
  void takeF9(bool lineStart);
  bool atLineStart() const;
  void updatePressed();

  int fd_ = -1;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool end_ = false;
  bool armed_ = false;
  bool noticed_ = false;  ///< An armed F9 met while an answer was read.
};

}  // namespace console
