// RUV.DAT written by the simulators' own dialogues in-process, over the
// range of answers they accept (exponent forms, long figures, scales of up
// to 50 intervals, moved locations, up to 10000 steps, automatic runs), and read
// back by ruvdat: every set, every parameter and every tested step as the
// writers wrote them, wrapped lines included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/answer_parser.h"
#include "console/number_format.h"
#include "console/rounding.h"
#include "console/testing/session.h"
#include "console/testing/texts.h"
#include "ruvb/ruvb.h"
#include "ruvdat/ruv_file.h"
#include "ruvm/information.h"
#include "ruvm/ruvm.h"
#include "ruvm/scale.h"
#include "simengine/critical_t.h"

namespace ruvdat {
namespace {

using console::testing::count;

/// A number as the file writes it, without its blanks.
std::string shown(float value) {
  std::string text = console::formatNumber(value);
  text.pop_back();
  return text.front() == ' ' ? text.substr(1) : text;
}

/// What an answer typed as the file shows a value is stored as.
float typed(const std::string& answer) { return console::parseNumberAnswer(answer).value; }

/// The set a run should have written, as the reader should give it.
struct Expected {
  Program program = Program::ruvm;
  std::string type;
  std::string transformation;
  std::string distribution;
  std::vector<std::string> lows, highs, proportions;
  std::string minimum, maximum, mean, sd, shift;
  std::string pa, pb;
  float maxSampleSize = 0;
  float interimTests = 0;
  float pInterim = 0;
  float pFinal = 0;
  float experiments = 0;
  int autoCode = 0;
  std::string seed;
};

/// One run of a simulator: its answers and the sets it writes.
struct ProgramRun {
  Program program = Program::ruvm;
  std::string answers;
  std::vector<Expected> sets;
};

class Draw {
 public:
  explicit Draw(unsigned seed) : random_(seed) {}

  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  double logUniform(double low, double high) {
    return std::exp(uniform(std::log(low), std::log(high)));
  }
  int whole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(double p) { return uniform(0, 1) < p; }
  /// A value typed as the suite writes it (".05", "1.234567E-03").
  std::string answer(double value) { return shown(static_cast<float>(value)); }

  /// A nominal P: from the smallest the dialogues take to the largest.
  std::string p() {
    for (;;) {
      const std::string a = answer(chance(0.3) ? logUniform(1e-7, 1e-3) : logUniform(1e-3, 0.1));
      const float v = typed(a);
      if (v > 0 && v <= 0.1f) return a;
    }
  }
  /// A count of experiments that gives short and long power figures.
  std::string experiments() {
    static const char* const counts[] = {"1", "2", "3", "6", "7", "11", "30", "600"};
    return counts[whole(0, 7)];
  }

