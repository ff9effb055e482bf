#include "dialogue_harness.h"

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "console/answer_parser.h"
#include "console/real_files.h"
#include "console/stream_keyboard.h"
#include "console/stream_screen.h"
#include "console/testing/fixed_entropy.h"
#include "console/testing/texts.h"
#include "exact_decimal.h"

// Every rendering of a number passes here first (the targets are linked with
// --wrap): a value that is not finite has no place on a screen or in a file,
// and stopping at once shows which part of which program produced it.
std::string realFormatNumber(float value) __asm__("__real__ZN7console12formatNumberB5cxx11Ef");
std::string checkedFormatNumber(float value) __asm__("__wrap__ZN7console12formatNumberB5cxx11Ef");
std::string realFormatTemplate(std::string_view templ, float value) __asm__(
    "__real__ZN7console14formatTemplateB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEEf");
std::string checkedFormatTemplate(std::string_view templ, float value) __asm__(
    "__wrap__ZN7console14formatTemplateB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEEf");

std::string checkedFormatNumber(float value) {
  if (!std::isfinite(value)) {
    std::fprintf(stderr, "fuzz: a number that is not finite (%f) is rendered\n",
                 static_cast<double>(value));
    std::abort();
  }
  return realFormatNumber(value);
}

std::string checkedFormatTemplate(std::string_view templ, float value) {
  if (!std::isfinite(value)) {
    std::fprintf(stderr, "fuzz: a number that is not finite (%f) is rendered into \"%.*s\"\n",
                 static_cast<double>(value), static_cast<int>(templ.size()), templ.data());
    std::abort();
  }
  return realFormatTemplate(templ, value);
}

