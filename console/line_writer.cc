/*
 * Subclasses deliver the characters through put and putLineEnd, while column_ is kept here, so
 * wrapping and zones are decided before anything is written.
 */
#include "console/line_writer.h"

#include <string>

#include "console/number_format.h"

namespace console {

void LineWriter::advance(std::size_t count) {
  // Filling the line wraps the column without a putLineEnd: 77 + 3 gives 0.
  column_ = static_cast<int>((column_ + count) % kLineWidth);
}

void LineWriter::printText(std::string_view text) {
  put(text);
  advance(text.size());
}

void LineWriter::printLine(std::string_view text) {
  printText(text);
  newLine();
}

void LineWriter::printNumber(float value) {
  const std::string text = formatNumber(value);
  if (column_ != 0 && column_ + text.size() > kLineWidth) newLine();
  printText(text);
}

void LineWriter::printTemplate(std::string_view templ, float value) {
  printText(formatTemplate(templ, value));
}

void LineWriter::newLine() {
  putLineEnd();
  column_ = 0;
}

void LineWriter::nextZone() {
  const int start = (column_ / kZoneWidth + 1) * kZoneWidth;
  // From column 56 the next start is 70, which leaves only 10 columns.
  if (kLineWidth - start < kZoneWidth) {
    newLine();
    return;
  }
  printText(std::string(static_cast<std::size_t>(start - column_), ' '));
}

}  // namespace console
