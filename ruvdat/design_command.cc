#include "ruvdat/design_command.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "ruvdat/decimal_text.h"
#include "ruvdat/design.h"

namespace ruvdat {

const char* const kDesignUsage =
    "Usage: ruvdat design --looks K --level A --boundary pocock|obrien-fleming|\n"
    "         haybittle-peto|power-family DELTA|spending-obf|spending-pocock";

const char* const kDesignHelpHint = "Try 'ruvdat design --help' for more information.\n";

namespace {

// A finite number written out in full, nothing after it.
std::optional<double> number(const std::string& text) {
  if (text.empty() || text.size() > 40) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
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

}  // namespace

int runDesign(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto refuse = [&err](const std::string& why) {
    if (!why.empty()) err << "ruvdat: " << why << "\n";
    err << kDesignUsage << "\n" << kDesignHelpHint;
    return 2;
  };
  std::optional<std::string> looksText, levelText, boundaryText, deltaText;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    if (name == "--help" || name == "-h") {
      out << kDesignUsage << "\n";
      out.flush();
      return out ? 0 : 1;
    }
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    std::optional<std::string>* slot = name == "--looks"      ? &looksText
                                       : name == "--level"    ? &levelText
                                       : name == "--boundary" ? &boundaryText
                                                              : nullptr;
    if (!slot)
      return refuse(args[i].starts_with("-") ? "design has no option " + name
                                             : "design takes no " + name);
    if (!value) {
      if (i + 1 >= args.size()) return refuse(name + " needs a value");
      value = args[++i];
    }
    *slot = *value;
    // The power family's exponent follows its name.
    if (slot == &boundaryText && *value == "power-family") {
      if (i + 1 >= args.size()) return refuse("power-family needs its DELTA, from -0.5 to 1");
      deltaText = args[++i];
    }
  }
  if (!looksText || !levelText || !boundaryText)
    return refuse("design needs --looks, --level and --boundary");
  const std::optional<double> looks = number(*looksText);
  if (!looks || *looks != std::floor(*looks) || *looks < 1 || *looks > kMostDesignLooks) {
    return refuse("--looks takes a whole number of tests from 1 to " +
                  std::to_string(kMostDesignLooks));
  }
  const std::optional<double> level = number(*levelText);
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
  std::vector<DesignLook> design;
  try {
    design = designBoundary(static_cast<int>(*looks), *level / 100, boundary);
  } catch (const std::invalid_argument& e) {
    err << "ruvdat: no such design: " << e.what() << "\n";
    return 1;
  }
  out << designText(design, boundary, plainDecimal(*level, 6));
  out.flush();
  return out ? 0 : 1;
}

}  // namespace ruvdat
