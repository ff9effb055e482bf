#pragma once

// Whole sets in-process for the engine's tests: a SimulatorRun filled as a
// front end leaves it, run in a console::testing::Session.

#include <cmath>
#include <string>
#include <string_view>

#include "console/testing/session.h"
#include "simengine/engine.h"

namespace simengine::testing {

/// Example 2 of RUVM: the bell-shaped distribution on the scale 1 to 11.
inline IntervalDistribution exampleTwo() {
  IntervalDistribution d;
  d.intervalCount = 10;
  d.lowerLimit = 1;
  d.width = 1;
  for (int i = 1; i <= 11; ++i) d.limits[i] = static_cast<float>(i);
  const float p[] = {0.05f, 0.1f, 0.2f, 0.3f, 0.2f, 0.1f, 0.05f, 0, 0, 0};
  for (int i = 1; i <= 10; ++i) d.proportions[i] = p[i - 1];
  d.shapeNote = "  Example 2: Bell-shaped distribution.";
  d.minimum = 1;
  d.maximum = 8;
  d.mean = 4.5f;
  d.sd = 1.449138f;
  d.logMean = 1.443f;
  d.zeroOneSwitch = 10;
  return d;
}

/// RUVB's two populations for PA and PB, as its information screen builds them.
inline BinomialPopulations binomialPopulations(float pa, float pb) {
  BinomialPopulations b;
  b.PA = pa;
  b.PB = pb;
  for (IntervalDistribution* d : {&b.populationA, &b.populationB}) {
    const float p = d == &b.populationA ? pa : pb;
    d->intervalCount = 2;
    d->limits[1] = -0.5f;
    d->limits[2] = 0.5f;
    d->limits[3] = 1.5f;
    d->proportions[1] = 1 - p;
    d->proportions[2] = p;
    d->minimum = -0.5f;
    d->maximum = 1.5f;
    d->mean = p;
    d->sd = std::sqrt(p * (1 - p));
    d->zeroOneSwitch = 1;
  }
  b.meanDifference = pb - pa;
  b.standardizedShiftA = b.populationA.sd > 0 ? b.meanDifference / b.populationA.sd : 0;
  b.standardizedShiftB = b.populationB.sd > 0 ? b.meanDifference / b.populationB.sd : 0;
  return b;
}

/// What a front end hands the engine.
struct EngineCase {
  IntervalDistribution distribution = exampleTwo();
  BinomialPopulations binomial;
  SimulationSpec spec;
  float performanceIndex = 1;
  bool ruvb = false;
  bool armKey = false;  ///< As after a listing pause of the front end.
};

/// A type-A set of example 2.
inline EngineCase typeASet(float maxSampleSize, float interimTests, float experiments) {
  EngineCase c;
  c.spec.simulationType = "A";
  c.spec.maxSampleSize = maxSampleSize;
  c.spec.interimTests = interimTests;
  c.spec.interimStep = std::nearbyint(maxSampleSize / (interimTests + 1));
  c.spec.criticalPInterim = 0.05f;
  c.spec.criticalPFinal = 0.05f;
  c.spec.experiments = experiments;
  return c;
}

/// Runs specifySet in the session as a front end does after its last
/// question; a return (Redo) shows "<redo>" on the screen.
inline int runEngine(console::testing::Session& session, const EngineCase& c) {
  return session.run([&c](console::Console& con) {
    SimulatorRun run(con);
    run.performanceIndex = c.performanceIndex;
    run.results = con.openAppend("RUV.DAT");
    run.distribution = c.distribution;
    run.binomial = c.binomial;
    run.spec = c.spec;
    if (c.armKey) con.armInterruptKey();
    specifySet(run, c.ruvb ? ruvbProfile() : ruvmProfile());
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

/// How often `needle` stands in `text`.
inline int countOf(const std::string& text, std::string_view needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size()))
    ++n;
  return n;
}

}  // namespace simengine::testing
