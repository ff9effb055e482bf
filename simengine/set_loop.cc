#include "simengine/set_loop.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "simengine/engine_lines.h"
#include "simengine/ordered_chunks.h"

namespace simengine {

void prepareSetWork(const SimulatorRun& run, SetWork& work) {
  run.simulator.prepareGroups(work.groups);
  work.schedule = makeTestSchedule(run.spec);
  work.binomialGuard = run.simulator.rules().binomialGuard;
  work.critical.fill(0);
  for (int s = 1; s <= work.schedule.steps; ++s) {
    if (work.schedule.testAt[s])
      work.critical[s] =
          searchCriticalT(work.schedule.nominalP[s], static_cast<float>(2 * s - 2)).value;
  }
}

void addOutcome(SetResult& r, const TestSchedule& schedule, const ExperimentOutcome& o,
                int& testedThrough) {
  r.sumA += o.sumA;
  r.sumB += o.sumB;
  r.sumSqA += o.sumSqA;
  r.sumSqB += o.sumSqB;
  if (o.maxA >= r.maxA) r.maxA = o.maxA;
  if (o.maxB >= r.maxB) r.maxB = o.maxB;
  if (o.minA <= r.minA) r.minA = o.minA;
  if (o.minB <= r.minB) r.minB = o.minB;
  if (o.rejectedAt > 0) r.rejections[static_cast<std::size_t>(o.rejectedAt)] += 1;
  // An experiment is tested at every scheduled step up to its last test.
  for (; testedThrough < o.lastTested; ++testedThrough) {
    const auto s = static_cast<std::size_t>(testedThrough + 1);
    if (schedule.testAt[s]) r.tested[s] = true;
  }
}

namespace {

/// The time-left figures for a fraction `f` done after `minutesUsed`.
struct TimeLeft {
  float hours;
  float minutes;
};
TimeLeft timeLeft(float minutesUsed, float percentDone) {
  const float f = percentDone / 100;
  const float total = minutesUsed / (f + 0.0001f);
  const float minutesLeft = total * (1 - f);
  return {minutesLeft / 60, minutesLeft};
}

/// The time-left line's items after "  " and the time of day.
Templated hoursLeftItem(const TimeLeft& t) {
  return Templated{"  \xAF\xAF\xAF Est'd time left, in hours: ###.##", t.hours};
}
Templated minutesLeftItem(const TimeLeft& t) {
  return Templated{"  \xAF\xAF\xAF In minutes: ###.##", t.minutes};
}

/// Sets minutesUsed from the monotonic clock.
void measureMinutesUsed(SimulatorRun& run) {
  const double elapsed = run.console.monotonicSeconds() - run.engine.startSeconds;
  run.engine.result.minutesUsed = elapsed > 0 ? static_cast<float>(elapsed / 60) : 0.0f;
}

}  // namespace

void showTimeLeft(SimulatorRun& run) {
  SetResult& r = run.engine.result;
  measureMinutesUsed(run);
  const TimeLeft t = timeLeft(r.minutesUsed, r.percentDone);
  EngineLines lines(run);
  lines.screen("  ", run.console.timeText(), hoursLeftItem(t), minutesLeftItem(t));
}

namespace {

/// The experiments a set runs: the whole part of `experiments`, none below 1.
std::int64_t experimentCount(float experiments) {
  if (!(experiments >= 1)) return 0;
  // Beyond any set that could finish: a bound that keeps the count whole.
  if (experiments >= 9.0e18f) return 9'000'000'000'000'000'000;
  return static_cast<std::int64_t>(experiments);
}

/// The progress figures after experiment `number` of a set of `experiments`.
void setProgress(SetResult& r, std::int64_t number, float experiments) {
  r.experimentNumber = static_cast<float>(number);
  r.experimentsRun = number;
  r.experimentsLeft = experiments - r.experimentNumber;
  r.percentDone = r.experimentNumber / (r.experimentNumber + r.experimentsLeft) * 100;
}

/// The first five lines of the progress block after an experiment, each
/// handed to `line` as its items.
template <class Line>
void progressLines(Line&& line, const SimulatorRules& rules, const SetResult& r) {
  line("  XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
  line(rules.runningLine);
  line("  *** Simulation performed was number:", r.experimentNumber);
  line(rules.leftText, r.experimentsLeft, "  Per cent done:", r.percentDone);
  line("  ### To halt simulations touch F9 ###");
}

/// The experiments one after the other on the calling thread, each followed
/// by its progress block; the halt screen can come at every step.
void runInline(SimulatorRun& run, SetWork& work, std::int64_t count) {
  EngineState& e = run.engine;
  SetResult& r = e.result;
  const SimulatorRules& rules = run.simulator.rules();
  const float experiments = run.spec.experiments;
  console::Console* con = &run.console;
  auto check = [con, &run] {
    if (con->interruptKeyPressed()) [[unlikely]]
      haltScreen(run);
  };
  KeyedStream stream;
  int testedThrough = 0;
  for (std::int64_t number = 1; number <= count; ++number) {
    r.experimentNumber = static_cast<float>(number);
    stream.start(e.setSeed, static_cast<std::uint64_t>(number));
    ExperimentOutcome outcome;
    runExperiment(work, stream, outcome, check);
    addOutcome(r, work.schedule, outcome, testedThrough);
    setProgress(r, number, experiments);

    // Each line after a check point, as every line of the engine.
    EngineLines lines(run);
    progressLines([&lines](const auto&... items) { lines.screen(items...); }, rules, r);
    run.console.armInterruptKey();
    showTimeLeft(run);
    lines.screen(" ");
  }
}

/// The clock as the calling thread last read it, for the workers' time-left
/// lines.
class ClockReading {
 public:
  void set(const std::string& timeText, float minutesUsed) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeText_ = timeText;
    minutesUsed_ = minutesUsed;
  }
  void get(std::string& timeText, float& minutesUsed) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeText.assign(timeText_);
    minutesUsed = minutesUsed_;
  }

