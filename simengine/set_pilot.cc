#include "simengine/set_pilot.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "simengine/keyed_stream.h"
#include "simengine/ordered_chunks.h"
#include "simengine/progress_block.h"
#include "simengine/set_loop.h"

namespace simengine {
namespace {

// The pilot: a first slice of kWarmUp seconds that does not count, then
// kSlices slices of kSlice seconds each; the median slice's seconds per
// experiment count. The first slice lets the caches and the core's clock
// warm up, and on a busy machine lets the system give new threads their
// share of the cores, which it does not at once. A core that was idle (as
// while the dialogue waits for an answer) may run slow for a while, on a
// virtual machine until the machine beneath gives it a core of its own:
// on the development machine the first 50 ms of the pilot ran at two
// thirds of the pace in about half of the programs' first sets, and the
// pilots on new worker threads a tenth slower than their sets; from
// 100 ms on they ran as the sets did.
constexpr double kWarmUp = 0.1;
constexpr double kSlice = 0.006;
constexpr int kSlices = 5;
// A worker's chunk of the pilot holds as many experiments as the set's
// (256), or fewer, so that it is at most about this long. Chunks much
// shorter than the set's would measure the hand-over of chunks rather than
// the set: when a worker is put off its core, the others soon fill every
// slot and wait.
constexpr double kChunkSeconds = 0.004;
constexpr int kMostPerChunk = 256;
// The most chunks a pilot could ever take up; it ends long before.
constexpr std::int64_t kManyChunks = std::int64_t{1} << 40;
// Blocks made this far are dropped, as a set hands them to the screen.
constexpr std::size_t kBlocksAtOnce = 1 << 16;

/// The pilot's experiments draw from streams of this key beside the set's
/// own seed, never used by a set for its results.
std::uint64_t pilotKey(std::uint64_t setSeed) { return ~setSeed; }

/// The seconds per experiment of the slices measured, one slice after the
/// other: the median of the slices after the first.
class Slices {
 public:
  explicit Slices(double start) : sliceStart_(start) {}
  /// Whether the slice is over at `now`.
  bool due(double now) const { return now - sliceStart_ >= (warmedUp_ ? kSlice : kWarmUp); }
  /// At the end of a slice, at `now`: `done` experiments from the start of
  /// the pilot; true when the pilot is complete.
  bool end(std::int64_t done, double now) {
    if (warmedUp_ && done > doneAtStart_) {
      perExperiment_.push_back((now - sliceStart_) / static_cast<double>(done - doneAtStart_));
    }
    warmedUp_ = true;
    sliceStart_ = now;
    doneAtStart_ = done;
    return static_cast<int>(perExperiment_.size()) == kSlices;
  }
  double median() {
    std::sort(perExperiment_.begin(), perExperiment_.end());
    return perExperiment_[perExperiment_.size() / 2];
  }

