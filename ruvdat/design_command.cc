/*
 * Turns the words that follow `ruvdat design` into a DesignRequest, has designBoundary work it out
 * and prints the result. A first pass over the arguments only collects their text, so the options
 * may come in any order. The texts are then checked one after another, and the first that fails
 * ends the run with a reason, the usage and 2. A request that passes but has no design gives one
 * line and 1. Apart from the help, nothing goes to `out` until the design is complete.
 */
#include "ruvdat/design_command.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>

#include "ruvdat/decimal_text.h"
#include "ruvdat/design.h"

namespace ruvdat {

const char* const kDesignUsage =
    "Usage: ruvdat design --looks K --level A --boundary pocock|obrien-fleming|\n"
    "         haybittle-peto|power-family DELTA|spending-obf|spending-pocock\n"
    "         [--information F1,...,FK] [--max-size N]\n"
    "         [--futility-z Z1,...,Z(K-1) | --beta-spending obf|pocock --beta B] [--binding]";

// Carries its own line end, unlike kDesignUsage, to which each writer adds one.
const char* const kDesignHelpHint = "Try 'ruvdat design --help' for more information.\n";

namespace {

// A finite number written out in full, nothing after it.
std::optional<double> number(const std::string& text) {
  // strtod reads nothing from an empty text and leaves `end` at its start, which is also its end,
  // so without this test "" would pass as 0.
  if (text.empty() || text.size() > 40) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // "2.5x" stops short of the end and is refused; "inf", "nan" and an overflowing "1e999" are read
  // to the end but are not finite.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<BoundaryKind> kindNamed(const std::string& name) {
  const struct {
    const char* name;
    BoundaryKind kind;
  } kinds[] = {
      {"pocock", BoundaryKind::pocock},
      {"obrien-fleming", BoundaryKind::obrienFleming},
      {"haybittle-peto", BoundaryKind::haybittlePeto},
      {"power-family", BoundaryKind::powerFamily},
      {"spending-obf", BoundaryKind::spendingObf},
      {"spending-pocock", BoundaryKind::spendingPocock},
  };
  for (const auto& k : kinds) {
    if (name == k.name) return k.kind;
  }
  return std::nullopt;
}

// A list of numbers separated by commas, each written out in full.
std::optional<std::vector<double>> numbers(const std::string& text) {
  std::vector<double> out;
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = text.find(',', at);
    // Without a further comma, `comma` is npos and the length runs past the end, which substr cuts
    // to the rest of the text.
    const std::optional<double> value = number(text.substr(at, comma - at));
    // Tested before the push, so a 51st number refuses the whole list.
    if (!value || out.size() >= kMostDesignLooks) return std::nullopt;
    out.push_back(*value);
    if (comma == std::string::npos) return out;
    // After a trailing comma `at` equals the text's size; substr then gives an empty string, which
    // number() refuses, so "0.5," is no list.
    at = comma + 1;
  }
}

}  // namespace

