#include "simengine/set_loop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "simengine/available_cores.h"
#include "simengine/engine_lines.h"
#include "simengine/ordered_chunks.h"
#include "simengine/progress_block.h"

namespace simengine {

void prepareSetWork(const SimulatorRun& run, SetWork& work) {
  run.simulator.prepareGroups(work.groups);
  work.schedule = makeStepSchedule(run.spec);
  work.requireMeasurableDifference = run.simulator.rules().requireMeasurableDifference;
  work.critical.fill(0);
  const CriticalTCache::Kind kind =
      work.schedule.fromSchedule ? CriticalTCache::Kind::scheduled : CriticalTCache::Kind::typed;
  work.testSteps.clear();
  work.futilityT.fill(0);
  for (int s = 1; s <= work.schedule.steps; ++s) {
    if (!work.schedule.testAt[s]) continue;
    work.critical[s] = work.criticalTs.criticalT(kind, work.schedule.nominalP[s], 2 * s - 2);
    work.testSteps.push_back(s);
    if (const float f = work.schedule.futilityP[s]; f > 0)
      work.futilityT[s] = futilityCriticalT(f, static_cast<float>(2 * s - 2));
  }
  work.kernel = run.simulator.experimentKernel(work);
}

void addOutcome(SetTotals& t, const StepSchedule& schedule, const ExperimentOutcome& o) {
  t.observations.merge(o.totals);
  // With the futility rule followed an experiment rejects only before it
  // stops for futility; without it, wherever it rejects.
  if (o.rejectedAt > 0 && (o.futilityAt == 0 || o.rejectedAt < o.futilityAt))
    t.rejections[static_cast<std::size_t>(o.rejectedAt)] += 1;
  if (o.rejectedAt > 0) ++t.rejectedIgnoringFutility;
  if (o.futilityAt > 0) t.futilityStops[static_cast<std::size_t>(o.futilityAt)] += 1;
  // An experiment is tested at every scheduled step up to its last test.
  for (; t.testedThrough < o.lastTested; ++t.testedThrough) {
    const auto s = static_cast<std::size_t>(t.testedThrough + 1);
    if (schedule.testAt[s]) t.tested[s] = true;
  }
  ++t.experimentsRun;
}

namespace {

/// The time-left line's items after "  " and the time of day.
Templated hoursLeftItem(const TimeLeft& t) {
  return Templated{"  \xAF\xAF\xAF Est'd time left, in hours: ###.##", t.hours};
}
Templated minutesLeftItem(const TimeLeft& t) {
  return Templated{"  \xAF\xAF\xAF In minutes: ###.##", t.minutes};
}

/// Sets minutesUsed from the monotonic clock.
void measureMinutesUsed(SimulatorRun& run) {
  const double elapsed = run.console.monotonicSeconds() - run.engine.start.seconds;
  run.engine.progress.minutesUsed = elapsed > 0 ? static_cast<float>(elapsed / 60) : 0.0f;
}

}  // namespace

void showTimeLeft(SimulatorRun& run) {
  const SetProgress& p = run.engine.progress;
  measureMinutesUsed(run);
  const TimeLeft t = timeLeft(p.minutesUsed, p.percentDone);
  EngineLines lines(run);
  lines.screen("  ", run.console.timeText(), hoursLeftItem(t), minutesLeftItem(t));
}

namespace {

/// The progress figures after experiment `number` of a set of `experiments`.
void setProgress(SetProgress& p, std::int64_t number, float experiments) {
  p.experimentNumber = static_cast<float>(number);
  p.experimentsLeft = experiments - p.experimentNumber;
  p.percentDone = p.experimentNumber / (p.experimentNumber + p.experimentsLeft) * 100;
}

/// How often a progress block is drawn at most on a terminal: about 25
/// times a second, as fast as a person reads figures that change and a
/// terminal draws them without holding up the set.
constexpr std::chrono::milliseconds kBlockPeriod{40};

/// The pace of the set's blocks: paced, a block is due once a period (the
/// set's last block always, and the one before a halt); else every block is
/// written, or with lastOnly none but the set's last, without its time-left
/// line. Without --progress a terminal is paced and a file or a pipe gets
/// every block.
class BlockPace {
 public:
  using Progress = SimulatorOptions::Progress;
  BlockPace(console::Console& con, Progress progress)
      : con_(con),
        lastOnly_(progress == Progress::none),
        paced_(progress == Progress::paced ||
               (progress == Progress::usual && con.screenIsTerminal())) {
    if (paced_) con_.startPacing(kBlockPeriod);
  }
  ~BlockPace() {
    if (paced_) con_.stopPacing();
  }
  BlockPace(const BlockPace&) = delete;
  BlockPace& operator=(const BlockPace&) = delete;
  /// Whether only some blocks are drawn, once a period.
  bool paced() const { return paced_; }
  /// Whether the set's last block alone is drawn.
  bool lastOnly() const { return lastOnly_; }
  /// Whether the blocks are made as the experiments finish: every one.
  bool everyBlock() const { return !paced_ && !lastOnly_; }
  /// Paced: a period has passed since the last block (a flag test).
  bool due() { return con_.paceDue(); }

