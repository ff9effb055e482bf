#pragma once

// Whole sets in-process for the tests of the engine and of the simulators: a
// run filled as a front end leaves it, run in a console::testing::Session;
// and a small simulator of the tests' own, with lines that name where they
// stand and tables whose every observation is known.

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/testing/session.h"
#include "simengine/engine.h"
#include "simengine/engine_lines.h"

namespace simengine::testing {

/// A table whose draws are all 1 for `present` 1 and all 0 for `present` 0.
inline IntervalDistribution zeroOneTable(float present) {
  IntervalDistribution d;
  d.intervalCount = 2;
  d.limits[1] = -0.5f;
  d.limits[2] = 0.5f;
  d.limits[3] = 1.5f;
  d.proportions[1] = 1 - present;
  d.proportions[2] = present;
  d.minimum = -0.5f;
  d.maximum = 1.5f;
  d.zeroOneSwitch = 1;
  return d;
}

/// The tests' own simulator: 0/1 draws, "present" (1) with the share
/// `presentA` in group A and `presentB` in group B, group B's plus `addB`; by
/// default A all 0 and B all 1 plus 2. Its lines say which block they belong
/// to, and show its shift, how often the engine asked for the groups and,
/// on the halt screen, the progress figures.
class FakeSimulator final : public Simulator {
 public:
  FakeSimulator() {
    rulesHere.specifyingText = "  *** FAKE - Specifying a set at: ";
    rulesHere.screenPs = TwoPsLine::zoned("  Fake P's:");
    rulesHere.experimentsText = "  Fake experiments:";
    rulesHere.autoCodeLine2 = "  #           Fake parameter: 2";
    rulesHere.autoCodeLine3 = "  #           Size: 3";
    rulesHere.startText = "  XXX Fake start: ";
    rulesHere.runningLine = "  Fake running...";
    rulesHere.leftText = "  Fake left:";
    rulesHere.haltTitle = "  XXX Fake halted.";
    rulesHere.haltPowerText = "      Fake power:";
    rulesHere.seeFileText = "  ### Fake file.";
    rulesHere.sampleSizeLimit = 100;
    rulesHere.autoScreenLine = "  XXX Fake next set (screen)";
    rulesHere.autoFileLine = "  XXX Fake next set (file)";
    rulesHere.requireMeasurableDifference = true;
  }

  SimulatorRules rulesHere;
  float addB = 2;  ///< Added to group B's draws.
  float presentA = 0;
  float presentB = 1;
  bool bothFromTableA = false;  ///< Both groups draw from A's table.
  float shift = 0.25f;          ///< Raised by code 2, up to 1.
  mutable int groupsPrepared = 0;

  const SimulatorRules& rules() const override { return rulesHere; }
  void prepareGroups(GroupRule& rule) const override {
    ++groupsPrepared;
    rule.tableA = makeDrawTable(zeroOneTable(presentA));
    rule.tableB = makeDrawTable(zeroOneTable(presentB));
    rule.bothFromTableA = bothFromTableA;
    rule.addToB = true;
    rule.addB = addB;
  }
  float currentShift() const override { return shift; }
  bool raiseCodeTwo(float increment) override {
    shift = shift + increment;
    return shift <= 1;
  }
  float codeTwoValue() const override { return shift; }
  void specificationScreen(SimulatorRun& run, BlockPart part) override {
    if (part == BlockPart::head)
      EngineLines(run).screen("  fake specification, screen:", run.spec.maxSampleSize);
  }
  void specificationFile(SimulatorRun& run, BlockPart part, bool /*full*/) override {
    if (part == BlockPart::head)
      EngineLines(run).file("  fake specification, file:", run.spec.maxSampleSize, shift);
  }
  void haltLines(SimulatorRun& run) override {
    run.console.printLine("  fake halt lines");
    const SetProgress& p = run.engine.progress;
    writeLine(run.console, "  fake experiment:", p.experimentNumber, "  left:", p.experimentsLeft);
  }
  void controlHeadLines(SimulatorRun& run) override {
    EngineLines(run).file("  fake head, groups prepared:", static_cast<float>(groupsPrepared));
  }
  void controlShiftLines(SimulatorRun& run) override { EngineLines(run).file("  fake shift"); }
};

/// A run of the tests' own simulator.
struct FakeRun : SimulatorRun {
  explicit FakeRun(console::Console& con, const simengine::SimulatorOptions& opts = {})
      : SimulatorRun(con, fake, opts) {}
  FakeSimulator fake;
};

/// The set parameters a front end leaves in run.spec, both P's 0.05.
inline SetDescription testSet(float maxSampleSize, float interimTests, float experiments) {
  SetDescription spec;
  spec.maxSampleSize = maxSampleSize;
  spec.interimTests = interimTests;
  spec.interimStep = std::nearbyint(maxSampleSize / (interimTests + 1));
  spec.schedule = LookSchedule::ofTwoPs(0.05f, 0.05f);
  spec.experiments = experiments;
  return spec;
}

/// What a front end hands the engine besides its simulator's data.
struct EngineCase {
  SetDescription spec;
  float performanceIndex = 1;
  bool armKey = false;                  ///< As after a listing pause of the front end.
  simengine::SimulatorOptions options;  ///< As from the command line.
};

/// Runs specifySet in the session as a front end does after its last
/// question, on a run of type Run that `fill` gives its simulator's data; a
/// return (Redo) shows "<redo>" on the screen.
template <class Run, class Fill>
int runEngine(console::testing::Session& session, const EngineCase& c, Fill&& fill) {
  return session.run([&c, &fill](console::Console& con) {
    Run run(con, c.options);
    run.performanceIndex = c.performanceIndex;
    run.results = con.openAppend("RUV.DAT");
    run.spec = c.spec;
    fill(run);
    if (c.armKey) con.armInterruptKey();
    specifySet(run);
    con.printLine("<redo>");
  });
}

/// A file's text with its CR LF line ends as "\n" and » as in UTF-8.
inline std::string fileText(const console::testing::Session& session, std::string_view name) {
  const std::string raw = session.file(name);
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    if (static_cast<unsigned char>(raw[i]) == 0xAF) {
      out += "\xC2\xBB";
      continue;
    }
    out += raw[i];
  }
  return out;
}

/// The lines of `text` that begin with `prefix`, each ended by "\n".
inline std::string linesStartingWith(const std::string& text, std::string_view prefix) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (line.substr(0, prefix.size()) == prefix) {
      out.append(line);
      out += '\n';
    }
    start = end + 1;
  }
  return out;
}

/// The overall power of the last set in a results file, in per cent; -1
/// where the file has no report.
inline double overallPower(const std::string& results) {
  constexpr std::string_view label = "  *** Overall Power of run (Pct.):";
  const std::size_t at = results.rfind(label);
  return at == std::string::npos ? -1 : std::strtod(results.c_str() + at + label.size(), nullptr);
}

}  // namespace simengine::testing
