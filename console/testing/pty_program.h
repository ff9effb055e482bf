#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace console::testing {

/// A built program running on a pseudo-terminal of 24 lines of 80 columns,
/// its output gathered as a test waits for it.
class PtyProgram {
 public:
  /// Starts the executable at `path` in `directory` (empty: the test's own),
  /// with TZ UTC and a UTF-8 locale. The terminal is the program's
  /// controlling terminal or (`controlling` false) a terminal of a session
  /// that has none. waitFor gives up after `patience`.
  explicit PtyProgram(const std::string& path, const std::string& directory = {},
                      bool controlling = true,
                      std::chrono::seconds patience = std::chrono::seconds(10));
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  /// Types `keys` (fails the test when they cannot all be written).
  void send(std::string_view keys);
  /// Reads until `text` stands in the output behind `from` (true), the
  /// terminal is closed or the patience is spent.
  bool waitFor(std::string_view text, std::size_t from = 0);
  /// The terminal's current mode.
  termios mode() const;
  /// Waits for the end: the exit status, or 128 + the number of the signal
  /// that ended it.
  int wait();
  void kill(int signal);
  const std::string& output() const { return output_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::chrono::seconds patience_;
  std::string output_;
};

}  // namespace console::testing