 private:
  console::Console& con_;
  const bool lastOnly_;
  const bool paced_;
};

/// Blocks that fill this much are handed to the screen at once.
constexpr std::size_t kBlocksAtOnce = 1 << 16;

/// The experiments one after the other on the calling thread, each followed
/// by its progress block (on a terminal, at the pace's blocks only); the
/// halt screen can come at every step.
void runInline(SimulatorRun& run, SetWork& work, std::int64_t count, BlockPace& pace) {
  EngineState& e = run.engine;
  SetProgress& progress = e.progress;
  const float experiments = run.spec.experiments;
  console::Console& con = run.console;
  const ProgressBlock block(con, run.simulator.rules());
  // Blocks made and not yet on the screen, in the screen's own bytes.
  std::string blocks;
  std::int64_t shown = 0;  ///< The last experiment whose block is made.
  // The clock as read for the blocks: once per block drawn on a terminal;
  // into a file once per batch handed to the screen (and for the set's last
  // block), as the workers' blocks do per chunk, so that no experiment
  // waits for the clock.
  std::string timeText;
  bool clockRead = false;
  auto make = [&](const SetProgress& p, std::int64_t number) {
    if (!clockRead || pace.paced() || number == count) {
      measureMinutesUsed(run);
      timeText = con.timeText();
      clockRead = true;
    }
    block.append(blocks, p, timeText, progress.minutesUsed);
    shown = number;
  };
  auto check = [&] {
    if (!con.interruptKeyPressed()) [[likely]]
      return;
    // Before the halt screen, the screen shows the figures it continues
    // from: those after the last finished experiment.
    const std::int64_t finished = static_cast<std::int64_t>(progress.experimentNumber) - 1;
    if (finished > shown && !pace.lastOnly()) {
      SetProgress last = progress;
      last.experimentNumber = static_cast<float>(finished);
      clockRead = false;  // The block the halt screen follows shows the time now.
      make(last, finished);
    }
    con.printEncodedLines(blocks);
    blocks.clear();
    haltScreen(run);
  };
  // The steps look ahead for a press and make their check points once one
  // is noticed.
  experiment::LookingCheckPoint checkPoint{[&con] { return con.interruptKeyNoticed(); },
                                           [&check] { check(); }};
  KeyedStream stream;
  for (std::int64_t number = 1; number <= count; ++number) {
    progress.experimentNumber = static_cast<float>(number);
    stream.start(e.seed.current, static_cast<std::uint64_t>(number));
    ExperimentOutcome outcome;
    runExperiment(work, stream, outcome, checkPoint);
    addOutcome(e.totals, work.schedule, outcome);
    setProgress(progress, number, experiments);
    if (pace.lastOnly()) {
      if (number == 1) con.armInterruptKey();
      if (number == count) block.appendFigures(blocks, progress);
    } else if (number == 1) {
      // The key is armed within the first block, after its F9 line: from
      // the next check point on, a press halts the set.
      block.appendFigures(blocks, progress);
      con.printEncodedLines(blocks);
      blocks.clear();
      con.armInterruptKey();
      measureMinutesUsed(run);
      timeText = con.timeText();
      clockRead = true;
      check();
      block.appendTimeLeft(blocks, progress, timeText, progress.minutesUsed);
      shown = 1;
      if (pace.paced()) (void)pace.due();  // The pace's first block is this one.
    } else if (!pace.paced() || number == count || pace.due()) {
      make(progress, number);
    }
    if (pace.paced() || blocks.size() >= kBlocksAtOnce) {
      con.printEncodedLines(blocks);
      blocks.clear();
      clockRead = false;
    }
  }
  con.printEncodedLines(blocks);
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

/// Experiments a worker runs in one go, with their progress blocks.
constexpr int kChunk = 256;

/// A chunk's outcomes and its progress blocks in the screen's own bytes, so
/// that the thread that writes them only hands them on. On a terminal the
/// workers make no blocks: the calling thread makes the few it draws.
struct ChunkSlot {
  std::array<ExperimentOutcome, kChunk> outcomes{};
  int count = 0;
  std::string blocks;
  std::size_t firstBlockEnd = 0;  ///< Where the first experiment's block ends.
};

}  // namespace

/// What a set's workers write into: the slots of the chunks; the set's work
/// they share and only read. Kept from set to set, so that after the first
/// set on workers no set allocates; with it the number of workers the run
/// last said were all that could be started.
struct SetLoopCache {
  std::vector<ChunkSlot> slots;
  /// -1 while every set had all the workers it asked for.
  int workersNoted = -1;
};

void SetLoopCacheDelete::operator()(SetLoopCache* cache) const { delete cache; }

namespace {

/// A set on worker threads, kChunk experiments at a time: the workers run
/// the chunks into the slots, the calling thread takes them up in
/// experiment order, writes their blocks, reads the clock and watches for
/// F9.
class WorkersOfSet {
 public:
  WorkersOfSet(SimulatorRun& run, SetWork& work, std::int64_t count, BlockPace& pace)
      : run_(run),
        work_(work),
        block_(run.console, run.simulator.rules()),
        pace_(pace),
        experiments_(run.spec.experiments),
        seed_(run.engine.seed.current),
        count_(count),
        chunks_((count + kChunk - 1) / kChunk),
        cache_(cacheFor(run)) {
    clock_.set(run.engine.start.time, 0);
  }