 private:
  std::mt19937 random_;
};

std::string f9(int pauses) {
  std::string out;
  for (int i = 0; i < pauses; ++i) out += std::string(console::testing::kF9) + "\n";
  return out;
}

/// The test details both programs ask after their distribution, and the
/// start; fills the first set's expectation and the automatic sets after it.
void details(Draw& draw, ProgramRun& run, Expected first, bool ruvm) {
  std::string& a = run.answers;
  const int max = draw.chance(0.2) ? draw.whole(200, 10000) : draw.whole(2, 100);
  const int interim = draw.chance(0.1) ? max : draw.whole(0, std::min(max, 12));
  a += std::to_string(max) + "\n" + std::to_string(interim) + "\n";
  first.maxSampleSize = static_cast<float>(max);
  first.interimTests = static_cast<float>(interim);
  if (interim == 1) a += std::to_string(draw.whole(1, max)) + "\n";
  if (ruvm && first.type == "B") {
    const std::string shift = draw.answer(draw.logUniform(1e-6, 1e7));
    a += shift + "\n";
    first.shift = shift;
  } else if (ruvm) {
    first.shift = "0";
  }
  const std::string pInterim = draw.p();
  const std::string pFinal = draw.p();
  if (ruvm || interim > 0) {
    a += pInterim + "\n";
    first.pInterim = typed(pInterim);
  }
  a += pFinal + "\n";
  first.pFinal = typed(pFinal);
  const std::string experiments = draw.experiments();
  a += experiments + "\n";
  first.experiments = typed(experiments);
  run.sets.push_back(first);
  if (!draw.chance(0.3)) {
    a += "1\n";
    return;
  }
  // An automatic run of a few sets: the P's or the maximum sample size
  // raised until their limit (RUVB: also PB).
  const int code = ruvm ? (draw.chance(0.5) ? 1 : 3) : draw.whole(1, 3);
  float increment = 0;
  if (code == 1) {
    increment = typed(draw.answer(
        (0.1 - std::max(first.pInterim, first.pFinal)) / draw.uniform(1.2, 3.5) + 1e-6));
  } else if (code == 3) {
    // RUVB raises up to 10000: steps of thousands keep its run to a few sets.
    increment = static_cast<float>(draw.whole(1, 3) * (ruvm ? 10 : 2500));
  } else {
    increment = typed(draw.answer((1 - typed(first.pb)) / draw.uniform(1.2, 3.5) + 1e-6));
  }
  a += "2\n" + std::to_string(code) + "\n" + shown(increment) + "\n";
  float raisedI = first.pInterim;
  float raisedF = first.pFinal;
  float raisedSize = first.maxSampleSize;
  float raisedPB = typed(first.pb);
  for (int set = 2;; ++set) {
    Expected next = run.sets.back();
    next.autoCode = code;
    if (code == 1) {
      raisedI = raisedI + increment;
      raisedF = raisedF + increment;
      if (raisedI > 0.1f || raisedF > 0.1f) break;
      next.pInterim = console::asShown(raisedI);
      next.pFinal = console::asShown(raisedF);
    } else if (code == 3) {
      raisedSize = raisedSize + increment;
      if (raisedSize > (ruvm ? 100 : 500)) break;
      next.maxSampleSize = console::asShown(raisedSize);
    } else {
      raisedPB = raisedPB + increment;
      if (raisedPB > 1) break;
      next.pb = shown(raisedPB);
    }
    run.sets.push_back(next);
  }
}

/// RUVM on its own scale: 3 to 50 intervals, limits from 0.5 to 1E+07 with
/// exponent forms, proportions down to 1E-05, a moved location, either
/// type and transformation.
ProgramRun ruvmRun(Draw& draw) {
  ProgramRun run;
  run.program = Program::ruvm;
  simengine::IntervalDistribution d;
  int count = 0;
  std::string lower;
  std::string width;
  for (;;) {
    count = draw.chance(0.3) ? draw.whole(15, 50) : draw.whole(3, 14);
    lower = draw.answer(draw.chance(0.5) ? draw.uniform(0.5, 20) : draw.logUniform(0.5, 1e7));
    width = draw.answer(draw.logUniform(1e-3, 1e5));
    if (ruvm::isLowerLimit(typed(lower)) && ruvm::isWidth(typed(lower), typed(width), count)) break;
  }
  d.intervalCount = static_cast<float>(count);
  d.lowerLimit = typed(lower);
  d.limits[1] = d.lowerLimit;
  d.width = typed(width);
  ruvm::computeLimits(d);
  d.minimum = d.limits[1];
  d.maximum = d.limits[count + 1];
  // Proportions that add up within the accepted 0.99 to 1.01, some of them
  // tiny or with seven digits.
  std::vector<std::string> proportions;
  for (;;) {
    proportions.clear();
    std::vector<double> weights;
    double total = 0;
    for (int i = 0; i < count; ++i) {
      weights.push_back(draw.chance(0.2) ? draw.logUniform(1e-5, 1e-2) : draw.uniform(0.1, 1));
      total += weights.back();
    }
    float sum = 0;
    for (int i = 0; i < count; ++i) {
      proportions.push_back(draw.answer(weights[i] / total));
      sum = sum + typed(proportions.back());
    }
    if (sum >= 0.99f && sum <= 1.01f) break;
  }
  for (int i = 0; i < count; ++i) d.proportions[i + 1] = typed(proportions[i]);
  const std::string note = draw.chance(0.5) ? "Own scale" : "Step: 5   ### No test!";
  const int pauses = count / 15;
  std::string& a = run.answers;
  a = "1\n1\n1\n1\n" + std::to_string(count) + "\n" + lower + "\n" + width + "\nY\n" + f9(pauses) +
      "1\n" + note + "\n";
  for (const std::string& p : proportions) a += p + "\n";
  a += "Y\n";
  if (draw.chance(0.3)) {
    std::string amount;
    do {
      amount = draw.answer(draw.logUniform(1e-3, 1e4));
    } while (!ruvm::isLocationAmount(d, typed(amount)));
    ruvm::moveLocation(d, typed(amount));
    a += "1\n3\n" + amount + "\n" + f9(pauses) + "1\n1\n";
  } else {
    a += "1\n1\n";
  }
  ruvm::computeStatistics(d);
  const bool log = draw.chance(0.4);
  a += log ? "2\n" : "1\n";
  Expected first;
  first.program = Program::ruvm;
  first.type = draw.chance(0.5) ? "A" : "B";
  first.transformation = log ? "log" : "none";
  first.distribution = note;
  for (int i = 1; i <= count; ++i) {
    first.lows.push_back(shown(d.limits[i]));
    first.highs.push_back(shown(d.limits[i + 1]));
    first.proportions.push_back(shown(d.proportions[i]));
  }
  first.minimum = shown(d.minimum);
  first.maximum = shown(d.maximum);
  first.mean = shown(d.mean);
  first.sd = shown(d.sd);
  a += first.type + "\n";
  details(draw, run, first, true);
  return run;
}

/// RUVB: PA and PB from 0 to 1, exponent forms included.
ProgramRun ruvbRun(Draw& draw) {
  ProgramRun run;
  run.program = Program::ruvb;
  std::string pa;
  std::string pb;
  do {
    auto proportion = [&draw]() {
      if (draw.chance(0.1)) return std::string(draw.chance(0.5) ? "0" : "1");
      return draw.answer(draw.chance(0.3) ? draw.logUniform(1e-6, 1e-2) : draw.uniform(0, 1));
    };
    pa = proportion();
    pb = proportion();
  } while (typed(pa) > typed(pb));
  run.answers = "1\n1\n" + pa + "\n" + pb + "\nY\n";
  Expected first;
  first.program = Program::ruvb;
  first.pa = shown(typed(pa));
  first.pb = shown(typed(pb));
  first.distribution = "Binomial, with observations '1' or '0' - 'factor present / absent.";
  details(draw, run, first, false);
  return run;
}

void expectSet(const SetRecord& got, const Expected& want, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(got.program, want.program);
  EXPECT_EQ(got.distribution, want.distribution);
  EXPECT_EQ(got.maxSampleSize.text, shown(want.maxSampleSize));
  EXPECT_EQ(got.interimTests.text, shown(want.interimTests));
  if (want.program == Program::ruvm || want.interimTests > 0) {
    EXPECT_EQ(got.pInterim.text, shown(want.pInterim));
  }
  EXPECT_EQ(got.pFinal.text, shown(want.pFinal));
  EXPECT_EQ(got.experiments.text, shown(want.experiments));
  EXPECT_EQ(got.autoCode, want.autoCode);
  EXPECT_EQ(got.seed, want.seed);
  if (want.program == Program::ruvm) {
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.transformation, want.transformation);
    EXPECT_EQ(got.shift.text, want.shift);
    EXPECT_EQ(got.minimum.text, want.minimum);
    EXPECT_EQ(got.maximum.text, want.maximum);
    EXPECT_EQ(got.mean.text, want.mean);
    EXPECT_EQ(got.sd.text, want.sd);
    ASSERT_EQ(got.intervals.size(), want.lows.size());
    for (std::size_t i = 0; i < want.lows.size(); ++i) {
      EXPECT_EQ(got.intervals[i].low.text, want.lows[i]) << i;
      EXPECT_EQ(got.intervals[i].high.text, want.highs[i]) << i;
      EXPECT_EQ(got.intervals[i].proportion.text, want.proportions[i]) << i;
    }
  } else {
    EXPECT_EQ(got.pa.text, want.pa);
    EXPECT_EQ(got.pb.text, want.pb);
  }
  // Every tested step: in order within the set, its P that of its test, its
  // critical t that of its degrees of freedom, its power a count of
  // experiments, and the cumulative power the count so far over the
  // experiments, rounded once.
  long significant = 0;
  long last = 0;
  for (const TestedStep& s : got.steps) {
    const long k = s.step;
    EXPECT_GT(k, last);
    EXPECT_LE(k, static_cast<long>(want.maxSampleSize));
    last = k;
    const float p = static_cast<float>(k) == want.maxSampleSize ? want.pFinal : want.pInterim;
    EXPECT_EQ(s.p.text, shown(p)) << k;
    const simengine::CriticalTSearch t =
        simengine::searchCriticalT(p, static_cast<float>(2 * k - 2));
    EXPECT_EQ(s.t.text, t.exists && std::isfinite(t.value) ? shown(t.value) : "") << k;
    // The power as the engine works it out from a count of experiments.
    std::optional<int> count;
    for (int r = 0; r <= static_cast<int>(want.experiments) && !count; ++r) {
      if (s.power == shown(static_cast<float>(r) * 100 / want.experiments)) count = r;
    }
    ASSERT_TRUE(count) << k << " " << s.power.text;
    significant += *count;
    EXPECT_EQ(s.cumulativePower.text,
              shown(static_cast<float>(static_cast<double>(significant) * 100 / want.experiments)))
        << k;
  }
  if (!got.steps.empty()) {
    EXPECT_EQ(got.overallPower.text, got.steps.back().cumulativePower.text);
  }
}

TEST(RoundTrip, EverySetTheDialoguesWriteReadsBackWhole) {
  Draw draw(20261225);
  std::vector<ProgramRun> runs;
  for (int i = 0; i < 24; ++i) runs.push_back(ruvmRun(draw));
  for (int i = 0; i < 24; ++i) runs.push_back(ruvbRun(draw));
  std::shuffle(runs.begin(), runs.end(), std::mt19937(7));

  console::testing::Session session;
  std::vector<Expected> expected;
  std::uint64_t seed = 1000;
  std::string screens;
  for (ProgramRun& run : runs) {
    simengine::SimulatorOptions options;
    options.seed = seed;
    options.threads = 2;
    session.withAnswers(run.answers);
    const int status = session.run([&](console::Console& con) {
      if (run.program == Program::ruvm) {
        ruvm::runRuvmWith(con, options);
      } else {
        ruvb::runRuvbWith(con, options);
      }
    });
    ASSERT_EQ(status, 0) << run.answers;
    // The first set has the run's seed; each set after it the one that the
    // simulators derive, which its own seed line shows.
    for (Expected& e : run.sets) expected.push_back(e);
    expected[expected.size() - run.sets.size()].seed = std::to_string(seed);
    ++seed;
    screens += session.screen();
  }
  const std::string file = session.file("RUV.DAT");
  const RuvContents c = readRuvContents(file);
  EXPECT_TRUE(c.warnings.empty()) << c.warnings[0];
  ASSERT_EQ(c.sets.size(), expected.size());
  ASSERT_EQ(static_cast<std::size_t>(count(file, "  Normal end of run.\r\n")), expected.size());
  // Lines the writers broke are part of this file, of each kind that can be
  // broken: a step line before its cumulative power, an interval before its
  // proportion.
  EXPECT_GT(count(file, "*Proportion:\r\n"), 0);
  EXPECT_GT(count(file, "   \r\n"), 0);
  std::size_t tested = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Expected want = expected[i];
    if (want.seed.empty()) want.seed = c.sets[i].seed;  // derived: checked below
    expectSet(c.sets[i], want, "set " + std::to_string(i + 1));
    EXPECT_NE(screens.find(" Seed of the random numbers: " + c.sets[i].seed + "\n"),
              std::string::npos);
    tested += c.sets[i].steps.size();
  }
  // Every tested step of the file is read: each has its "  P:".
  EXPECT_EQ(tested, static_cast<std::size_t>(count(file, "  P: ")));
}

}  // namespace
}  // namespace ruvdat
