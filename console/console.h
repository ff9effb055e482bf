#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "console/design_answers.h"
#include "console/file_system.h"
#include "console/line_writer.h"
#include "console/platform.h"
#include "console/text_file.h"

namespace console {

/// Thrown to end the program: by endProgram (status 0) and by a failure
/// (status 1, its line already on the screen). Caught only by runDialogue.
struct ProgramEnd {
  int status = 0;
};

/// The console of one program run: the screen with its cursor column, the
/// keyboard with the interrupt key F9, the clock, the entropy source and the
/// text files.
class Console final : public LineWriter, private FailureHandler {
 public:
  explicit Console(const Platform& platform);
  ~Console() override;

  /// Clears the screen; the cursor goes to column 0 of the top line.
  void clearScreen();

  /// Writes the prompt and reads one number; refused answers get
  /// "Redo from start" (after "Overflow" for a too large value) and the
  /// prompt again. The first question after the interrupt key was armed
  /// follows a computation (a set, a listing that paused): keys typed before
  /// it appeared are dropped, so that they answer nothing (askText too).
  /// A named `question` takes the next of the design's answers to it first
  /// (giveAnswers), shown behind the prompt as a typed answer is.
  float askNumber(std::string_view prompt, std::string_view question = {});
  /// Writes the prompt and reads one text (code page 437). A design's answer
  /// is the text itself, commas and quotes included.
  std::string askText(std::string_view prompt, std::string_view question = {});

  /// Answers for the named questions, asked before the keyboard.
  void giveAnswers(DesignAnswers answers) { design_ = std::move(answers); }
  /// Takes the design's next answer to a question that only waits (a
  /// listing's pause): true when the design answers it.
  bool takeDesignAnswer(std::string_view question) { return design_.take(question).has_value(); }

  /// Reads a whole regular file, by a name in the console's directory or a
  /// path from the root, without a line on the screen: the bytes, or none
  /// with the error number in `error`.
  std::optional<std::string> readWholeFile(std::string_view name, int& error);

  /// Today's date, mm-dd-yyyy, local time, seconds rounded as in timeText.
  std::string dateText();
  /// The time of day, hh:mm:ss, local time, rounded to the nearest second.
  std::string timeText();
  /// Seconds on the monotonic clock, for elapsed time.
  double monotonicSeconds();
  /// Whether the monotonic clock can time a piece of work (Clock::timesWork).
  bool clockTimesWork() const { return clock_.timesWork(); }
  /// A seed from the system's entropy source.
  std::uint64_t entropySeed();

  /// Whether a person reads the screen as it is written (a terminal),
  /// rather than a file or a pipe that takes every byte.
  bool screenIsTerminal() const { return screen_.isTerminal(); }
  /// The clock's pace for a progress display (Clock::startPacing): paceDue
  /// is a flag test, true at once and then about once a period.
  void startPacing(std::chrono::milliseconds period) { clock_.startPacing(period); }
  void stopPacing() { clock_.stopPacing(); }
  bool paceDue() { return clock_.paceDue(); }

  /// From now on F9 is noticed. Arming again is harmless.
  void armInterruptKey() {
    keyboard_.arm();
    computing_ = true;
  }
  /// Check point: true once per noticed press of F9. A flag test.
  bool interruptKeyPressed() {
    if (!keyboard_.pressNoticed()) [[likely]]
      return false;
    return keyboard_.consumePress();
  }
  /// Whether a press of F9 is noticed and not yet taken, without taking it:
  /// a loop may look ahead with it and make its check points only once one
  /// is. A flag test.
  bool interruptKeyNoticed() const { return keyboard_.pressNoticed(); }
  /// Discards a press of F9 noticed before this point (at a listing pause,
  /// at the hand-over to a set), so that it neither ends a later pause nor
  /// halts a set. An F9 that a script places after this point is kept.
  void discardInterruptKey() { keyboard_.discardNoticed(); }
  /// Waits for a press of F9 and consumes it.
  void waitForInterruptKey();

  /// Closes every open file and ends the program with status 0.
  [[noreturn]] void endProgram();
  /// Ends the program at once with the failure's line, status 1.
  [[noreturn]] void fail(std::string_view message) override;
  /// Shows a line about how the program runs beside the screen (standard
  /// error), leaving the screen's texts as they are.
  void note(std::string_view line) override;

  /// Removes what a killed program left beside the file while it replaced
  /// it (FileSystem::removeLeftoversBeside).
  void removeLeftoversBeside(std::string_view name);
  /// Opens for writing behind the contents; a missing file is created.
  /// A name that is no regular file or device fails ("Permission denied").
  TextFile openAppend(std::string_view name);
  /// Opens a regular file for reading from its start.
  TextFile openInput(std::string_view name);
  /// Opens for new contents, which replace the old ones at closeFile.
  TextFile openOutput(std::string_view name);
  /// What stands under the name in the console's directory.
  FileKind fileKind(std::string_view name);

  /// Appends to `out` the screen's bytes for `cp437`, for printEncodedLines.
  /// Safe on any thread, also while the console's own thread writes.
  void encodeForScreen(std::string_view cp437, std::string& out) const {
    screen_.encode(cp437, out);
  }
  /// Writes whole lines that encodeForScreen made of text ending with a line
  /// end, as printing their text would; the cursor is then at the start of
  /// a line.
  void printEncodedLines(std::string_view bytes);

  /// Makes the screen show everything written so far.
  void flush() {
    screen_.flush();
    if (screen_.failure() != 0) screenLost();
  }

 protected:
  void put(std::string_view cp437) override;
  void putLineEnd() override;

 private:
  std::string readAnswer(std::string_view prompt);
  /// Shows the prompt with the design's answer to the question behind it;
  /// none when the design has none left.
  std::optional<std::string> designAnswer(std::string_view prompt, std::string_view question);
  /// A screen that can no longer be written ends the program: the failure's
  /// line goes to where it can still be seen, and the status is 1.
  void screenLost();
  std::string pathOf(std::string_view name) const;
  /// An open that failed: named by what stands under the name if that is
  /// what refused it.
  [[noreturn]] void failOpen(const std::string& path, int error, bool reading);
  TextFile textFile(std::unique_ptr<OpenFile> file, TextFile::Mode mode, std::string path);
  /// The local time of the clock's time point rounded to the second; the
  /// conversion is made once per second, as a set asks for it per experiment.
  const std::tm& roundedLocalTime();

  Screen& screen_;
  Keyboard& keyboard_;
  Clock& clock_;
  EntropySource& entropy_;
  std::string directory_;
  FileSystem& files_;
  bool ending_ = false;  ///< A failure's line is being shown.
  LineBlock block_;      ///< Of the text files opened here.
  std::time_t localSecond_ = -1;
  bool computing_ = false;  ///< Armed since the last question.
  DesignAnswers design_;
  std::tm local_{};
};

}  // namespace console
