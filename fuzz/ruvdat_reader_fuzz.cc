// The reader of RUV.DAT, the CSV and the plotting commands on arbitrary
// bytes: no crash, no hang, and every figure given is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "ruvdat/plot.h"
#include "ruvdat/ruv_file.h"
#include "ruvdat/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ruvdat::looksBinary(bytes);
  const ruvdat::RuvContents c = ruvdat::readRuvContents(bytes);
  for (const ruvdat::SetRecord& s : c.sets) {
    if (s.overallPower.empty() || s.powerStandardError.empty()) std::abort();
    if (const auto power = ruvdat::normalTheoryPercent(s)) {
      if (!std::isfinite(*power) || *power < 0 || *power > 100) std::abort();
    }
  }
  ruvdat::setsCsv(c.sets);
  ruvdat::stepsCsv(c.sets, std::nullopt);
  if (!c.sets.empty()) {
    ruvdat::plotScript(c.sets, std::nullopt, {});
    ruvdat::plotScript(c.sets, c.sets.size(), {ruvdat::PlotTarget::Kind::svg, "x.svg"});
  }
  return 0;
}