  /// False when no worker could be started: nothing of the set is done.
  bool run(int threads) {
    OrderedChunks pool(threads, chunks_,
                       [this](OrderedChunks& self, std::int64_t chunk, int slot, int) {
                         runChunk(self, chunk, slot);
                       });
    console::Console& con = run_.console;
    noteWorkers(pool.workers(), threads);
    if (pool.workers() == 0) return false;
    auto watch = [&] {
      if (con.interruptKeyPressed()) [[unlikely]]
        halt(pool);
      if (pace_.paced()) drawWhenDue(pool);
    };
    for (; awaited_ < chunks_; ++awaited_) {
      if (!pool.await(awaited_, watch)) con.fail("Out of memory");
      watch();
      takeUp(slotOf(awaited_));
      pool.release(awaited_);
      if (!pace_.everyBlock()) continue;
      measureMinutesUsed(run_);
      clock_.set(con.timeText(), run_.engine.progress.minutesUsed);
    }
    // The set's last block, always.
    if (!pace_.everyBlock() && drawn_ < count_) draw(count_);
    return true;
  }

 private:
  /// The cache of the run, sized for the set: after the first set on
  /// workers nothing is allocated.
  static SetLoopCache& cacheFor(SimulatorRun& run) {
    if (!run.engine.loopCache) run.engine.loopCache.reset(new SetLoopCache);
    SetLoopCache& cache = *run.engine.loopCache;
    cache.slots.resize(OrderedChunks::kSlots);
    return cache;
  }