 private:
  std::mutex mutex_;
  std::string timeText_;
  float minutesUsed_ = 0;
};

constexpr int kChunk = kChunkExperiments;

/// The experiments on worker threads, kChunk at a time; the calling thread
/// takes their outcomes and progress blocks up in experiment order, writes
/// the blocks, reads the clock and watches for F9.
void runOnWorkers(SimulatorRun& run, SetWork& work, std::int64_t count, int threads) {
  EngineState& e = run.engine;
  SetResult& r = e.result;
  const SimulatorRules& rules = run.simulator.rules();
  const float experiments = run.spec.experiments;
  const std::uint64_t seed = e.setSeed;
  const std::int64_t chunks = (count + kChunk - 1) / kChunk;
  std::vector<ChunkSlot>& slots = e.workers.slots;
  slots.resize(OrderedChunks::kSlots);
  std::vector<SetWork>& works = e.workers.works;
  works.assign(static_cast<std::size_t>(threads), work);
  std::vector<TextLines>& lines = e.workers.lines;
  if (lines.size() < static_cast<std::size_t>(threads))
    lines.resize(static_cast<std::size_t>(threads));
  const console::Console& screen = run.console;
  ClockReading clock;
  clock.set(e.startTime, 0);

  OrderedChunks pool(threads, chunks, [&](OrderedChunks& self, std::int64_t chunk, int slotIndex,
                                          int worker) {
    ChunkSlot& slot = slots[static_cast<std::size_t>(slotIndex)];
    SetWork& own = works[static_cast<std::size_t>(worker)];
    TextLines& blocks = lines[static_cast<std::size_t>(worker)];
    blocks.text.clear();
    slot.count = 0;
    std::size_t firstBlockEnd = 0;
    std::string timeText;
    float minutesUsed = 0;
    clock.get(timeText, minutesUsed);
    KeyedStream stream;
    SetResult progress;
    const std::int64_t first = chunk * kChunk + 1;
    const std::int64_t last = std::min(count, first + kChunk - 1);
    for (std::int64_t number = first; number <= last; ++number) {
      if (!self.keepGoing()) return;
      stream.start(seed, static_cast<std::uint64_t>(number));
      runExperiment(own, stream, slot.outcomes[static_cast<std::size_t>(slot.count)], [] {});
      setProgress(progress, number, experiments);
      progressLines([&blocks](const auto&... items) { writeLine(blocks, items...); }, rules,
                    progress);
      const TimeLeft t = timeLeft(minutesUsed, progress.percentDone);
      writeLine(blocks, "  ", timeText, hoursLeftItem(t), minutesLeftItem(t));
      writeLine(blocks, " ");
      if (slot.count == 0) firstBlockEnd = blocks.text.size();
      ++slot.count;
      self.itemDone(slotIndex);
    }
    const std::string_view text = blocks.text;
    slot.blocks.clear();
    screen.encodeForScreen(text.substr(0, firstBlockEnd), slot.blocks);
    slot.firstBlockEnd = slot.blocks.size();
    screen.encodeForScreen(text.substr(firstBlockEnd), slot.blocks);
  });

  console::Console& con = run.console;
  int testedThrough = 0;
  std::int64_t awaited = 0;
  // F9: the halt screen shows the first experiment not yet finished, with
  // the figures after the one before it; the workers hold meanwhile.
  auto halt = [&] {
    pool.pause();
    std::int64_t chunk = awaited;
    while (chunk < chunks && pool.isDone(chunk)) ++chunk;
    const std::int64_t finished =
        chunk < chunks ? chunk * kChunk + pool.itemsDone(chunk) : count;
    const std::int64_t written = r.experimentsRun;
    setProgress(r, finished, experiments);
    r.experimentNumber = static_cast<float>(std::min(finished + 1, count));
    haltScreen(run);
    // Back to the figures of the last block on the screen.
    setProgress(r, written, experiments);
    pool.resume();
  };
  auto watch = [&] {
    if (con.interruptKeyPressed()) [[unlikely]]
      halt();
  };
  for (; awaited < chunks; ++awaited) {
    pool.await(awaited, watch);
    watch();
    const ChunkSlot& slot = slots[static_cast<std::size_t>(OrderedChunks::slotOf(awaited))];
    for (int k = 0; k < slot.count; ++k)
      addOutcome(r, work.schedule, slot.outcomes[static_cast<std::size_t>(k)], testedThrough);
    setProgress(r, awaited * kChunk + slot.count, experiments);
    // The blocks as whole lines in the screen's own bytes. The key is armed
    // after the first block of the set, as on one thread.
    const std::string_view text = slot.blocks;
    const std::size_t armAt = awaited == 0 ? slot.firstBlockEnd : 0;
    for (const std::string_view part : {text.substr(0, armAt), text.substr(armAt)}) {
      if (part.empty()) continue;
      con.printEncodedLines(part);
      con.armInterruptKey();
    }
    pool.release(awaited);
    measureMinutesUsed(run);
    clock.set(con.timeText(), r.minutesUsed);
  }
}

}  // namespace