int runDesign(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto refuse = [&err](const std::string& why) {
    if (!why.empty()) err << "ruvdat: " << why << "\n";
    err << kDesignUsage << "\n" << kDesignHelpHint;
    return 2;
  };
  std::optional<std::string> looksText, levelText, boundaryText, deltaText;
  std::optional<std::string> informationText, maxSizeText, futilityText, betaSpendingText, betaText;
  bool binding = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    // Acts as soon as it is reached: a mistake before it is reported instead, one behind it is not
    // looked at.
    if (name == "--help" || name == "-h") {
      out << kDesignUsage << "\n";
      out.flush();
      return out ? 0 : 1;
    }
    // Stands before the split at '=', as it takes no value; "--binding=1" matches nothing below
    // and is refused as an unknown option.
    if (name == "--binding") {
      binding = true;
      continue;
    }
    // Stays unset for "--level", which then takes the next argument, but holds an empty text for
    // "--level=", which the checks below refuse.
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // The variable that receives the option's text, null for an unknown name. An option given
    // twice keeps its last value.
    std::optional<std::string>* slot = name == "--looks"           ? &looksText
                                       : name == "--level"         ? &levelText
                                       : name == "--boundary"      ? &boundaryText
                                       : name == "--information"   ? &informationText
                                       : name == "--max-size"      ? &maxSizeText
                                       : name == "--futility-z"    ? &futilityText
                                       : name == "--beta-spending" ? &betaSpendingText
                                       : name == "--beta"          ? &betaText
                                                                   : nullptr;
    if (!slot)
      return refuse(args[i].starts_with("-") ? "design has no option " + name
                                             : "design takes no " + name);
    if (!value) {
      if (i + 1 >= args.size()) return refuse(name + " needs a value");
      // Taken as it stands, even with a leading dash, so that "--futility-z -0.5,0" can give a
      // negative bound.
      value = args[++i];
    }
    *slot = *value;
    // The power family's exponent follows its name.
    if (slot == &boundaryText && *value == "power-family") {
      if (i + 1 >= args.size()) return refuse("power-family needs its DELTA, from -0.5 to 1");
      deltaText = args[++i];
    }
  }
  // One look more than there are commas: "0.3,0.6,1" makes 3. The list itself is checked further
  // down, against this count or the one given by --looks.
  if (informationText && !looksText)
    looksText =
        std::to_string(std::count(informationText->begin(), informationText->end(), ',') + 1);
  if (!looksText || !levelText || !boundaryText)
    return refuse("design needs --looks, --level and --boundary");
  const std::optional<double> looks = number(*looksText);
  // Read as a double, so "5.0" passes as 5 while 2.5 differs from its floor. The range makes the
  // cast to int below exact.
  if (!looks || *looks != std::floor(*looks) || *looks < 1 || *looks > kMostDesignLooks) {
    return refuse("--looks takes a whole number of tests from 1 to " +
                  std::to_string(kMostDesignLooks));
  }
  const std::optional<double> level = number(*levelText);
  // In per cent here, a fraction in the request: 2.5 becomes 0.025, and the limit of 10 is the 0.1
  // that designBoundary allows.
  if (!level || !(*level > 0) || !(*level <= 10)) {
    return refuse("--level takes the overall level in per cent, above 0 and at most 10");
  }
  const std::optional<BoundaryKind> kind = kindNamed(*boundaryText);
  if (!kind) return refuse("there is no boundary " + *boundaryText);
  Boundary boundary{*kind, 0};
  if (*kind == BoundaryKind::powerFamily) {
    const std::optional<double> delta = deltaText ? number(*deltaText) : std::nullopt;
    if (!delta || !(*delta >= -0.5 && *delta <= 1))
      return refuse("power-family takes a DELTA from -0.5 to 1");
    boundary.delta = *delta;
  }
  DesignRequest request;
  request.looks = static_cast<int>(*looks);
  request.level = *level / 100;
  request.boundary = boundary;
  if (informationText) {
    const std::optional<std::vector<double>> fractions = numbers(*informationText);
    // The size is compared first, then the ends and the order. With less_equal an equal neighbour
    // counts as out of order, so "0.5,0.5,1" is refused. A rising list that starts above 0 and
    // ends at 1 has every fraction in range.
    if (!fractions || fractions->size() != static_cast<std::size_t>(request.looks) ||
        fractions->back() != 1.0 ||
        !std::is_sorted(fractions->begin(), fractions->end(), std::less_equal<>()) ||
        !(fractions->front() > 0)) {
      return refuse(
          "--information takes a fraction of the maximum information for each look, "
          "increasing, the last 1");
    }
    request.information = *fractions;
  }
  // 0 tells designText that no size was given; a given one is at least 1.
  int maxSize = 0;
  if (maxSizeText) {
    const std::optional<double> size = number(*maxSizeText);
    if (!size || *size != std::floor(*size) || *size < 1 || *size > 10000)
      return refuse("--max-size takes the maximum sample size per group, from 1 to 10000");
    maxSize = static_cast<int>(*size);
  }
  if (futilityText && betaSpendingText)
    return refuse("--futility-z and --beta-spending are two kinds of futility bound: give one");
  if (betaText && !betaSpendingText) return refuse("--beta goes with --beta-spending");
  if (binding && !futilityText && !betaSpendingText)
    return refuse("--binding goes with --futility-z or --beta-spending");
  if ((futilityText || betaSpendingText) && request.looks < 2)
    return refuse("a futility bound needs an interim look: --looks 2 or more");
  if (futilityText) {
    const std::optional<std::vector<double>> z = numbers(*futilityText);
    // One z fewer than looks, as the last look is no interim one: 3 looks take 2 values.
    if (!z || z->size() + 1 != static_cast<std::size_t>(request.looks))
      return refuse("--futility-z takes a z for each interim look, " +
                    std::to_string(request.looks - 1) + " in all");
    request.futility.kind = FutilityKind::fixedZ;
    request.futility.z = *z;
  }
  if (betaSpendingText) {
    if (*betaSpendingText != "obf" && *betaSpendingText != "pocock")
      return refuse("--beta-spending takes obf or pocock");
    const std::optional<double> beta = betaText ? number(*betaText) : std::nullopt;
    // Beta is typed as a fraction, unlike the level: 0.2 stands for a power of 80 %. At a level of
    // 2.5 % it must stay below 0.975.
    if (!beta || !(*beta > 0) || !(*beta < 1 - request.level))
      return refuse(
          "--beta-spending needs --beta B, the power's complement, above 0 and below "
          "1 less the level");
    // designBoundary would throw for this pair too; caught here, it counts as a wrong option, with
    // the usage and 2 instead of 1.
    if (kind != BoundaryKind::spendingObf && kind != BoundaryKind::spendingPocock)
      return refuse("--beta-spending goes with --boundary spending-obf or spending-pocock");
    request.futility.kind = *betaSpendingText == "obf" ? FutilityKind::betaSpendingObf
                                                       : FutilityKind::betaSpendingPocock;
    request.futility.beta = *beta;
  }
  request.futility.binding = binding;
  std::vector<DesignLook> design;
  // What still fails here depends on the numbers together, such as a Haybittle-Peto design whose
  // interim looks overspend the level, so the usage would not help and is left out.
  try {
    design = designBoundary(request);
  } catch (const std::invalid_argument& e) {
    err << "ruvdat: no such design: " << e.what() << "\n";
    return 1;
  }
  if (maxSize > 0) {
    const std::vector<int> sizes = lookSizes(design, maxSize);
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      // Rounding can merge looks that differ in information: 3 equal looks at a maximum of 2 lie
      // at 0.67, 1.33 and 2, which round to 1, 1 and 2. A first look that rounds to 0 is refused
      // as well.
      if (sizes[k] < 1 || (k > 0 && sizes[k] <= sizes[k - 1])) {
        err << "ruvdat: no such design: at " << maxSize
            << " per group two looks fall on the same step\n";
        return 1;
      }
    }
  }
  // Goes by whether the options were given, not by their values: --information with equally spaced
  // fractions still gets the wider table.
  const bool plain =
      !informationText && !maxSizeText && request.futility.kind == FutilityKind::none;
  out << (plain ? designText(design, boundary, plainDecimal(*level, 6))
                : designText(design, request, plainDecimal(*level, 6), maxSize));
  // Flushed before the state is read, so that a write that fails only when the buffer empties
  // still returns 1.
  out.flush();
  return out ? 0 : 1;
}

}  // namespace ruvdat