  ChunkSlot& slotOf(std::int64_t chunk) {
    return cache_.slots[static_cast<std::size_t>(OrderedChunks::slotOf(chunk))];
  }

  /// Says once, beside the screen, that fewer workers run than were asked
  /// for (the system would start no more), and again only when that
  /// number changes.
  void noteWorkers(int started, int asked) {
    int& noted = cache_.workersNoted;
    if (started == asked || started == noted) return;
    noted = started;
    console::Console& con = run_.console;
    if (started == 0) {
      con.note("No worker thread could be started: the set runs on the program's own thread.");
      return;
    }
    con.note("Only " + std::to_string(started) + " of " + std::to_string(asked) +
             " worker threads could be started: the set runs on " + std::to_string(started) + ".");
  }

  /// A worker's part: the chunk's experiments into its slot, each with its
  /// progress block (none on a terminal), as the calling thread would write
  /// it.
  void runChunk(OrderedChunks& self, std::int64_t chunk, int slotIndex) {
    ChunkSlot& slot = cache_.slots[static_cast<std::size_t>(slotIndex)];
    slot.blocks.clear();
    slot.firstBlockEnd = 0;
    slot.count = 0;
    const bool blocks = pace_.everyBlock();
    std::string timeText;
    float minutesUsed = 0;
    if (blocks) clock_.get(timeText, minutesUsed);
    KeyedStream stream;
    SetProgress progress;
    const std::int64_t first = chunk * kChunk + 1;
    const std::int64_t last = std::min(count_, first + kChunk - 1);
    for (std::int64_t number = first; number <= last; ++number) {
      if (!self.keepGoing()) return;
      stream.start(seed_, static_cast<std::uint64_t>(number));
      runExperiment(work_, stream, slot.outcomes[static_cast<std::size_t>(slot.count)], [] {});
      if (blocks) {
        setProgress(progress, number, experiments_);
        block_.append(slot.blocks, progress, timeText, minutesUsed);
        if (slot.count == 0) slot.firstBlockEnd = slot.blocks.size();
      }
      ++slot.count;
      self.itemDone(slotIndex);
    }
  }

  /// The experiments finished in experiment order: those of the chunks done
  /// from the awaited one on, and the finished ones of the chunk after them.
  std::int64_t finishedInOrder(OrderedChunks& pool) const {
    std::int64_t chunk = awaited_;
    while (chunk < chunks_ && pool.isDone(chunk)) ++chunk;
    return chunk < chunks_ ? chunk * kChunk + pool.itemsDone(chunk) : count_;
  }

  /// On a terminal: the block of the latest experiment finished in
  /// experiment order, once a period has passed and there is a newer one.
  void drawWhenDue(OrderedChunks& pool) {
    blockWanted_ = blockWanted_ || pace_.due();
    if (!blockWanted_) return;
    const std::int64_t finished = finishedInOrder(pool);
    if (finished <= drawn_) return;
    draw(finished);
    blockWanted_ = false;
  }

  /// Draws the block after experiment `number`, with the clock read now.
  void draw(std::int64_t number) {
    console::Console& con = run_.console;
    SetProgress figures;
    setProgress(figures, number, experiments_);
    measureMinutesUsed(run_);
    drawing_.clear();
    if (pace_.lastOnly()) {
      block_.appendFigures(drawing_, figures);
    } else {
      block_.append(drawing_, figures, con.timeText(), run_.engine.progress.minutesUsed);
    }
    con.printEncodedLines(drawing_);
    con.armInterruptKey();
    drawn_ = number;
  }

  /// F9: the halt screen shows the first experiment not yet finished, with
  /// the figures after the one before it; the workers hold meanwhile. The
  /// next chunk taken up sets the figures of its last block again. On a
  /// terminal the screen shows those figures' block before the halt screen.
  void halt(OrderedChunks& pool) {
    pool.pause();
    const std::int64_t finished = finishedInOrder(pool);
    if (pace_.paced() && finished > drawn_) draw(finished);
    SetProgress& progress = run_.engine.progress;
    setProgress(progress, finished, experiments_);
    progress.experimentNumber = static_cast<float>(std::min(finished + 1, count_));
    haltScreen(run_);
    pool.resume();
  }

