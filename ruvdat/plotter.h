#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/helper_programs.h"

namespace ruvdat {

/// The plotting tool behind a narrow interface: the real one is gnuplot,
/// started through the platform's helper programs; the tests and the fuzz
/// target bring a recording stand-in.
class Plotter {
 public:
  virtual ~Plotter() = default;
  /// Runs the plotting commands; what the tool prints (the terminal chart,
  /// or the picture itself) is added to `output`. Nothing when the tool ran
  /// and ended well, else the line that says why there is no picture.
  virtual std::optional<std::string> run(const std::string& script, std::string& output) = 0;
};

/// gnuplot, found on the PATH and started without a shell: the commands on
/// its standard input, what it prints from its standard output. No name the
/// user typed reaches it.
class GnuplotPlotter final : public Plotter {
 public:
  explicit GnuplotPlotter(console::HelperPrograms& programs = console::realHelperPrograms())
      : programs_(programs) {}
  std::optional<std::string> run(const std::string& script, std::string& output) override;

 private:
  console::HelperPrograms& programs_;
};

/// The terminal chart as printed: without page feeds, trailing blanks, or
/// blank lines above and below it.
std::string tidyChart(std::string_view printed);

}  // namespace ruvdat
