/*
 * Runs gnuplot through the helper programs, turning each way it can end into either printed output
 * or one line of explanation, and tidies a printed terminal chart.
 */
#include "ruvdat/plotter.h"

#include <cstring>
#include <vector>

namespace ruvdat {

std::optional<std::string> GnuplotPlotter::run(const std::string& script, std::string& output) {
  console::HelperRun ran = programs_.run("gnuplot", script);
  switch (ran.outcome) {
    case console::HelperRun::Outcome::done:
      // Output is appended only after a good end; in the other cases the caller's text stays
      // untouched.
      output += ran.output;
      return std::nullopt;
    case console::HelperRun::Outcome::missing:
      return "plot needs gnuplot, which is not installed (apt install gnuplot-nox)";
    case console::HelperRun::Outcome::notStarted:
      return "cannot start gnuplot" + (ran.path.empty() ? "" : " (" + ran.path + ")") + ": " +
             std::strerror(ran.error);
    case console::HelperRun::Outcome::failed:
      break;
  }
  return "gnuplot did not draw the picture (see its message above)";
}

std::string tidyChart(std::string_view printed) {
  std::vector<std::string> lines;
  std::string line;
  // The added line break flushes a last line that has none; if it yields an empty line instead,
  // the trimming below drops it. Leading blanks stay, as they position the chart: "\f\n  ab  \n"
  // becomes "  ab\n".
  for (const char c : std::string(printed) + "\n") {
    if (c == '\f' || c == '\r') continue;
    if (c != '\n') {
      line += c;
      continue;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
    // A moved-from string has no specified content, so it is cleared before reuse.
    line.clear();
  }
  std::size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  std::size_t last = lines.size();
  while (last > first && lines[last - 1].empty()) --last;
  std::string chart;
  for (std::size_t i = first; i < last; ++i) chart += lines[i] + "\n";
  return chart;
}

}  // namespace ruvdat