  /// The awaited chunk's outcomes into the set's totals and its blocks on
  /// the screen.
  void takeUp(const ChunkSlot& slot) {
    EngineState& e = run_.engine;
    for (int k = 0; k < slot.count; ++k)
      addOutcome(e.totals, work_.schedule, slot.outcomes[static_cast<std::size_t>(k)]);
    setProgress(e.progress, awaited_ * kChunk + slot.count, experiments_);
    // The blocks as whole lines in the screen's own bytes. The key is armed
    // after the first block of the set, as on one thread.
    console::Console& con = run_.console;
    const std::string_view text = slot.blocks;
    const std::size_t armAt = awaited_ == 0 ? slot.firstBlockEnd : 0;
    for (const std::string_view part : {text.substr(0, armAt), text.substr(armAt)}) {
      if (part.empty()) continue;
      con.printEncodedLines(part);
      con.armInterruptKey();
    }
    if (!pace_.everyBlock()) con.armInterruptKey();
  }

  SimulatorRun& run_;
  SetWork& work_;
  const ProgressBlock block_;
  BlockPace& pace_;
  const float experiments_;
  const std::uint64_t seed_;
  const std::int64_t count_;
  const std::int64_t chunks_;
  SetLoopCache& cache_;
  ClockReading clock_;
  std::int64_t awaited_ = 0;  ///< The chunk the calling thread takes up next.
  std::int64_t drawn_ = 0;    ///< On a terminal: the experiment of the last block drawn.
  bool blockWanted_ = false;  ///< On a terminal: a period has passed since the last block.
  std::string drawing_;       ///< The block being drawn.
};

/// The experiments on worker threads; see WorkersOfSet.
void runOnWorkers(SimulatorRun& run, SetWork& work, std::int64_t count, int threads,
                  BlockPace& pace) {
  if (!WorkersOfSet(run, work, count, pace).run(threads)) runInline(run, work, count, pace);
}

}  // namespace

std::int64_t experimentCount(float experiments) {
  if (!(experiments >= 1)) return 0;
  // Beyond any set that could finish: a bound that keeps the count whole.
  if (experiments >= 9.0e18f) return 9'000'000'000'000'000'000;
  return static_cast<std::int64_t>(experiments);
}

int threadsOfSet(const SimulatorRun& run, std::int64_t count) {
  // Without a thread count: every core, one of them for the calling
  // thread, which puts the blocks on the screen (the kernel's copy of
  // them alone keeps it busy half the time on 15 cores) and would
  // otherwise be put off its core for a worker again and again.
  const int cores = availableCores();
  const int threads =
      run.options.threads > 0 ? run.options.threads : (cores >= 3 ? cores - 1 : cores);
  if (threads <= 1 || count <= kChunk) return 1;
  return static_cast<int>(std::min<std::int64_t>(threads, (count + kChunk - 1) / kChunk));
}

void runSet(SimulatorRun& run) {
  EngineState& e = run.engine;
  // Every set's totals start afresh here. The progress figures carry over
  // until the first block of the set, as the halt screen shows them, except
  // for the experiment in progress.
  e.totals = SetTotals{};
  e.progress.experimentNumber = 1;
  SetWork& work = e.work;
  prepareSetWork(run, work);
  // A table without a grid point of weight would never give an
  // observation: such a set runs no experiment.
  const GroupRule& groups = work.groups;
  if (canDraw(groups.tableA) && (groups.bothFromTableA || canDraw(groups.tableB))) {
    const std::int64_t count = experimentCount(run.spec.experiments);
    const int threads = threadsOfSet(run, count);
    BlockPace pace(run.console, run.options.progress);
    if (threads <= 1)
      runInline(run, work, count, pace);
    else
      runOnWorkers(run, work, count, threads, pace);
  }
  if (run.options.progress == SimulatorOptions::Progress::none) {
    measureMinutesUsed(run);
  } else {
    showTimeLeft(run);
  }
}

}  // namespace simengine
