#pragma once
// A stand-in for the plotting tool: it keeps the commands it was given and
// writes, in place of a picture, what the test or the fuzz target asks for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ruvdat/plotter.h"

namespace ruvdat::testing {

/// A whole SVG, and a whole PNG (signature, header chunk, end chunk).
inline const std::string kWholeSvg = "<?xml version=\"1.0\"?>\n<svg width=\"800\">\n</svg>\n\n";
inline const std::string kWholePng =
    std::string("\x89PNG\r\n\x1a\n", 8) +
    std::string("\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x02\0\0\0\x90wS\xde", 25) +
    std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);

class RecordingPlotter final : public Plotter {
 public:
  std::vector<std::string> scripts;
  /// What it prints; without it, a whole picture of the kind the
  /// commands set (a chart line for the terminal).
  std::optional<std::string> output;
  /// What the tool's run gives back: nothing, or the line of its failure.
  std::optional<std::string> failure;

  std::optional<std::string> run(const std::string& script, std::string& printed) override {
    scripts.push_back(script);
    std::string bytes;
    if (output) {
      bytes = *output;
    } else if (script.find("set terminal svg") != std::string::npos) {
      bytes = kWholeSvg;
    } else if (script.find("set terminal pngcairo") != std::string::npos) {
      bytes = kWholePng;
    } else {
      bytes = "\n  chart  \n\n";
    }
    printed += bytes;
    return failure;
  }
};

}  // namespace ruvdat::testing