namespace fuzz {
namespace {

using console::testing::readFile;

// Screen output without an answer read in between. A set writes a progress
// block per experiment; past kPressEvery bytes the harness presses F9 (once
// the key is armed) so that the halt screen asks for the next answer. Past
// kHangLimit the dialogue is looping without reading: a hang.
constexpr std::size_t kPressEvery = 64 * 1024;
constexpr std::size_t kHangLimit = 2 * 1024 * 1024;

std::string tail(const std::string& text, std::size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

[[noreturn]] void report(const char* what, const std::string& screen) {
  std::fprintf(stderr, "fuzz: %s\n--- end of the screen ---\n%s\n---\n", what,
               tail(screen, 3000).c_str());
  std::abort();
}

struct Budget {
  std::size_t sinceRead = 0;
  std::size_t nextPress = kPressEvery;
  void answerRead() {
    sinceRead = 0;
    nextPress = kPressEvery;
  }
};

class FuzzKeyboard;

// The screen as the program writes it, with the answers' echoes replaced by
// a mark, for the checks on its words.
class FuzzScreen : public console::Screen {
 public:
  FuzzScreen(console::Screen& inner, std::string& sink, Budget& budget)
      : inner_(inner), sink_(sink), budget_(budget) {}
  void setKeyboard(FuzzKeyboard* keyboard) { keyboard_ = keyboard; }

  void write(std::string_view cp437) override;
  void clear() override {
    inner_.clear();
    shown_ += "\f";
  }
  void flush() override {
    inner_.flush();
    if (sink_.size() > (1u << 20)) sink_.erase(0, sink_.size() - (64u << 10));
  }
  void echo(std::string_view cp437) {
    inner_.write(cp437);
    shown_ += cp437 == "\n" ? "\n" : "<answer>";
  }

  /// Checks what was shown since the last check, keeping a little context.
  void check() {
    // Only what is new, with a few characters before it for a word that
    // began earlier.
    std::size_t from = checked_ > 16 ? checked_ - 16 : 0;
    while (from > 0 && std::isalpha(static_cast<unsigned char>(shown_[from - 1]))) --from;
    if (hasNonFiniteWord(std::string_view(shown_).substr(from)))
      report("inf or nan on the screen", shown_);
    if (shown_.size() > 64 * 1024) shown_ = tail(shown_, 8 * 1024);
    checked_ = shown_.size();
  }
  const std::string& shown() const { return shown_; }

 private:
  console::Screen& inner_;
  std::string& sink_;
  Budget& budget_;
  FuzzKeyboard* keyboard_ = nullptr;
  std::string shown_;
  std::size_t checked_ = 0;
};

// Stands between the console and the scripted keyboard: counts answers and
// adds the harness's own F9 presses.
class FuzzKeyboard : public console::Keyboard {
 public:
  FuzzKeyboard(console::StreamKeyboard& inner, FuzzScreen& screen, Budget& budget)
      : inner_(inner), screen_(screen), budget_(budget) {}

  std::optional<std::string> readLine(console::Screen&) override {
    screen_.check();
    budget_.answerRead();
    EchoScreen echo(screen_);
    std::optional<std::string> line = inner_.readLine(echo);
    sync();
    return line;
  }
  void arm() override {
    armed_ = true;
    inner_.arm();
    sync();
  }
  bool waitForF9() override {
    screen_.check();
    budget_.answerRead();
    const bool pressedNow = inner_.waitForF9();
    injected_ = false;
    sync();
    return pressedNow;
  }
  bool consumePress() override {
    if (injected_) {
      injected_ = false;
      sync();
      return true;
    }
    const bool had = inner_.consumePress();
    sync();
    return had;
  }
  void discardNoticed() override {
    injected_ = false;
    inner_.discardNoticed();
    sync();
  }

  bool armed() const { return armed_; }

  /// The user presses F9 while the program computes.
  void press() {
    if (!armed_) return;
    injected_ = true;
    sync();
  }

 private:
  class EchoScreen : public console::Screen {
   public:
    explicit EchoScreen(FuzzScreen& screen) : screen_(screen) {}
    void write(std::string_view cp437) override { screen_.echo(cp437); }
    void clear() override { screen_.clear(); }
    void flush() override { screen_.flush(); }

   private:
    FuzzScreen& screen_;
  };

  void sync() { notePress(injected_ || inner_.pressNoticed()); }

  console::StreamKeyboard& inner_;
  FuzzScreen& screen_;
  Budget& budget_;
  bool armed_ = false;
  bool injected_ = false;
};

void FuzzScreen::write(std::string_view cp437) {
  inner_.write(cp437);
  shown_.append(cp437);
  budget_.sinceRead += cp437.size();
  if (budget_.sinceRead > kHangLimit) {
    report(keyboard_ != nullptr && keyboard_->armed()
               ? "the dialogue writes on and on without reading an answer, although F9 was "
                 "pressed every 64 KB (a hang)"
               : "the dialogue writes on and on without reading an answer, and F9 is not "
                 "armed to stop it (a hang)",
           shown_);
  }
  if (budget_.sinceRead > budget_.nextPress) {
    budget_.nextPress += kPressEvery;
    check();
    if (keyboard_ != nullptr) keyboard_->press();
  }
}

// Wall time from a fixed start, advancing by a step on every reading.
class FuzzClock : public console::Clock {
 public:
  FuzzClock(std::chrono::system_clock::time_point start, std::chrono::milliseconds step)
      : now_(start), step_(step) {}
  std::chrono::system_clock::time_point wallTime() override {
    const auto shown = now_;
    now_ += step_;
    return shown;
  }
  double monotonicSeconds() override {
    monotonic_ += std::chrono::duration<double>(step_).count();
    return monotonic_;
  }

 private:
  std::chrono::system_clock::time_point now_;
  std::chrono::milliseconds step_;
  double monotonic_ = 1000;
};

std::chrono::system_clock::time_point utcTime(int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = 22;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return std::chrono::system_clock::from_time_t(timegm(&tm));
}

// The scratch directory of this process, removed at exit.
char scratchPath[4096];

void removeScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(scratchPath), ignored);
}

std::string scratchDirectory() {
  if (scratchPath[0] == 0) {
    setenv("TZ", "UTC", 1);
    tzset();
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "suite-fuzz-XXXXXX").string();
    if (pattern.size() >= sizeof scratchPath) std::abort();
    std::memcpy(scratchPath, pattern.c_str(), pattern.size() + 1);
    if (mkdtemp(scratchPath) == nullptr) std::abort();
    std::atexit(removeScratch);
  }
  return scratchPath;
}

void emptyDirectory(const std::string& path) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(path, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

bool endsWithFailureLine(const std::string& shown) {
  std::string text = shown;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f')) text.pop_back();
  const std::size_t start = text.find_last_of("\n\f");
  const std::string last = start == std::string::npos ? text : text.substr(start + 1);
  for (const char* word :
       {"File not found", "Path not found", "Permission denied", "Too many files", "Disk full",
        "Disk not ready", "Input past end of file", "Overflow", "Division by zero"}) {
    if (last == word) return true;
  }
  return false;
}

}  // namespace

