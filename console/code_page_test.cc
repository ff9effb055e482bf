#include "console/code_page.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(CodePage, ToUtf8) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"  \xAF\xAF\xAF Est'd", "  \xC2\xBB\xC2\xBB\xC2\xBB Est'd"},
      {"\x82t\x82", "\xC3\xA9t\xC3\xA9"},
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out = "<";
    appendUtf8FromCp437(out, c.cp437);
    EXPECT_EQ(out, "<" + c.utf8);
  }
}

TEST(CodePage, FromUtf8) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp437;
  };
  const Case cases[] = {
      {"ascii", "abc 1.5", "abc 1.5"},
      {"in the code page", "\xC2\xBB \xC3\xA9", "\xAF \x82"},
      {"outside the code page", "\xE2\x82\xAC", "?"},
      {"invalid byte", "a\xFF" "b", "a?b"},
      {"truncated sequence", "a\xC3", "a?"},
      {"overlong form", "\xC0\xAF", "??"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"control characters but the tab", std::string("a\0\x1b\tb", 5), "a??\tb"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437FromUtf8(c.utf8), c.cp437) << c.name;
}

}  // namespace
}  // namespace console