void runSet(SimulatorRun& run) {
  EngineState& e = run.engine;
  SetResult& r = e.result;
  // Every set's figures start afresh here; only those kept of the last
  // completed set carry over.
  r.sumA = r.sumB = r.sumSqA = r.sumSqB = 0;
  r.maxA = -999999;
  r.maxB = -999999;
  r.minA = 999999;
  r.minB = 999999;
  r.rejections.fill(0);
  r.tested.fill(false);
  r.experimentsRun = 0;
  r.experimentNumber = 1;
  SetWork& work = e.work;
  prepareSetWork(run, work);
  // A table without a grid point of weight would never give an
  // observation: such a set runs no experiment.
  const GroupRule& groups = work.groups;
  if (canDraw(groups.tableA) && (groups.oneTable || canDraw(groups.tableB))) {
    const std::int64_t count = experimentCount(run.spec.experiments);
    // Without a thread count: every core, one of them for the calling
    // thread, which puts the blocks on the screen (the kernel's copy of
    // them alone keeps it busy half the time on 15 cores) and would
    // otherwise be put off its core for a worker again and again.
    const int cores = availableCores();
    const int threads =
        run.options.threads > 0 ? run.options.threads : (cores >= 3 ? cores - 1 : cores);
    // One thread, or a set too small to share: the calling thread alone.
    if (threads <= 1 || count <= kChunk)
      runInline(run, work, count);
    else
      runOnWorkers(run, work, count,
                   static_cast<int>(std::min<std::int64_t>(threads, (count + kChunk - 1) / kChunk)));
  }
  showTimeLeft(run);
}

}  // namespace simengine
