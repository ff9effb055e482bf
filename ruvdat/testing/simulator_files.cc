#include "ruvdat/testing/simulator_files.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/testing/program_runner.h"
#include "console/testing/session.h"
#include "console/testing/texts.h"

namespace ruvdat::testing {

using console::testing::readFile;

const std::vector<SimulatorRun>& sharedRuns() {
  // RUVM: welcome, introduction, example 2, its information, no or log
  // transformation, then type, maximum sample size, interim tests, shift
  // (type B), the two P's, experiments and the start code (2: automatic,
  // then the raised parameter's code and the increment). RUVB's automatic
  // run of code 3 reaches the largest maximum sample size, 10000, which
  // --until lets it pass 500: sets of thousands per group.
  // RUVB: welcome, introduction, PA, PB, confirmation, then the same.
  static const std::vector<SimulatorRun> runs = {
      {"ruvm", "1\n1\n2\n1\n1\n1\nB\n40\n3\n.5\n.02\n.02\n200\n2\n3\n20\n"},
      {"ruvb", "1\n1\n.2\n.4\nY\n60\n2\n.02\n.02\n200\n2\n2\n.2\n"},
      {"ruvm", "1\n1\n2\n1\n1\n2\nB\n50\n3\n1\n.02\n.02\n300\n1\n"},
      {"ruvm", "1\n1\n2\n1\n1\n1\nB\n100\n4\n.5\n.025\n.025\n300\n1\n"},
      {"ruvm", "1\n1\n2\n1\n1\n1\nA\n50\n3\n.02\n.02\n100000\n1\n\x1b[20~\nY\n"},
      {"ruvm", "1\n1\n2\n1\n1\n1\nA\n50\n3\n.02\n.02\n300\n1\n"},
      {"ruvb", "1\n1\n.2\n.4\nY\n60\n2\n.02\n.02\n100\n2\n3\n4970\n", {"--until", "10000"}},
  };
  return runs;
}

std::string writeWithSimulators(const std::vector<SimulatorRun>& runs, const std::string& directory,
                                bool seeded) {
  std::uint64_t seed = 20261224;
  for (const SimulatorRun& run : runs) {
    std::vector<std::string> arguments = run.arguments;
    if (seeded) arguments.insert(arguments.end(), {"--seed", std::to_string(seed++)});
    const auto result =
        console::testing::runCommand(run.program, arguments, run.answers, directory);
    if (result.status != 0) {
      throw std::runtime_error(std::string(run.program) + " ended with " +
                               std::to_string(result.status));
    }
  }
  return readFile(directory + "/RUV.DAT");
}

namespace {
struct Shared {
  console::testing::TempDir dir;
  std::string file = writeWithSimulators(sharedRuns(), dir.path(), /*seeded=*/true);
};
Shared& shared() {
  static Shared s;
  return s;
}
}  // namespace

const std::string& sharedDirectory() { return shared().dir.path(); }
const std::string& sharedFile() { return shared().file; }

std::vector<std::string> cutBefore(const std::string& file, const std::string& mark) {
  std::vector<std::string> blocks(1);
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find('\n', at);
    end = end == std::string::npos ? file.size() : end + 1;
    const std::string line = file.substr(at, end - at);
    if (line.starts_with(mark) && !blocks.back().empty()) blocks.emplace_back();
    blocks.back() += line;
    at = end;
  }
  return blocks;
}

Outcome runRuvdat(const std::vector<std::string>& args, const std::string& directory,
                  const std::string& path, const std::string& standardOutput) {
  const console::testing::Outcome run =
      console::testing::run("ruvdat", "", directory,
                            {.screen = standardOutput.empty() ? nullptr : standardOutput.c_str(),
                             .arguments = args,
                             .errorsApart = true,
                             .searchPath = path});
  return {run.status, run.output, run.errors};
}

}  // namespace ruvdat::testing
