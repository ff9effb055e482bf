// ruvdat on arbitrary bytes as RUV.DAT: the reader, the CSV and the
// plotting commands in-process, then the whole program on the file with
// each command, pictures included, gnuplot replaced by a recording stand-in.
// No crash, no hang, every figure given finite; a picture file is either
// whole or not there, nothing else is left in the directory, and every
// failure is one line with status 1.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ruvdat/cli.h"
#include "ruvdat/picture_file.h"
#include "ruvdat/plot.h"
#include "ruvdat/ruv_file.h"
#include "ruvdat/set_figures.h"
#include "ruvdat/tables.h"
#include "ruvdat/testing/recording_plotter.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

/// A directory of the target's own, made once and emptied after each input.
const std::string& workDirectory() {
  static const std::string dir = [] {
    char name[] = "/tmp/ruvdat-fuzz-XXXXXX";
    if (::mkdtemp(name) == nullptr) fault("cannot make a directory to work in");
    static std::string made = name;
    std::atexit([] { ::rmdir(made.c_str()); });
    return made;
  }();
  return dir;
}

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) fault("cannot list the work directory");
  while (const dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.push_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

std::optional<std::string> fileText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
    bytes.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

void writeFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) fault("cannot write the input file");
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) fault("cannot write the input file");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

/// The reader and what is built on it, called directly.
void readDirectly(std::string_view bytes) {
  ruvdat::looksBinary(bytes);
  const ruvdat::RuvContents c = ruvdat::readRuvContents(bytes);
  for (const ruvdat::SetRecord& s : c.sets) {
    if (s.overallPower.empty() || s.powerStandardError.empty())
      fault("a set without its overall power");
    if (const auto power = ruvdat::normalTheoryPercent(s)) {
      if (!std::isfinite(*power) || *power < 0 || *power > 100)
        fault("a normal-theory figure out of range");
    }
  }
  if (c.warnings.size() > ruvdat::kWarningCap + 1) fault("warnings past the cap");
  if (c.setsLeftOut > 0 && c.warnings.empty()) fault("a set left out without a warning");
  ruvdat::setsCsv(c.sets);
  ruvdat::stepsCsv(c.sets, std::nullopt);
  if (!c.sets.empty()) {
    ruvdat::plotScript(c.sets, std::nullopt, {});
    ruvdat::plotScript(c.sets, c.sets.size(), {ruvdat::PlotTarget::Kind::svg, "x.svg"});
  }
}

/// What the stand-in plotter draws, chosen by a byte of the input: a whole
/// picture, a cut one, nothing, or a failure of the tool.
void chooseDrawing(ruvdat::testing::RecordingPlotter& plotter, unsigned choice, bool svg) {
  using ruvdat::testing::kWholePng;
  using ruvdat::testing::kWholeSvg;
  const std::string& whole = svg ? kWholeSvg : kWholePng;
  switch (choice % 4) {
    case 0:
      break;  // the whole picture of the kind the commands set
    case 1:
      plotter.output = whole.substr(0, whole.size() / 2);
      break;
    case 2:
      plotter.output = std::string();
      break;
    default:
      plotter.failure = "gnuplot did not draw the picture (see its message above)";
      break;
  }
}

/// The program on the file with one command line; checks its result.
void runProgram(const std::vector<std::string>& args, unsigned drawing) {
  const std::string& dir = workDirectory();
  std::optional<std::string> picturePath;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--out") picturePath = args[i + 1];
  }
  const bool toFile = picturePath.has_value();
  const bool svg = toFile && picturePath->ends_with(".svg");
  ruvdat::testing::RecordingPlotter plotter;
  chooseDrawing(plotter, drawing, svg);
  std::ostringstream out;
  std::ostringstream err;
  const int status = ruvdat::runRuvdat(args, out, err, plotter);
  if (status != 0 && status != 1)
    fault("an exit status other than 0 or 1 for a valid command line");
  if (status == 1) {
    // A failure that is no set to give may follow the reader's warnings:
    // its own line comes last, one line.
    const std::string text = err.str();
    if (text.empty() || text.back() != '\n') fault("a failure without its line");
  }
  for (const std::string& script : plotter.scripts) {
    if (script.find(dir) != std::string::npos || script.find("picture.") != std::string::npos) {
      fault("a file name reached the plotting tool");
    }
  }
  if (toFile) {
    const std::optional<std::string> picture = fileText(*picturePath);
    if (status == 0) {
      if (!picture || !(svg ? ruvdat::isWholeSvg(*picture) : ruvdat::isWholePng(*picture))) {
        fault("done, but no whole picture in the named file");
      }
    } else if (picture) {
      fault("a failed picture left a file behind");
    }
    ::unlink(picturePath->c_str());
  } else if (status == 0 && args[0] == "plot" && plotter.scripts.size() != 1) {
    fault("a chart without the tool's run");
  }
  const std::vector<std::string> left = namesIn(dir);
  if (left.size() != 1 || left[0] != "RUV.DAT") fault("a file left in the directory");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  readDirectly(bytes);

  // The first byte chooses what the stand-in draws; the whole input is the file.
  const unsigned drawing = size > 0 ? data[0] : 0;
  const std::string dir = workDirectory();
  const std::string file = dir + "/RUV.DAT";
  writeFile(file, bytes);
  const std::vector<std::vector<std::string>> commands = {
      {"sets", file},
      {"steps", file},
      {"steps", "--set", "2", file},
      {"plot", file},
      {"plot", "--set", "1", file},
      {"plot", "--out", dir + "/picture.svg", file},
      {"plot", "--set", "1", "--out", dir + "/picture.png", file},
  };
  for (const auto& args : commands) runProgram(args, drawing);
  ::unlink(file.c_str());
  return 0;
}
