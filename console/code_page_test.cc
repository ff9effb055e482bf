/*
 * Checks the conversions against byte strings written out by hand and, for the whole upper half,
 * by a round trip through UTF-8. The round trip uses the same table both ways and would not notice
 * a wrong entry, so the handwritten cases are what tie characters to their bytes. The last test
 * changes the process's environment variables; the others depend only on their own inputs.
 */
#include "console/code_page.h"

#include <gtest/gtest.h>
#include <stdlib.h>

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
    // Text already present shows that the function appends and does not overwrite.
    std::string out = "<";
    appendUtf8FromCp437(out, c.cp437);
    EXPECT_EQ(out, "<" + c.utf8);
  }
}

// Every byte of the upper half, at every place of a plain text's eight-byte
// words, and runs of them longer than the conversion takes at a time, come
// back unchanged from their UTF-8.
TEST(CodePage, EveryByteAtEveryPlaceComesBack) {
  std::string all;
  for (int b = 0x80; b <= 0xFF; ++b) all.push_back(static_cast<char>(b));
  for (int b = 0x80; b <= 0xFF; ++b) {
    // Offsets 0 to 16 put the byte at every place of a word, both in the first word and after
    // whole ASCII words have been skipped.
    for (std::size_t before = 0; before < 17; ++before) {
      const std::string text = std::string(before, 'a') + static_cast<char>(b) + "bcdefghijk";
      std::string out;
      appendUtf8FromCp437(out, text);
      ASSERT_EQ(cp437FromUtf8(out), text) << b << " after " << before;
    }
  }
  for (std::size_t before = 0; before < 9; ++before) {
    // The runs of 128 and 256 upper-half bytes need many fills of the 24-byte buffer, and the tab
    // between them makes the code return to ASCII and start again.
    const std::string text = std::string(before, ' ') + all + "\t" + all + all;
    std::string out;
    appendUtf8FromCp437(out, text);
    EXPECT_EQ(cp437FromUtf8(out), text) << before;
  }
}

TEST(CodePage, FromUtf8) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp437;
  };
  // An invalid sequence gives one "?" for each byte refused, a valid but unmapped character one in
  // all: the three bytes of E2 82 AC become a single "?".
  const Case cases[] = {
      {"ascii", "abc 1.5", "abc 1.5"},
      {"in the code page", "\xC2\xBB \xC3\xA9", "\xAF \x82"},
      {"outside the code page", "\xE2\x82\xAC", "?"},
      {"invalid byte",
       "a\xFF"
       "b",
       "a?b"},
      {"truncated sequence", "a\xC3", "a?"},
      {"overlong form", "\xC0\xAF", "??"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"control characters but the tab", std::string("a\0\x1b\tb", 5), "a??\tb"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437FromUtf8(c.utf8), c.cp437) << c.name;
}

// Terminals that speak another set than UTF-8 get the texts in theirs: the
// reports' sign in Latin-1 is its own byte, in ASCII ">>".
TEST(CodePage, InTheLocalesCharacterSet) {
  struct Case {
    std::string cp437;
    Charset charset;
    std::string bytes;
  };
  // The bytes C9 and CD are box-drawing characters, which neither Latin-1 nor ASCII has.
  const Case cases[] = {
      {"  \xAF\xAF\xAF Est'd", Charset::latin1, "  \xBB\xBB\xBB Est'd"},
      {"  \xAF\xAF\xAF Est'd", Charset::ascii, "  >>>>>> Est'd"},
      {"  \xAF\xAF\xAF Est'd", Charset::utf8, "  \xC2\xBB\xC2\xBB\xC2\xBB Est'd"},
      {"caf\x82 \xC9\xCD", Charset::latin1, "caf\xE9 ??"},
      {"caf\x82 \xC9\xCD", Charset::ascii, "caf? ??"},
  };
  for (const Case& c : cases) {
    std::string out = "<";
    appendFromCp437(out, c.cp437, c.charset);
    EXPECT_EQ(out, "<" + c.bytes) << c.cp437;
  }
}

TEST(CodePage, TheCharacterSetOfTheEnvironment) {
  struct Case {
    const char* lcAll;
    const char* lang;
    Charset charset;
  };
  const Case cases[] = {
      {nullptr, "C.UTF-8", Charset::utf8},
      {nullptr, "C", Charset::ascii},
      {nullptr, nullptr, Charset::ascii},
      {"POSIX", "C.UTF-8", Charset::ascii},
      // Named, whether this machine has the locale or not.
      {nullptr, "de_DE.ISO-8859-1", Charset::latin1},
      {nullptr, "fr_FR.iso88591@euro", Charset::latin1},
      {nullptr, "en_US.utf8", Charset::utf8},
  };
  // Every case sets or clears all three variables, because a value left by the shell or by the
  // case before could outrank the one under test.
  for (const Case& c : cases) {
    ::unsetenv("LC_CTYPE");
    if (c.lcAll != nullptr)
      ::setenv("LC_ALL", c.lcAll, 1);
    else
      ::unsetenv("LC_ALL");
    if (c.lang != nullptr)
      ::setenv("LANG", c.lang, 1);
    else
      ::unsetenv("LANG");
    EXPECT_EQ(charsetOfEnvironment(), c.charset)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace console
