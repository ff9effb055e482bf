#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_writer.h"
#include "simengine/set_work.h"

namespace simengine {

/// Lines written into a text, in code page 437, for the screen later.
class TextLines : public console::LineWriter {
 public:
  std::string text;

 protected:
  void put(std::string_view cp437) override { text.append(cp437); }
  void putLineEnd() override { text.push_back('\n'); }
};

/// Experiments a worker runs in one go, with their progress blocks.
inline constexpr int kChunkExperiments = 256;

/// A chunk's outcomes and its progress blocks as the screen takes them
/// (Console::encodeForScreen), so that the thread that writes them only
/// hands them on.
struct ChunkSlot {
  std::array<ExperimentOutcome, kChunkExperiments> outcomes{};
  int count = 0;
  std::string blocks;
  std::size_t firstBlockEnd = 0;  ///< Where the first experiment's block ends.
};

/// What a set's workers write into: the slots of the chunks, and each
/// worker's own copy of the set's work and the lines it writes a chunk's
/// blocks into. Kept from set to set, so that after the first set on
/// workers no set allocates.
struct WorkerRing {
  std::vector<ChunkSlot> slots;
  std::vector<SetWork> works;
  std::vector<TextLines> lines;
};

}  // namespace simengine