void fuzzDialogue(const std::uint8_t* data, std::size_t size, const console::Dialogue& dialogue,
                  const DialogueOptions& options) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string directory = scratchDirectory();
  emptyDirectory(directory);

  auto start = utcTime(14, 25, 36);
  std::chrono::milliseconds step(0);
  std::string speedFile;
  if (options.simulator) {
    if (input.empty()) return;
    // The clock: standing still (a set that takes no time), a second or a
    // third of one per reading, or crossing midnight.
    switch (static_cast<unsigned char>(input[0]) % 4) {
      case 0:
        break;
      case 1:
        step = std::chrono::milliseconds(1000);
        break;
      case 2:
        step = std::chrono::milliseconds(333);
        break;
      case 3:
        start = utcTime(23, 59, 30);
        step = std::chrono::milliseconds(7000);
        break;
    }
    input.remove_prefix(1);
    const std::size_t lineEnd = input.find('\n');
    speedFile = std::string(input.substr(0, lineEnd));
    input.remove_prefix(lineEnd == std::string_view::npos ? input.size() : lineEnd + 1);
    if (!speedFile.empty()) {
      std::ofstream(directory + "/RUVFAC.DAT", std::ios::binary) << speedFile << "\r\n";
    }
  }

  // The answer budget: the input up to its first answerBudget lines.
  std::size_t cut = 0;
  for (std::size_t lines = 0; cut < input.size() && lines < options.answerBudget; ++lines) {
    const std::size_t next = input.find('\n', cut);
    cut = next == std::string_view::npos ? input.size() : next + 1;
  }
  const std::string script(input.substr(0, cut));

  std::string sink;
  Budget budget;
  console::StreamScreen stream(&sink);
  FuzzScreen screen(stream, sink, budget);
  console::StreamKeyboard scripted(script);
  FuzzKeyboard keyboard(scripted, screen, budget);
  screen.setKeyboard(&keyboard);
  FuzzClock clock(start, step);
  console::testing::FixedEntropy entropy;
  const int status = console::runDialogue(
      console::Platform{screen, keyboard, clock, entropy, directory, console::realFiles()},
      dialogue);
  stream.flush();
  // FUZZ_SHOW=1 shows the end of the session, for reading a reproducer.
  if (std::getenv("FUZZ_SHOW") != nullptr) {
    std::fprintf(stderr, "%s\n--- status %d\n", tail(sink, 6000).c_str(), status);
  }
  screen.check();

  if (status != 0 && status != 1) report("exit status other than 0 or 1", screen.shown());
  if (status == 1 && !endsWithFailureLine(screen.shown()))
    report("status 1 without a failure line at the end", screen.shown());

  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    std::string bytes = readFile(entry.path().string());
    // What the program wrote, not the file it found at start.
    const std::string found = speedFile.empty() ? std::string() : speedFile + "\r\n";
    if (name == "RUVFAC.DAT" && !found.empty() && bytes.rfind(found, 0) == 0)
      bytes.erase(0, found.size());
    if (hasNonFiniteWord(bytes)) report(("inf or nan in " + name).c_str(), bytes);
    if (name != "RUV.DAT" && name != "RUVFAC.DAT")
      report(("a file left behind: " + name).c_str(), screen.shown());
  }
  if (options.simulator) {
    // The data files hold whole lines, each ended by CR LF; a normal end has
    // written the end screen's line last.
    for (const char* name : {"RUV.DAT", "RUVFAC.DAT"}) {
      const std::string bytes = readFile(directory + "/" + name);
      bool bare = false;
      for (std::size_t i = 0; i < bytes.size(); ++i)
        bare = bare || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'));
      if (bare || (!bytes.empty() && !bytes.ends_with("\r\n")))
        report((std::string(name) + " holds a line without its CR LF").c_str(), bytes);
    }
    const std::string results = readFile(directory + "/RUV.DAT");
    if (status == 0 && !results.ends_with("         *** PROGRAM DONE, OR STOPPED BY USER ***\r\n"))
      report("a normal end without the end line in RUV.DAT", tail(results, 2000));
    // A Performance Index that was written is a usable one.
    const std::string speed = readFile(directory + "/RUVFAC.DAT");
    if (!speed.empty() && (speedFile.empty() || speed.rfind(speedFile + "\r\n", 0) != 0)) {
      const std::size_t end = speed.find('\r');
      const console::NumberAnswer stored = console::parseNumberAnswer(speed.substr(0, end));
      if (stored.status != console::NumberAnswer::Status::accepted || !(stored.value > 0))
        report(("unusable Performance Index written: " + speed).c_str(), screen.shown());
    }
  }
}

}  // namespace fuzz
