/*
 * Recognizes one logical line of a run's text output at a byte offset and extracts its number
 * texts and free text. A static table describes each kind of line as a sequence of items;
 * logicalLineAt tries the kinds in table order, and matches walks the bytes and a ColumnProbe side
 * by side. The probe replays the items through the LineWriter rules, so a line that was broken for
 * width is joined again only where those rules put a break. The caller steps through the bytes by
 * passing the returned `next` as the following offset.
 */
#include "ruvdat/ruv_lines.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "console/line_writer.h"
#include "console/number_format.h"
#include "ruvb/ruv_dat_lines.h"
#include "ruvm/ruv_dat_lines.h"
#include "simengine/ruv_dat_lines.h"

namespace ruvdat {
namespace {

namespace engine = simengine::ruv_dat;
namespace ruvm = ::ruvm::ruv_dat;
namespace ruvb = ::ruvb::ruv_dat;

/// An item of a line as the writers write it.
struct Item {
  // text must be found literally, number is parsed by numberAt, zone is the blanks or the line
  // break up to the next print zone, and rest takes whatever is left.
  enum class Type { text, number, zone, rest };
  Type type;
  // Filled only for Type::text; the other types leave it empty.
  std::string_view text;
};

Item text(std::string_view t) { return {Item::Type::text, t}; }
constexpr Item kNumber{Item::Type::number, {}};
constexpr Item kZone{Item::Type::zone, {}};
constexpr Item kRest{Item::Type::rest, {}};

/// The literal text of a number template before its field.
std::string_view literalOf(std::string_view templ) { return templ.substr(0, templ.find('#')); }

/// A kind of line: its items in the order the writers write them.
struct LineKind {
  LineId id;
  // Empty for kinds built from the engine's texts, which do not tell the programs apart; the value
  // is copied into the LogicalLine found.
  std::optional<Program> program;
  // The first item must be a text, since logicalLineAt picks candidates by it. A rest item must
  // come last, as it uses up the line and is not passed to the probe.
  std::vector<Item> items;
};

// Built once, on the first call. The order counts where kinds share a first text: the
// standardizedA and standardizedB entries with a number stand before those with a rest, which
// would otherwise accept the numeric lines too.
const std::vector<LineKind>& kinds() {
  using P = Program;
  using L = LineId;
  static const std::vector<LineKind> table = {
      {L::specifying, P::ruvm, {text(ruvm::kSpecifyingText), kRest}},
      {L::specifying, P::ruvb, {text(ruvb::kSpecifyingText), kRest}},
      {L::start, P::ruvm, {text(ruvm::kStartText), kRest}},
      {L::start, P::ruvb, {text(ruvb::kStartText), kRest}},
      {L::autoLine, P::ruvm, {text(ruvm::kAutoFileLine)}},
      {L::autoLine, P::ruvb, {text(ruvb::kAutoLine)}},
      {L::codeIs,
       {},
       {text(engine::kCodeIsText), kNumber, kZone, text(engine::kIncrementText), kNumber}},
      {L::programDone, {}, {text(engine::kProgramDoneLine)}},
      {L::distribution, P::ruvm, {text(ruvm::kDistributionText)}},
      {L::interval,
       P::ruvm,
       {text(ruvm::kIntervalText), kNumber, text(ruvm::kLowHighText), kNumber, kNumber, kZone,
        text(ruvm::kProportionText), kNumber}},
      {L::meanSd, P::ruvm, {text(ruvm::kMeanSdText), kNumber, text(ruvm::kRangeGap), kNumber}},
      {L::minMax, P::ruvm, {text(ruvm::kMinMaxText), kNumber, text(ruvm::kRangeGap), kNumber}},
      {L::maxSample, {}, {text(engine::kMaxSampleText), kNumber}},
      {L::interimTests, {}, {text(engine::kInterimTestsText), kNumber}},
      {L::criticalPs, {}, {text(engine::kCriticalPsText), kNumber, kZone, kNumber}},
      {L::scheduleHeading, {}, {text(engine::kScheduleHeading)}},
      {L::scheduleTests, {}, {text(engine::kScheduleLineStart), kRest}},
      {L::looksHeading, {}, {text(engine::kLooksHeading)}},
      {L::futilityHeading, {}, {text(engine::kFutilityHeading)}},
      {L::experiments, P::ruvm, {text(ruvm::kExperimentsText), kNumber}},
      {L::experiments, P::ruvb, {text(ruvb::kExperimentsText), kNumber}},
      {L::type, P::ruvm, {text(ruvm::kTypeText), kRest}},
      {L::shift, P::ruvm, {text(ruvm::kShiftText), kNumber}},
      {L::noTransformation, P::ruvm, {text(ruvm::kNoTransformation)}},
      {L::logTransformation, P::ruvm, {text(ruvm::kLogTransformation)}},
      {L::seed, {}, {text(engine::kSeedText), kRest}},
      {L::date, {}, {text(engine::kDateText), kRest}},
      {L::binomial, P::ruvb, {text(ruvb::kBinomialLine)}},
      {L::populationA, P::ruvb, {text(ruvb::kPopulationAText), kNumber, kNumber}},
      {L::populationB, P::ruvb, {text(ruvb::kPopulationBText), kNumber, kNumber}},
      {L::difference, P::ruvb, {text(ruvb::kDifferenceText), kNumber}},
      {L::standardizedA, P::ruvb, {text(ruvb::kStandardizedAText), kNumber}},
      {L::standardizedA, P::ruvb, {text(ruvb::kStandardizedAText), kRest}},
      {L::standardizedB, P::ruvb, {text(ruvb::kStandardizedBText), kNumber}},
      {L::standardizedB, P::ruvb, {text(ruvb::kStandardizedBText), kRest}},
      {L::rowA,
       P::ruvb,
       {text(ruvb::kRowAText), text(ruvb::kCellOpen), kNumber, text(ruvb::kCellClose),
        text(ruvb::kCellOpen), kNumber, text(ruvb::kRowEnd)}},
      {L::rowB,
       P::ruvb,
       {text(ruvb::kRowBText), text(ruvb::kCellOpen), kNumber, text(ruvb::kCellClose),
        text(ruvb::kCellOpen), kNumber, text(ruvb::kRowEnd)}},
      {L::endOfSet, {}, {text(engine::kEndOfSetText), kRest}},
      {L::minutesUsed, {}, {text(literalOf(engine::kMinutesUsedTemplate)), kRest}},
      {L::stepNoTest, {}, {text(engine::kStepText), kNumber, text(engine::kStepNoTestText)}},
      {L::step,
       {},
       {text(engine::kStepText), kNumber, text(engine::kStepPText), kNumber,
        text(engine::kStepTText), kNumber, text(engine::kStepPowerText), kNumber,
        text(engine::kStepCumulativeText), kNumber}},
      {L::stepNoT,
       {},
       {text(engine::kStepText), kNumber, text(engine::kStepPText), kNumber,
        text(engine::kStepNoTText), text(engine::kStepPowerText), kNumber,
        text(engine::kStepCumulativeText), kNumber}},
      {L::futilityStep,
       {},
       {text(engine::kFutilityStepText), kNumber, text(engine::kFutilityTText), kNumber}},
      {L::overallPower, {}, {text(engine::kOverallPowerText), kNumber}},
      {L::nonBindingPower, {}, {text(engine::kNonBindingPowerText), kNumber}},
      {L::standardError, {}, {text(engine::kStandardErrorText), kNumber}},
      {L::reportPs, {}, {text(engine::kReportPsText), kNumber, kZone, kNumber}},
      {L::controlType, P::ruvm, {text(ruvm::kControlTypeText), kRest}},
      {L::enteredShift, P::ruvm, {text(ruvm::kEnteredShiftText), kNumber}},
      {L::averageA, {}, {text(engine::kAverageAText), kNumber}},
      {L::averageB, {}, {text(engine::kAverageBText), kNumber}},
      {L::observedShift, {}, {text(engine::kObservedShiftText), kNumber}},
      {L::extremesA,
       {},
       {text(engine::kExtremesAText), kNumber, text(engine::kExtremesGap), kNumber}},
      {L::extremesB,
       {},
       {text(engine::kExtremesBText), kNumber, text(engine::kExtremesGap), kNumber}},
      {L::deviationA, {}, {text(engine::kDeviationAText), kNumber}},
      {L::deviationB, {}, {text(engine::kDeviationBText), kNumber}},
      {L::normalEnd, {}, {text(engine::kNormalEnd)}},
  };
  return table;
}

/// The writers' own column rule, run on the items read: a LineWriter that
/// writes nothing and counts the line ends its rule begins.
class ColumnProbe final : public console::LineWriter {
 public:
  // matches compares this count before and after a print call to learn whether that call broke the
  // line.
  int lineEnds = 0;

