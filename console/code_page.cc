/*
 * Converts texts between code page 437 and the terminal's character set, with one table of the
 * upper 128 characters serving both directions. Output goes through appendFromCp437, which leaves
 * UTF-8 to the faster appendUtf8FromCp437 and maps other sets byte by byte; typed text comes back
 * through cp437FromUtf8, which searches the table in reverse. The converters keep no state, so the
 * caller passes in the set that charsetOfEnvironment found. Bytes below 0x80 go out unchanged,
 * control characters included, but of the control characters only the tab comes in.
 */
#include "console/code_page.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace console {
namespace {

// Unicode code points of the bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Writes the UTF-8 form of a code point below 0x10000 at `at`; its length.
std::size_t putCodePoint(char* at, std::uint32_t cp) {
  if (cp < 0x80) {
    at[0] = static_cast<char>(cp);
    return 1;
  }
  // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
  if (cp < 0x800) {
    at[0] = static_cast<char>(0xC0 | (cp >> 6));
    at[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  // U+2554 gives E2 95 94. The caller must have three bytes free at `at`.
  at[0] = static_cast<char>(0xE0 | (cp >> 12));
  at[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  at[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

char cp437ByteFor(std::uint32_t cp) {
  if (cp == '\t') return '\t';
  if (cp < 0x20 || cp == 0x7F) return '?';
  if (cp < 0x80) return static_cast<char>(cp);
  // The index is the byte less 0x80: U+00E9 stands at index 2 and so becomes 0x82.
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

void appendUtf8FromCp437(std::string& out, std::string_view cp437) {
  // Screen texts are nearly all plain ASCII: runs of it are found eight bytes
  // at a time and copied whole; the bytes of the upper half in between are
  // converted a few at a time into a small buffer.
  const char* data = cp437.data();
  const std::size_t size = cp437.size();
  std::size_t start = 0;  // The first byte not yet in `out`.
  std::size_t i = 0;
  // At the top of each round, everything before `start` is in `out` and the bytes from `start` up
  // to `i` are ASCII still to be copied.
  while (i < size) {
    if (i + 8 <= size) {
      std::uint64_t word;
      // Copied rather than read through a cast pointer, because data + i need not be aligned for a
      // 64-bit load.
      std::memcpy(&word, data + i, sizeof word);
      // Keeps the top bit of each byte, so zero means that all eight are ASCII.
      const std::uint64_t high = word & 0x8080808080808080ull;
      if (high == 0) {
        i += 8;
        continue;
      }
      if constexpr (std::endian::native == std::endian::little) {
        // The first byte in memory is the lowest in the word: if the first upper-half byte is at
        // offset 2, the lowest bit set is 23, and 23 / 8 = 2.
        i += static_cast<std::size_t>(std::countr_zero(high)) / 8;
      } else {
        while (static_cast<unsigned char>(data[i]) < 0x80) ++i;
      }
    } else if (static_cast<unsigned char>(data[i]) < 0x80) {
      ++i;
      continue;
    }
    out.append(data + start, i - start);
    // A character takes at most three bytes here, so eight always fit. A longer run is continued
    // by the next round, which then has no ASCII to copy first.
    char converted[24];
    std::size_t length = 0;
    while (i < size && length + 3 <= sizeof converted &&
           static_cast<unsigned char>(data[i]) >= 0x80) {
      length +=
          putCodePoint(converted + length, kUpperHalf[static_cast<unsigned char>(data[i]) - 0x80]);
      ++i;
    }
    out.append(converted, length);
    start = i;
  }
  out.append(data + start, size - start);
}

namespace {

// The set a locale's name ends in ("de_DE.ISO-8859-1", "en_US.utf8", "C"),
// spelt in any of the usual ways.
Charset charsetOfName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return Charset::ascii;
  // "de_DE.ISO-8859-1" is reduced to "iso88591", and a modifier such as "@euro" ends the name of
  // the set.
  std::string set;
  for (const char c : name.substr(dot + 1)) {
    if (c == '@') break;
    if (c == '-' || c == '_') continue;
    set.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  if (set == "utf8") return Charset::utf8;
  if (set == "iso88591" || set == "latin1") return Charset::latin1;
  return Charset::ascii;
}

}  // namespace

Charset charsetOfEnvironment() {
  // Read into a locale object of its own: the program's own locale, and
  // with it every other rule of the C library, stays "C".
  const locale_t local = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (local == static_cast<locale_t>(0)) {
    // newlocale fails for a locale that is not installed, yet its name still tells the set. The
    // variables are tried in the C library's order of precedence, and an empty one counts as
    // unset.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value != nullptr && *value != '\0') return charsetOfName(value);
    }
    return Charset::ascii;
  }
  // The view points to text owned by the locale object, so it must be compared before freelocale.
  const std::string_view codeset = ::nl_langinfo_l(CODESET, local);
  Charset charset = Charset::ascii;
  if (codeset == "UTF-8") {
    charset = Charset::utf8;
  } else if (codeset == "ISO-8859-1") {
    charset = Charset::latin1;
  }
  ::freelocale(local);
  return charset;
}

void appendFromCp437(std::string& out, std::string_view cp437, Charset charset) {
  if (charset == Charset::utf8) {
    appendUtf8FromCp437(out, cp437);
    return;
  }
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
      continue;
    }
    const char16_t cp = kUpperHalf[byte - 0x80];
    // Latin-1 bytes equal their code points, so 0x82 (U+00E9) goes out as the byte E9.
    if (charset == Charset::latin1 && cp <= 0xFF) {
      out.push_back(static_cast<char>(cp));
    } else if (charset == Charset::ascii && byte == 0xAF) {
      // One character becomes two, so a line holding this sign grows wider than its code page 437
      // form.
      out.append(">>");
    } else {
      out.push_back('?');
    }
  }
}

std::string cp437FromUtf8(std::string_view utf8) {
  std::string out;
  // Enough for the whole result, since each byte written uses up at least one byte read.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(cp437ByteFor(lead));
      ++i;
      continue;
    }
    // Stays 0 for a byte that cannot begin a sequence, such as a lone continuation byte, which
    // makes it invalid below.
    int length = 0;
    std::uint32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      cp = lead & 0x07;
    }
    // The length is checked first so that the loop never reads past the end of a truncated
    // sequence.
    bool valid = length > 0 && i + length <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
      } else {
        cp = (cp << 6) | (next & 0x3F);
      }
    }
    // Overlong forms and surrogates are not valid UTF-8.
    if (valid &&
        ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) ||
         (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))) {
      valid = false;
    }
    if (valid) {
      out.push_back(cp437ByteFor(cp));
      i += length;
    } else {
      out.push_back('?');
      ++i;
    }
  }
  return out;
}

}  // namespace console
