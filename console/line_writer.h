#pragma once

#include <string_view>

namespace console {

/// The writing operations shared by the screen and text files: the same
/// renderings, and print zones counted from the writer's own column.
class LineWriter {
 public:
  static constexpr int kLineWidth = 80;
  static constexpr int kZoneWidth = 14;

  virtual ~LineWriter() = default;

  /// Writes the text at the cursor; the cursor stays behind it.
  void printText(std::string_view text);
  /// Writes the text and ends the line.
  void printLine(std::string_view text = {});
  /// Writes the standard rendering; begins a new line first when it would not
  /// fit into the rest of a begun line.
  void printNumber(float value);
  /// Writes the template rendering, with no blank added.
  void printTemplate(std::string_view templ, float value);
  /// Ends the current line.
  void newLine();
  /// Blanks up to the next print zone, or a new line when no zone of 14
  /// columns is left.
  void nextZone();

  /// Column of the cursor, 0 to 79.
  int column() const { return column_; }

 protected:
  /// Delivers characters that stay on the current line.
  virtual void put(std::string_view cp437) = 0;
  /// Delivers the end of a line.
  virtual void putLineEnd() = 0;
  /// Lets a subclass note that the cursor is back at column 0 without a
  /// line end of ours (an echoed answer).
  void resetColumn() { column_ = 0; }

 private:
  void advance(std::size_t count);
  int column_ = 0;
};

}  // namespace console
