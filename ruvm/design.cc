/*
 * Turns RUVM's own keys of a design file into the answers its dialogue would otherwise get from
 * the keyboard. ownKeys takes each key out of the Design, checks its value and adds the answer
 * under the name of the question; ownScale does the same for a distribution of the user's own. A
 * key that is absent adds nothing, which leaves its question to the keyboard. The steps after a
 * refuse call count on a value that passed, so refuse must not come back.
 */
#include "ruvm/design.h"

#include <string>
#include <vector>

#include "console/answer_parser.h"
#include "console/code_page.h"
#include "console/command_line.h"
#include "ruvm/proportions.h"
#include "ruvm/scale.h"

namespace ruvm {
namespace {

using simengine::Design;
using simengine::DesignEntry;

/// The words of a "proportions" line, blank- or comma-separated.
std::vector<std::string> proportionWords(std::string_view text) {
  // Separators in a row give no empty word: "0.25, 0.5 0.25" yields three words, although a comma
  // and a blank follow the first.
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != ',') {
      word.push_back(c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string holds an unspecified value, so it is emptied before the next word is
      // gathered.
      word.clear();
    }
  }
  // The last word has no separator behind it to push it.
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The three keys of the scale are taken first, because the check of the width needs the other two.
void ownScale(Design& design, console::DesignAnswers& answers) {
  const auto intervals = design.take("intervals");
  const auto lowest = design.take("lowest");
  const auto width = design.take("width");
  int count = 0;
  float lower = 0;
  if (intervals) {
    count = static_cast<int>(design.number("intervals", *intervals, isIntervalCount,
                                           "takes a whole number from 3 to 50"));
    // The answer is the text as written, not the parsed number, so that the dialogue reads what a
    // user would have typed.
    answers.add("intervals", intervals->value);
  }
  if (lowest) {
    lower = design.number("lowest", *lowest, isLowerLimit, "takes a limit of at least 0.5");
    answers.add("lowest", lowest->value);
  }
  if (width) {
    // The whole scale can be checked only when its count and lower limit are in the design too;
    // otherwise the width just has to be above 0.
    design.number(
        "width", *width,
        [&](float w) { return intervals && lowest ? isWidth(lower, w, count) : w > 0; },
        "takes a width above 0 that keeps the scale within 1E+18");
    answers.add("width", width->value);
  }
  // The questions that confirm the scale are answered only if the design gives all of it. The loop
  // adds one pause for 15 or 16 intervals, three for 50 (at 15, 30 and 45) and none for 3.
  if (intervals && lowest && width) {
    answers.add("scale-in-order", "Y");
    answers.add("scale-accepted", "1");
    // The listing of the scale pauses after every 15 intervals.
    for (int i = 15; i <= count; i += 15) answers.add("pause", "");
  }
  if (const auto entry = design.take("description")) {
    for (const char c : entry->value) {
      // Without the cast, the bytes of a UTF-8 letter would be negative where char is signed, and
      // would be refused as control characters. A tab passes here and becomes a blank below.
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
        design.refuse(entry->line, "description", "holds a control character");
    }
    std::string note = console::cp437FromUtf8(entry->value);
    for (char& c : note)
      if (c == '\t') c = ' ';
    answers.add("description", std::move(note));
  }
  if (const auto entry = design.take("proportions")) {
    if (!intervals)
      design.refuse(entry->line, "proportions", "goes with intervals, which gives their number");
    const std::vector<std::string> words = proportionWords(entry->value);
    if (static_cast<int>(words.size()) != count) {
      design.refuse(entry->line, "proportions",
                    "takes " + std::to_string(count) + " proportions, one per interval, not " +
                        std::to_string(words.size()));
    }
    // Summed as the dialogue sums them, in single precision and in order.
    float sum = 0;
    // All words are checked before one is added: ".2 .2 .2" passes word by word, then fails on its
    // sum of 0.6.
    for (const std::string& word : words) {
      const console::NumberAnswer p = console::parseNumberAnswer(word);
      if (p.status != console::NumberAnswer::Status::accepted || p.value < 0) {
        design.refuse(entry->line, "proportions",
                      "takes proportions of 0 or more, not " + console::quoted(word));
      }
      sum = sum + p.value;
    }
    if (!isAcceptedSum(sum))
      design.refuse(entry->line, "proportions", "must add up to 1 within 0.01");
    // One answer per interval under the same name, so their order must stay that of the intervals.
    for (const std::string& word : words) answers.add("proportions", word);
    answers.add("distribution-in-order", "Y");
  }
}

void ownKeys(Design& design, console::DesignAnswers& answers) {
  const auto distribution = design.take("distribution");
  // Also false when the design has no distribution key, so that the keys of the scale are then
  // refused as well.
  const bool own = distribution && distribution->value == "own";
  if (distribution) {
    const std::string& v = distribution->value;
    if (own) {
      answers.add("distribution", "1");
      answers.add("explanation", "1");
    } else if (v.size() == 9 && v.starts_with("example ") && v[8] >= '2' && v[8] <= '6') {
      // The digit alone is the answer: "example 3" gives "3".
      answers.add("distribution", v.substr(8));
    } else {
      design.refuse(distribution->line, "distribution",
                    "takes own or example 2 to example 6, not " + console::quoted(v));
    }
    // Past the distribution: no tabulation, on to the transformation.
    answers.add("tabulation", "1");
    answers.add("information", "1");
  }
  if (own) {
    ownScale(design, answers);
  } else {
    for (const std::string_view key :
         {"intervals", "lowest", "width", "description", "proportions"}) {
      if (const auto entry = design.take(key))
        design.refuse(entry->line, key, "goes with distribution = own");
    }
  }
  if (const auto entry = design.take("transformation")) {
    if (entry->value == "none")
      answers.add("transformation", "1");
    else if (entry->value == "log")
      answers.add("transformation", "2");
    else
      design.refuse(entry->line, "transformation",
                    "takes none or log, not " + console::quoted(entry->value));
  }
  // Kept beyond its own check because the shift is accepted only beside type = B in the same
  // design.
  const auto type = design.take("type");
  if (type) {
    if (type->value != "A" && type->value != "B")
      design.refuse(type->line, "type", "takes A or B, not " + console::quoted(type->value));
    answers.add("type", type->value);
  }
  if (const auto entry = design.take("shift")) {
    if (!type || type->value != "B") design.refuse(entry->line, "shift", "goes with type = B");
    design.number(
        "shift", *entry, [](float s) { return s > 0; }, "takes a shift above 0");
    answers.add("shift", entry->value);
  }
}

}  // namespace

simengine::DesignReader designReader() {
  simengine::DesignReader reader;
  reader.ownKeys = ownKeys;
  return reader;
}

}  // namespace ruvm