 private:
  void put(std::string_view) override {}
  void putLineEnd() override { ++lineEnds; }
};

// True for an empty text as well; a tab does not count as a blank.
bool blanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

/// The physical line at `offset` without its line end; `next` after it.
std::string_view physicalLine(std::string_view bytes, std::size_t offset, std::size_t& next) {
  // For "ab\r\ncd" at offset 0 the line is "ab" and `next` is 4. A last line without '\n' runs to
  // the end of the bytes and sets `next` to their size. The offset must not exceed that size, or
  // substr throws.
  std::size_t end = bytes.find('\n', offset);
  next = end == std::string_view::npos ? bytes.size() : end + 1;
  if (end == std::string_view::npos) end = bytes.size();
  std::string_view line = bytes.substr(offset, end - offset);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

/// A number in the standard rendering at `pos`: the sign position, the
/// digits, a blank (which the end of the line may stand for). Its text
/// without blanks, and `pos` behind it.
std::optional<std::string> numberAt(std::string_view line, std::size_t& pos) {
  // The sign position is mandatory: a digit standing directly at `pos` is refused. On any failure
  // `pos` stays as it was.
  if (pos >= line.size() || (line[pos] != ' ' && line[pos] != '-')) return std::nullopt;
  const std::size_t start = pos + 1;
  std::size_t end = line.find(' ', start);
  if (end == std::string_view::npos) end = line.size();
  const std::string_view digits = line.substr(start, end - start);
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  // Digits with at most one point, then an exponent "E+nn" or "E-nn".
  std::size_t i = 0;
  // Set by the first digit, so that a lone "." is not taken for a number.
  bool any = false;
  bool point = false;
  for (; i < digits.size(); ++i) {
    const char c = digits[i];
    if (c >= '0' && c <= '9') {
      any = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  if (i < digits.size()) {
    // At least one digit must follow the exponent's sign. In "1.5E-03" the scan stops at i = 3,
    // and the characters from index 5 on must be digits.
    if (digits[i] != 'E' || i + 2 >= digits.size() ||
        (digits[i + 1] != '+' && digits[i + 1] != '-')) {
      return std::nullopt;
    }
    for (std::size_t j = i + 2; j < digits.size(); ++j) {
      if (digits[j] < '0' || digits[j] > '9') return std::nullopt;
    }
  }
  // Steps over the closing blank, so the next number's sign position is at `pos`: in " 12 -3 " the
  // first call ends with `pos` at 4, on the '-'. A blank sign is dropped from the returned text, a
  // minus is kept.
  pos = end == line.size() ? end : end + 1;
  std::string number(line[start - 1] == '-' ? "-" : "");
  return number.append(digits);
}

/// Whether the line kind stands at `offset`, in one physical line or in
/// several that the writers' rule broke it into.
bool matches(const LineKind& kind, std::string_view bytes, std::size_t offset, LogicalLine& out,
             std::size_t& next) {
  // Starts afresh for each attempt and is given the same items as the line, which keeps its column
  // in step with the writer's. On failure `out` and `next` may already be changed, so the caller
  // passes ones it can discard.
  ColumnProbe probe;
  std::string_view line = physicalLine(bytes, offset, next);
  std::size_t pos = 0;
  // The writers' rule begins a new line here: what follows stands at the
  // start of the next physical line.
  auto continueOnNextLine = [&]() {
    // A break is possible only once the current line is used up and more bytes follow.
    // physicalLine takes its offset by value, so passing `next` twice is sound.
    if (pos != line.size() || next >= bytes.size()) return false;
    line = physicalLine(bytes, next, next);
    pos = 0;
    return true;
  };
  for (const Item& item : kind.items) {
    switch (item.type) {
      case Item::Type::text: {
        const std::string_view here = line.substr(pos);
        if (here.substr(0, item.text.size()) == item.text) {
          // Compares addresses to find the last item, which is why the loop must bind by
          // reference. Only there may the line stop early, and only if the part of the text it
          // lacks is blank.
          pos += item.text.size();
        } else if (&item == &kind.items.back() && item.text.substr(0, here.size()) == here &&
                   blanks(item.text.substr(here.size()))) {
          pos = line.size();  // Trailing blanks cut off by an editor.
        } else {
          return false;
        }
        // The probe gets the full text even when its trailing blanks were cut from the line, since
        // the writer's column had counted them.
        probe.printText(item.text);
        break;
      }
      case Item::Type::number: {
        // The line ended where a number is due. That is accepted only if the probe also begins a
        // new line when it prints this value; otherwise the number belongs to some other line.
        const bool wrapped = pos == line.size();
        if (wrapped && !continueOnNextLine()) return false;
        auto number = numberAt(line, pos);
        if (!number) return false;
        // The probe needs the value to apply its rule. One too large for a float becomes infinite
        // and is refused. The text stored below is the one read, not a new rendering.
        const float value = std::strtof(number->c_str(), nullptr);
        if (!std::isfinite(value)) return false;
        const int before = probe.lineEnds;
        probe.printNumber(value);
        if (wrapped && probe.lineEnds == before) return false;
        out.numbers.push_back(std::move(*number));
        break;
      }
      case Item::Type::zone: {
        const int before = probe.lineEnds;
        const int column = probe.column();
        probe.nextZone();
        // The zone move began a new line, so only blanks may remain on the current one. Setting
        // `pos` to its end meets the condition of continueOnNextLine.
        if (probe.lineEnds != before) {
          if (!blanks(line.substr(pos))) return false;
          pos = line.size();
          if (!continueOnNextLine()) return false;
        } else {
          // Without a break, exactly as many blanks must stand here as the probe's column
          // advanced: a move from column 10 to 14 needs four.
          const std::size_t width = static_cast<std::size_t>(probe.column() - column);
          if (line.size() < pos + width || !blanks(line.substr(pos, width))) return false;
          pos += width;
        }
        break;
      }
      case Item::Type::rest:
        out.rest = std::string(line.substr(pos));
        pos = line.size();
        break;
    }
  }
  // Trailing blanks after the last item are tolerated; any other leftover makes the kind fail.
  return blanks(line.substr(pos));
}

}  // namespace

// Returns nothing if no kind's first text begins the line, and a LogicalLine with its last field
// true if one does but no kind matches in full. In both cases `next` moves on by a single physical
// line.
std::optional<LogicalLine> logicalLineAt(std::string_view bytes, std::size_t offset,
                                         std::size_t& next) {
  const std::string_view line = physicalLine(bytes, offset, next);
  const std::size_t after = next;
  std::optional<LogicalLine> broken;
  for (const LineKind& kind : kinds()) {
    const std::string_view first = kind.items.front().text;
    if (line.substr(0, first.size()) != first) continue;
    // Made anew for each kind, because a failed match can leave numbers behind in it; `end`
    // likewise protects `next`.
    LogicalLine out{kind.id, kind.program, {}, {}, false};
    std::size_t end = after;
    if (matches(kind, bytes, offset, out, end)) {
      next = end;
      if (kind.id == LineId::distribution && next < bytes.size()) {
        // The shape note stands alone on the next line; its blanks around
        // it are no part of it.
        const std::string_view note = physicalLine(bytes, next, next);
        // For "  normal " `from` is 2 and the last non-blank is at 7, giving the six characters
        // "normal". A blank line is still consumed but leaves `rest` unset here.
        const auto from = note.find_first_not_of(' ');
        if (from != std::string_view::npos) {
          out.rest = std::string(note.substr(from, note.find_last_not_of(' ') - from + 1));
        }
      }
      return out;
    }
    // Keeps the first kind that failed and goes on, since a later kind with the same first text
    // may still match.
    if (!broken) broken = LogicalLine{kind.id, kind.program, {}, {}, true};
  }
  next = after;
  return broken;
}

}  // namespace ruvdat
