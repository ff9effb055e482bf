/*
 * Turns command-line values into optional settings. Each value is parsed as a number and tested
 * against its option's own range, in the order given; the first one out of range ends the reading
 * with a complaint, while settings read before it stay in the result. Power and level are compared
 * only after the loop, because they can come in either order.
 */
#include "dimvo/options.h"

#include <array>
#include <cmath>

#include "console/answer_parser.h"
#include "console/number_format.h"

namespace dimvo {

namespace {

constexpr std::array<console::ProgramOption, 4> kOptions = {{
    {"--level", "P",
     "  --level P    the level of significance P as a fraction, above 0 and below\n"
     "               0.5 (for a two-sided test, 2 * alpha): no screen asks for P\n"},
    {"--sided", "1|2",
     "  --sided 1|2  a one-sided (1) or two-sided (2) test: no screen asks which\n"},
    {"--power", "X",
     "  --power X    the power in per cent, above the level and below 100: no\n"
     "               screen asks for beta; with --size, the report gives the\n"
     "               larger statistic that the size finds with this power\n"},
    {"--size", "N",
     "  --size N     N units per group, or pairs, from 2 to 9999999: the report\n"
     "               gives the power they reach (or, with --power, the larger\n"
     "               statistic they find) in place of the study size\n"},
}};

// Empty text, or text of spaces and tabs alone, is no number here, whatever status the parser
// gives it.
std::optional<float> number(std::string_view text) {
  const console::NumberAnswer answer = console::parseNumberAnswer(text);
  const bool blank = text.find_first_not_of(" \t") == std::string_view::npos;
  if (blank || answer.status != console::NumberAnswer::Status::accepted) return std::nullopt;
  return answer.value;
}

std::string refusal(std::string_view name, std::string_view takes, std::string_view value) {
  return console::quoted(name) + " takes " + std::string(takes) + ", not " + console::quoted(value);
}

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const console::ProgramOption> dimvoOptions() { return kOptions; }

OptionsReading readDimvoOptions(std::span<const console::OptionValue> values) {
  OptionsReading reading;
  DimvoOptions& options = reading.options;
  std::string_view powerText;
  for (const console::OptionValue& option : values) {
    const std::optional<float> value = number(option.value);
    if (option.name == "--level") {
      // Written as a negation so that a NaN, which fails both comparisons, would be refused too.
      if (!value || !(*value > 0 && *value < 0.5f)) {
        reading.complaint =
            refusal(option.name, "a level of significance above 0 and below 0.5", option.value);
        return reading;
      }
      options.level = value;
    } else if (option.name == "--sided") {
      if (!value || !(*value == 1 || *value == 2)) {
        reading.complaint = refusal(option.name, "1 (one-sided) or 2 (two-sided)", option.value);
        return reading;
      }
      options.sidedness = value;
    } else if (option.name == "--power") {
      if (!value || !(*value > 0 && *value < 100)) {
        reading.complaint =
            refusal(option.name, "a power in per cent above 0 and below 100", option.value);
        return reading;
      }
      options.power = value;
      // The typed text is kept so that the complaint after the loop can quote it as entered.
      powerText = option.value;
    } else if (option.name == "--size") {
      // Whole numbers up to 9999999 lie below 2^24, so single precision holds them exactly and the
      // trunc test refuses only true fractions such as 2.5.
      if (!value || !(*value >= 2 && *value <= kLargestSize) || std::trunc(*value) != *value) {
        reading.complaint =
            refusal(option.name, "a whole number of units from 2 to 9999999", option.value);
        return reading;
      }
      options.size = value;
    }
  }
  // A power at or below the level would find a difference less often than
  // no difference is found significant.
  if (options.power && options.level && !(*options.power / 100 > *options.level)) {
    // formatNumber's figure opens with the sign's place and ends in a blank.
    reading.complaint = "'--power' takes a power above the level of '--level', " +
                        console::formatNumber(*options.level * 100).substr(1) + "per cent, not " +
                        console::quoted(powerText);
  }
  // With level 0.05 a power of 5 gives 5 / 100 = 0.05, which is not above the level and is
  // refused; 6 passes. The options stay filled beside a complaint, so the complaint has to be
  // looked at first.
  return reading;
}

}  // namespace dimvo
