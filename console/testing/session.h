#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/testing/memory_files.h"
// Until every test includes what it uses: the helpers that lived here.
#include "console/testing/program_runner.h"
#include "console/testing/temp_dir.h"

namespace console::testing {

/// Runs a dialogue in-process on scripted answers, a fixed clock, a fixed
/// entropy seed and a directory of files in memory, and keeps what the
/// screen showed. Answers are lines separated by "\n"; F9 is written as
/// kF9 ("\x1b[20~"), optionally followed by its own line end.
class Session {
 public:
  explicit Session(std::string answers = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Local wall time the fixed clock shows (TZ is UTC in tests).
  Session& atTime(int year, int month, int day, int hour, int minute, int second,
                  int milliseconds = 0);
  /// Seconds the monotonic clock advances on every reading.
  Session& tickSeconds(double seconds);
  /// The clock, ticking as tickSeconds says, counts as one that times work
  /// (Clock::timesWork), as the real clock does.
  Session& timingWork();
  /// The screen is a terminal (a clear is the terminal's sequence), whose
  /// progress pace is due at the first question and then at every
  /// `paceEvery`-th.
  Session& onTerminal(int paceEvery);
  /// The progress pace is due at the first question and then at every
  /// `paceEvery`-th, whatever the screen.
  Session& pacedEvery(int paceEvery);
  Session& withAnswers(std::string answers);
  /// Runs on the machine's own files in `directory` instead of the files in
  /// memory, where the real kernel is the point of a test.
  Session& onRealFiles(std::string directory);

  /// Runs the dialogue to its end and returns the exit status.
  int run(const std::function<void(Console&)>& dialogue);

  /// The screen as UTF-8 text: "\f" for each clearScreen, "\n" line ends,
  /// answers echoed behind their prompts.
  const std::string& screen() const { return screen_; }
  /// The dialogue's directory, kept over runs, where faults are injected.
  MemoryFiles& files() { return files_; }
  /// Raw bytes of a file in that directory ("" when missing).
  std::string file(std::string_view name) const { return files_.contents(name); }
  bool fileExists(std::string_view name) const { return files_.exists(name); }
  void writeFile(std::string_view name, std::string_view bytes) { files_.put(name, bytes); }

 private:
  std::string answers_;
  MemoryFiles files_;
  std::string realDirectory_;  ///< Empty: the files in memory.
  std::string screen_;
  std::chrono::system_clock::time_point wallTime_;
  double tick_ = 0;
  bool terminal_ = false;
  bool timingWork_ = false;
  int paceEvery_ = 1;
};

/// Each text as a line of the captured screen.
inline std::string lines(std::initializer_list<std::string_view> texts) {
  std::string out;
  for (std::string_view text : texts) {
    out.append(text);
    out.push_back('\n');
  }
  return out;
}

/// A prompt with the answer echoed behind it, as the captured screen shows it.
inline std::string ask(std::string_view prompt, std::string_view answer) {
  return std::string(prompt) + std::string(answer) + "\n";
}

/// The terminal's sequence for F9, as written in answer scripts.
inline constexpr std::string_view kF9 = "\x1b[20~";

}  // namespace console::testing
