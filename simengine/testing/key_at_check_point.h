#pragma once

// A set of the fake simulator on the console's own loop with a keyboard
// whose F9 comes at one chosen check point, a clock that stands still and a
// fixed entropy seed: a halt at any place of a set, on any thread count.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "console/real_files.h"
#include "console/run.h"
#include "console/stream_keyboard.h"
#include "console/stream_screen.h"
#include "console/testing/fixed_entropy.h"
#include "console/testing/session.h"
#include "simengine/engine.h"
#include "simengine/testing/fake_simulator.h"

namespace simengine::testing {

/// Answers from a script; once armed, the interrupt key counts as pressed at
/// exactly one check point, the `at`-th after arming (0: never).
class KeyAtCheckPoint : public console::Keyboard {
 public:
  KeyAtCheckPoint(std::string script, long at) : script_(std::move(script)), at_(at) {}
  std::optional<std::string> readLine(console::Screen& echo) override {
    return script_.readLine(echo);
  }
  void arm() override { notePress(true); }
  bool waitForF9() override { return false; }
  bool consumePress() override { return ++checks_ == at_; }
  void discardNoticed() override {}

 private:
  console::StreamKeyboard script_;
  long at_;
  long checks_ = 0;
};

/// A clock that stands still; its pace is due only at its start.
class StillClock : public console::Clock {
 public:
  std::chrono::system_clock::time_point wallTime() override {
    return std::chrono::system_clock::from_time_t(1798640736);
  }
  double monotonicSeconds() override { return 1000; }
  void startPacing(std::chrono::milliseconds) override { due_ = true; }
  bool paceDue() override { return std::exchange(due_, false); }

 private:
  bool due_ = false;
};

/// A set of the fake simulator with random 0/1 groups whose key is pressed
/// at one check point (0: never); returns the screen (a file, or a terminal
/// whose pace is due only at the start), with the results file behind
/// "\n=====\n".
inline std::string fakeSetHaltedAt(
    long checkPoint, const std::string& answers, const SetDescription& spec, int threads,
    bool terminal = false,
    simengine::SimulatorOptions::Progress progress = simengine::SimulatorOptions::Progress::usual) {
  console::testing::TempDir dir;
  std::string screenText;
  console::StreamScreen screen(&screenText, terminal);
  KeyAtCheckPoint keyboard(answers, checkPoint);
  StillClock clock;
  console::testing::FixedEntropy entropy{42};
  console::runDialogue(
      console::Platform{screen, keyboard, clock, entropy, dir.path(), console::realFiles()},
      [&spec, threads, progress](console::Console& con) {
        simengine::SimulatorOptions options;
        options.threads = threads;
        options.progress = progress;
        FakeRun run(con, options);
        run.fake.presentA = 0.3f;
        run.fake.presentB = 0.6f;
        run.fake.addB = 0;
        run.results = con.openAppend("RUV.DAT");
        run.spec = spec;
        specifySet(run);
      });
  screen.flush();
  return screenText + "\n=====\n" + dir.file("RUV.DAT");
}

}  // namespace simengine::testing