 private:
  double sliceStart_;
  std::int64_t doneAtStart_ = 0;
  bool warmedUp_ = false;
  std::vector<double> perExperiment_;
};

/// Progress figures for a pilot's block: the block's length is what counts.
SetProgress figuresOf(std::int64_t number, float experiments) {
  SetProgress p;
  p.experimentNumber = static_cast<float>(number);
  p.experimentsLeft = experiments - p.experimentNumber;
  p.percentDone = p.experimentNumber / experiments * 100;
  return p;
}

/// The pilot on the program's own thread, as a set runs there.
double pilotInline(SimulatorRun& run, const SetLoad& load, SetWork& work) {
  console::Console& con = run.console;
  const ProgressBlock block(con, run.simulator.rules());
  const auto totals = std::make_unique<SetTotals>();
  const float experiments = run.spec.experiments;
  const std::string timeText = con.timeText();
  std::string blocks;
  KeyedStream stream;
  ExperimentOutcome outcome;
  Slices slices(con.monotonicSeconds());
  for (std::int64_t number = 1;; ++number) {
    stream.start(pilotKey(run.engine.seed.current), static_cast<std::uint64_t>(number));
    runExperiment(work, stream, outcome, [] {});
    addOutcome(*totals, work.schedule, outcome);
    if (load.everyBlock) {
      block.append(blocks, figuresOf(number, experiments), timeText, 0);
      if (blocks.size() >= kBlocksAtOnce) blocks.clear();
    }
    const double now = con.monotonicSeconds();
    if (slices.due(now) && slices.end(number, now)) return slices.median();
  }
}

/// A chunk of the pilot on a worker: its outcomes and its blocks. Each slot
/// on cache lines of its own (the processor fetches them in pairs): a
/// worker changes its blocks' length with every figure it appends, and with
/// slots side by side the workers would take those lines from each other
/// all the time, which the set's slots, each far larger than a line, never
/// do. On 4 threads that made RUVB's pilot some 30 % slower than its set.
constexpr std::size_t kApart = 128;
struct alignas(kApart) PilotSlot {
  std::vector<ExperimentOutcome> outcomes;
  std::string blocks;
};

/// The pilot on worker threads, as a set runs there: the workers run the
/// chunks and make their blocks, the program's own thread takes up the
/// outcomes in order; none when no worker could be started.
std::optional<double> pilotOnWorkers(SimulatorRun& run, const SetLoad& load, const SetWork& work,
                                     int perChunk) {
  console::Console& con = run.console;
  const ProgressBlock block(con, run.simulator.rules());
  const auto totals = std::make_unique<SetTotals>();
  const float experiments = run.spec.experiments;
  const std::string timeText = con.timeText();
  const std::uint64_t key = pilotKey(run.engine.seed.current);
  std::vector<PilotSlot> slots(OrderedChunks::kSlots);
  for (PilotSlot& slot : slots) slot.outcomes.resize(static_cast<std::size_t>(perChunk));
  OrderedChunks pool(
      load.threads, kManyChunks, [&](OrderedChunks& self, std::int64_t chunk, int slotIndex, int) {
        PilotSlot& slot = slots[static_cast<std::size_t>(slotIndex)];
        slot.blocks.clear();
        KeyedStream stream;
        for (int k = 0; k < perChunk; ++k) {
          if (!self.keepGoing()) return;
          const std::int64_t number = chunk * perChunk + k + 1;
          stream.start(key, static_cast<std::uint64_t>(number));
          runExperiment(work, stream, slot.outcomes[static_cast<std::size_t>(k)], [] {});
          if (load.everyBlock)
            block.append(slot.blocks, figuresOf(number, experiments), timeText, 0);
          self.itemDone(slotIndex);
        }
      });
  if (pool.workers() == 0) return std::nullopt;
  // The experiments done so far: those of the chunks taken up and those
  // done of the chunks after them. Counted at the end of a slice only, and
  // also while the program's own thread waits, so that a slice ends on
  // time whatever the length of a chunk.
  std::int64_t takenUp = 0;
  auto doneSoFar = [&] {
    std::int64_t done = takenUp * perChunk;
    for (std::int64_t c = takenUp; c < takenUp + OrderedChunks::kSlots; ++c)
      done += pool.itemsDone(c);
    return done;
  };
  Slices slices(con.monotonicSeconds());
  bool complete = false;
  auto sample = [&] {
    const double now = con.monotonicSeconds();
    if (!complete && slices.due(now)) complete = slices.end(doneSoFar(), now);
  };
  for (std::int64_t chunk = 0; !complete; ++chunk) {
    if (!pool.await(chunk, sample)) return std::nullopt;
    const PilotSlot& slot = slots[static_cast<std::size_t>(OrderedChunks::slotOf(chunk))];
    for (const ExperimentOutcome& outcome : slot.outcomes)
      addOutcome(*totals, work.schedule, outcome);
    // The blocks are dropped: handing them on is the screen's writing,
    // which the estimate adds from the model. A copy of them here, as a
    // stand-in, counted part of that writing twice, and on 4 threads made
    // RUVB's pilot a tenth slower than its set, whose writing does not.
    pool.release(chunk);
    takenUp = chunk + 1;
    sample();
  }
  return slices.median();
}

}  // namespace

std::optional<double> pilotSeconds(SimulatorRun& run, const SetLoad& load, double perExperiment) {
  if (!run.console.clockTimesWork()) return std::nullopt;
  // An experiment so long that one would not fit into a slice: the pilot
  // could not take the median of several.
  if (!(perExperiment > 0) || perExperiment > kSlice / 4) return std::nullopt;
  SetWork& work = run.engine.work;
  prepareSetWork(run, work);
  std::optional<double> seconds;
  if (load.threads <= 1) {
    seconds = pilotInline(run, load, work);
  } else {
    const int perChunk =
        std::clamp(static_cast<int>(kChunkSeconds / perExperiment), 1, kMostPerChunk);
    seconds = pilotOnWorkers(run, load, work, perChunk);
  }
  if (!seconds) return std::nullopt;
  return *seconds * load.experiments;
}

}  // namespace simengine
