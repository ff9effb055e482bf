#pragma once

#include <string>
#include <string_view>

#include "console/line_writer.h"

namespace console {

/// Lines written into a text, in code page 437, for the screen later.
class TextLines : public LineWriter {
 public:
  std::string text;

 protected:
  void put(std::string_view cp437) override { text.append(cp437); }
  void putLineEnd() override { text.push_back('\n'); }
};

}  // namespace console
