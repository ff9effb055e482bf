#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/design_answers.h"
#include "simengine/simulator_options.h"

// A design file: the answers of a simulator's dialogue written ahead, one
// "key = value" a line. It is read and checked whole before the first
// screen; what it gives is then answered for the user, with the codes that
// only move on, and the rest is asked as usual.

namespace simengine {

/// One key's value and the line it stands on.
struct DesignEntry {
  std::string value;
  int line = 0;
};

/// The entries of a design file being read; refuse() ends the program with
/// one line naming the file, the line and the key, status 2.
class Design {
 public:
  Design(console::Console& con, std::string file) : con_(con), file_(std::move(file)) {}

  /// Reads the lines: "#" starts a comment, blank lines are skipped, a value
  /// runs from behind "=" to the end of its line, blanks around it dropped.
  void parse(std::string_view text);

  /// The entry of a key, taken: a key left untaken at the end is unknown.
  std::optional<DesignEntry> take(std::string_view key);
  bool has(std::string_view key) const { return entries_.contains(key); }
  /// The number of a key's value, as an answer would give it; refused when
  /// it is no number or fails `valid`.
  float number(std::string_view key, const DesignEntry& entry,
               const std::function<bool(float)>& valid, std::string_view why);

  [[noreturn]] void refuse(int line, std::string_view key, std::string_view why);
  [[noreturn]] void refuseFile(std::string_view why);
  /// Refuses the first key not taken as unknown.
  void refuseUnknown();

 private:
  console::Console& con_;
  std::string file_;
  std::map<std::string, DesignEntry, std::less<>> entries_;
};

/// What the program reads of a design besides the keys of the details and
/// the start, which both simulators share.
struct DesignReader {
  /// Takes the program's own keys from the design and adds their answers.
  std::function<void(Design&, console::DesignAnswers&)> ownKeys;
  /// Whether an automatic increment must be above 0.
  bool positiveIncrementOnly = false;
};

/// Reads the design file of `options.design`, if any: its answers go to the
/// console, its seed, nominal P's and end of an automatic run to `options`
/// where the command line gave none. A file that cannot be read, a line
/// that is no "key = value", a key given twice, an unknown key or a value
/// the dialogue would refuse ends the program with status 2.
void loadDesign(console::Console& con, SimulatorOptions& options, const DesignReader& reader);

}  // namespace simengine
