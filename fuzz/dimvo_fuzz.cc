// The whole DIMVO dialogue on arbitrary answers. An input whose first byte
// is not ASCII takes that byte for the command line: it chooses a size, a
// power, a level and a sidedness, each or none, so that the three questions
// are searched as well; other inputs run without options.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dialogue_harness.h"
#include "dimvo/dimvo.h"
#include "dimvo/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || data[0] < 0x80) {
    fuzz::fuzzDialogue(data, size, &dimvo::runDimvo, {});
    return 0;
  }
  constexpr std::array<std::string_view, 8> sizes = {"2", "3",  "4",  "5",
                                                     "8", "20", "72", "9999999"};
  constexpr std::array<std::string_view, 8> powers = {"5",  "50", "80",   "85",
                                                      "90", "94", "99.9", "99.99"};
  constexpr std::array<std::string_view, 8> levels = {"0.001", "0.01", "0.025", "0.05",
                                                      "0.1",   "0.2",  "0.3",   "0.49"};
  const unsigned byte = data[0];
  const std::size_t pick = (byte >> 4) & 7;
  std::vector<console::OptionValue> values;
  if (byte & 1) values.push_back({"--size", sizes[pick]});
  if (byte & 2) values.push_back({"--power", powers[(pick + 3) & 7]});
  if (byte & 4) values.push_back({"--level", levels[(pick + 5) & 7]});
  if (byte & 8) values.push_back({"--sided", (pick & 1) ? "2" : "1"});
  const dimvo::OptionsReading reading = dimvo::readDimvoOptions(values);
  if (!reading.complaint.empty()) return 0;  // the command line refuses these
  fuzz::fuzzDialogue(
      data + 1, size - 1,
      [&](console::Console& con) { dimvo::runDimvoWithOptions(con, reading.options); }, {});
  return 0;
}
