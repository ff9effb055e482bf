/*
 * Runs a dialogue in-process on scripted answers, with the screen captured in a string and a clock
 * that does not follow real time. The chained setters only store values; run() builds the screen,
 * keyboard, clock and entropy from them, so a setting counts from the next run. Pace and monotonic
 * time therefore start afresh in each run.
 */
#include "console/testing/session.h"

#include <cstdlib>
#include <ctime>

#include "console/real_files.h"
#include "console/run.h"
#include "console/stream_keyboard.h"
#include "console/stream_screen.h"
#include "console/testing/fixed_entropy.h"

namespace console::testing {
namespace {

class FixedClock : public Clock {
 public:
  FixedClock(std::chrono::system_clock::time_point wall, double tick, int paceEvery, bool timesWork)
      : wall_(wall), tick_(tick), paceEvery_(paceEvery), timesWork_(timesWork) {}
  std::chrono::system_clock::time_point wallTime() override { return wall_; }
  // Advances before returning: a tick of 0.5 gives 1000.5, then 1001. With the default tick of 0,
  // time stands still.
  double monotonicSeconds() override {
    now_ += tick_;
    return now_;
  }
  bool timesWork() const override { return timesWork_; }
  // The pace counts the questions instead of the time: due at the first
  // after the start, then at every paceEvery-th.
  void startPacing(std::chrono::milliseconds) override { paceAsked_ = 0; }
  // Tests the count before raising it: with paceEvery_ 3, questions 1, 4 and 7 are due.
  bool paceDue() override { return paceAsked_++ % paceEvery_ == 0; }

 private:
  std::chrono::system_clock::time_point wall_;
  double tick_;
  int paceEvery_;
  bool timesWork_;
  long paceAsked_ = 0;
  double now_ = 1000;
};

void useUtc() {
  // The static's initializer runs once per process, so later calls leave TZ alone.
  static const bool done = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
  }();
  (void)done;
}

}  // namespace

Session::Session(std::string answers) : answers_(std::move(answers)) {
  useUtc();
  atTime(2026, 12, 22, 14, 25, 36);
}

Session::~Session() = default;

Session& Session::atTime(int year, int month, int day, int hour, int minute, int second,
                         int milliseconds) {
  useUtc();
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // timegm reads the fields as UTC whatever TZ says, and carries values out of range over: 32
  // January becomes 1 February.
  const std::time_t t = timegm(&tm);
  wallTime_ = std::chrono::system_clock::from_time_t(t) + std::chrono::milliseconds(milliseconds);
  return *this;
}

Session& Session::tickSeconds(double seconds) {
  tick_ = seconds;
  return *this;
}

Session& Session::onTerminal(int paceEvery) {
  terminal_ = true;
  return pacedEvery(paceEvery);
}

Session& Session::timingWork() {
  timingWork_ = true;
  return *this;
}

Session& Session::pacedEvery(int paceEvery) {
  // paceDue divides by this value, so zero and negative numbers become 1, which makes every
  // question due.
  paceEvery_ = paceEvery > 0 ? paceEvery : 1;
  return *this;
}

Session& Session::withAnswers(std::string answers) {
  answers_ = std::move(answers);
  return *this;
}

Session& Session::onRealFiles(std::string directory) {
  realDirectory_ = std::move(directory);
  return *this;
}

int Session::run(const std::function<void(Console&)>& dialogue) {
  // Without this, screen() would also show the text of earlier runs.
  screen_.clear();
  StreamScreen screen(&screen_, terminal_);
  StreamKeyboard keyboard(answers_);
  FixedClock clock(wallTime_, tick_, paceEvery_, timingWork_);
  FixedEntropy entropy;
  const Platform platform =
      realDirectory_.empty()
          ? Platform{screen, keyboard, clock, entropy, ".", files_}
          : Platform{screen, keyboard, clock, entropy, realDirectory_, realFiles()};
  const int status = runDialogue(platform, dialogue);
  screen.flush();
  return status;
}

}  // namespace console::testing
