#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ruvdat {

/// The plotting tool behind a narrow interface: the real one starts gnuplot,
/// the tests and the fuzz target bring a recording stand-in.
class Plotter {
 public:
  virtual ~Plotter() = default;
  /// Runs the plotting commands; what the tool prints (the terminal chart,
  /// or the picture itself) goes to the open file `output`. Nothing when
  /// the tool ran and ended well, else the line that says why there is no
  /// picture.
  virtual std::optional<std::string> run(const std::string& script, int output) = 0;
};

/// gnuplot, found on the PATH and started without a shell: the commands on
/// its standard input, `output` as its standard output. No name the user
/// typed reaches it.
class GnuplotPlotter final : public Plotter {
 public:
  std::optional<std::string> run(const std::string& script, int output) override;
};

/// The terminal chart as printed: without page feeds, trailing blanks, or
/// blank lines above and below it.
std::string tidyChart(std::string_view printed);

}  // namespace ruvdat
