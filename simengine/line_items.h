#pragma once

#include <string>
#include <string_view>

#include "console/line_writer.h"

namespace simengine {

/// A blank-to-the-next-zone item of a line.
struct Zone {};
/// A number in a template, such as "###.##".
struct Templated {
  std::string_view templ;
  float value;
};

inline void writeItem(console::LineWriter& w, std::string_view text) { w.printText(text); }
inline void writeItem(console::LineWriter& w, const char* text) { w.printText(text); }
inline void writeItem(console::LineWriter& w, const std::string& text) { w.printText(text); }
inline void writeItem(console::LineWriter& w, float value) { w.printNumber(value); }
inline void writeItem(console::LineWriter& w, Zone) { w.nextZone(); }
inline void writeItem(console::LineWriter& w, Templated t) { w.printTemplate(t.templ, t.value); }

/// One line of texts, numbers (standard rendering), zones and templates,
/// ended by a line end.
template <class... Items>
void writeLine(console::LineWriter& w, const Items&... items) {
  (writeItem(w, items), ...);
  w.newLine();
}

}  // namespace simengine
