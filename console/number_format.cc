#include "console/number_format.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/answer_parser.h"

namespace console {

namespace {

// The exact decimal digits of a non-negative single-precision magnitude:
// value = 0.d[0]d[1]...d[n-1] x 10^point, no leading or trailing zeros in
// d (n is 0 for zero). A float is m x 2^e with m < 2^24 and -149 <= e <= 104;
// for e < 0 its digits are those of the whole number m x 5^-e with the point
// -e places from the right, so at most 112 digits are ever needed.
struct Digits {
  char d[120];
  int n = 0;
  int point = 0;
};

// A whole number in base 10^9, least significant limb first; large enough
// for m x 5^149 (112 digits) and m x 2^104 (39 digits).
class BigWhole {
 public:
  explicit BigWhole(std::uint32_t value) {
    limbs_[0] = value % kBase;
    limbs_[1] = value / kBase;
    count_ = limbs_[1] != 0 ? 2 : 1;
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < count_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_[count_++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }

  // Writes the decimal digits, most significant first; returns their count.
  int writeDigits(char* out) const {
    char* p = out;
    std::uint32_t top = limbs_[count_ - 1];
    char head[10];
    int headLength = 0;
    do {
      head[headLength++] = static_cast<char>('0' + top % 10);
      top /= 10;
    } while (top != 0);
    while (headLength > 0) *p++ = head[--headLength];
    for (int i = count_ - 2; i >= 0; --i) {
      std::uint32_t limb = limbs_[i];
      for (int j = 8; j >= 0; --j) {
        p[j] = static_cast<char>('0' + limb % 10);
        limb /= 10;
      }
      p += 9;
    }
    return static_cast<int>(p - out);
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;
  std::uint32_t limbs_[16] = {};
  int count_ = 1;
};

constexpr std::uint64_t kPowersOfFive[] = {
    1ull,
    5ull,
    25ull,
    125ull,
    625ull,
    3125ull,
    15625ull,
    78125ull,
    390625ull,
    1953125ull,
    9765625ull,
    48828125ull,
    244140625ull,
    1220703125ull,
    6103515625ull,
    30517578125ull,
    152587890625ull,
    762939453125ull,
    3814697265625ull,
    19073486328125ull,
    95367431640625ull,
    476837158203125ull,
    2384185791015625ull,
    11920928955078125ull,
    59604644775390625ull,
    298023223876953125ull,
    1490116119384765625ull,
    7450580596923828125ull,
};
constexpr int kMaxFivePower = 27;

int writeWhole(std::uint64_t value, char* out) {
  char reversed[20];
  int length = 0;
  do {
    reversed[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < length; ++i) out[i] = reversed[length - 1 - i];
  return length;
}

__extension__ typedef unsigned __int128 Wide;

// 5^k as 128-bit whole numbers; with m < 2^24, m x 5^k fits for k <= 44.
constexpr int kMaxWideFivePower = 44;
constexpr auto kWidePowersOfFive = [] {
  std::array<Wide, kMaxWideFivePower + 1> powers{};
  Wide value = 1;
  for (auto& power : powers) {
    power = value;
    value *= 5;
  }
  return powers;
}();

// The digits of a 128-bit whole number: one division splits it into two
// halves of at most 19 digits each.
int writeWide(Wide value, char* out) {
  constexpr std::uint64_t kTen19 = 10000000000000000000ull;
  const auto high = static_cast<std::uint64_t>(value / kTen19);
  const auto low = static_cast<std::uint64_t>(value % kTen19);
  if (high == 0) return writeWhole(low, out);
  int length = writeWhole(high, out);
  char lowDigits[20];
  const int lowLength = writeWhole(low, lowDigits);
  for (int i = lowLength; i < 19; ++i) out[length++] = '0';
  std::memcpy(out + length, lowDigits, static_cast<std::size_t>(lowLength));
  return length + lowLength;
}

Digits exactDigits(float magnitude) {
  Digits g;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude) & 0x7fffffffu;
  const std::uint32_t biased = bits >> 23;
  std::uint32_t m = bits & 0x7fffffu;
  int e = -149;
  if (biased != 0) {
    m |= 0x800000u;
    e = static_cast<int>(biased) - 150;
  }
  if (m == 0) return g;
  const int zeroBits = std::countr_zero(m);
  m >>= zeroBits;
  e += zeroBits;

  int fractionDigits = 0;
  if (e >= 0) {
    if (e <= 39) {
      // m < 2^24, so m x 2^e < 2^63: whole numbers up to about 9e18.
      g.n = writeWhole(std::uint64_t{m} << e, g.d);
    } else {
      BigWhole whole(m);
      for (int left = e; left > 0; left -= 29)
        whole.multiply(std::uint32_t{1} << (left < 29 ? left : 29));
      g.n = whole.writeDigits(g.d);
    }
  } else {
    fractionDigits = -e;
    if (fractionDigits <= kMaxFivePower && m <= UINT64_MAX / kPowersOfFive[fractionDigits]) {
      // Short expansions, such as 37.25 or 0.125, and most values from about
      // 1e-3 upwards with a few significant bits.
      g.n = writeWhole(m * kPowersOfFive[fractionDigits], g.d);
    } else if (fractionDigits <= kMaxWideFivePower) {
      // Most other values from about 1e-7 upwards: the progress figures and
      // the time left of a running set.
      g.n = writeWide(Wide{m} * kWidePowersOfFive[fractionDigits], g.d);
    } else {
      BigWhole whole(m);
      for (int left = fractionDigits; left > 0; left -= 13)
        whole.multiply(static_cast<std::uint32_t>(kPowersOfFive[left < 13 ? left : 13]));
      g.n = whole.writeDigits(g.d);
    }
  }
  g.point = g.n - fractionDigits;
  while (g.n > 0 && g.d[g.n - 1] == '0') --g.n;
  return g;
}

// Keeps the first `keep` digits; the next digit decides, 5 or more rounding
// the magnitude up (with carry, which may add a digit in front). Trailing
// zeros of the result are dropped.
void roundDigits(Digits& g, int keep) {
  if (keep >= g.n) return;
  if (keep < 0) {
    g.n = 0;
    return;
  }
  const bool up = g.d[keep] >= '5';
  g.n = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && g.d[i] == '9') --i;
    if (i < 0) {
      g.d[0] = '1';
      g.n = 1;
      ++g.point;
    } else {
      ++g.d[i];
      g.n = i + 1;
    }
  }
  while (g.n > 0 && g.d[g.n - 1] == '0') --g.n;
}

// The exponent form of rounded digits: "1.234568E+07", "1.2E-07", "1E+12".
int writeExponentForm(const Digits& g, char* out) {
  char* p = out;
  *p++ = g.d[0];
  if (g.n > 1) {
    *p++ = '.';
    std::memcpy(p, g.d + 1, static_cast<std::size_t>(g.n - 1));
    p += g.n - 1;
  }
  const int exponent = g.point - 1;
  *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100) {
    *p++ = static_cast<char>('0' + magnitude / 100);
    magnitude %= 100;
  }
  *p++ = static_cast<char>('0' + magnitude / 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<int>(p - out);
}

// Infinities are shown as the largest single-precision magnitude: a value
// that has run out of range reads as the end of the range, never as text.
float finiteMagnitude(float value) {
  const float magnitude = std::fabs(value);
  return std::isinf(magnitude) ? FLT_MAX : magnitude;
}

// The digits of magnitude x 10^q rounded to a whole number (halves up, on
// the exact value) with the point q places from the right, found with
// 64-bit arithmetic where that is exact: the common case of the templates.
// False where the slower exact route is needed.
bool roundedToDecimals(float magnitude, int q, Digits& g) {
  if (q > 6) return false;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude) & 0x7fffffffu;
  const std::uint32_t biased = bits >> 23;
  std::uint64_t m = bits & 0x7fffffu;
  int e = -149;
  if (biased != 0) {
    m |= 0x800000u;
    e = static_cast<int>(biased) - 150;
  }
  std::uint64_t scale = 1;
  for (int i = 0; i < q; ++i) scale *= 10;
  const std::uint64_t n = m * scale;  // below 2^44
  std::uint64_t rounded = 0;
  if (e >= 0) {
    if (e > 19) return false;
    rounded = n << e;
  } else if (-e < 64) {
    const int k = -e;
    rounded = n >> k;
    const std::uint64_t rest = n & ((std::uint64_t{1} << k) - 1);
    if (rest >= (std::uint64_t{1} << (k - 1))) ++rounded;
  }
  // else: n < 2^44 is below half of 2^-e, so the value rounds to 0.
  g.n = rounded == 0 ? 0 : writeWhole(rounded, g.d);
  g.point = g.n - q;
  while (g.n > 0 && g.d[g.n - 1] == '0') --g.n;
  return true;
}

Digits sevenDigits(float magnitude) {
  Digits g = exactDigits(magnitude);
  roundDigits(g, 7);
  return g;
}

}  // namespace

std::string formatNumber(float value) {
  // Not a number has no digits to show; a question mark in the digits'
  // place keeps the screen free of words a user cannot act upon.
  if (std::isnan(value)) return " ? ";
  char out[48];
  char* p = out;
  *p++ = value < 0 ? '-' : ' ';  // -0 is not below 0: shown as 0.
  const Digits g = sevenDigits(finiteMagnitude(value));
  if (g.n == 0) {
    *p++ = '0';
  } else if (g.point <= 7 && g.n - g.point <= 7) {
    if (g.point > 0) {
      const int whole = g.n < g.point ? g.n : g.point;
      std::memcpy(p, g.d, static_cast<std::size_t>(whole));
      p += whole;
      for (int i = whole; i < g.point; ++i) *p++ = '0';
      if (g.n > g.point) {
        *p++ = '.';
        std::memcpy(p, g.d + g.point, static_cast<std::size_t>(g.n - g.point));
        p += g.n - g.point;
      }
    } else {
      *p++ = '.';
      for (int i = g.point; i < 0; ++i) *p++ = '0';
      std::memcpy(p, g.d, static_cast<std::size_t>(g.n));
      p += g.n;
    }
  } else {
    p += writeExponentForm(g, p);
  }
  *p++ = ' ';
  return std::string(out, static_cast<std::size_t>(p - out));
}

std::string formatTemplate(std::string_view templ, float value) {
  // The field: a run of #, optionally "." and a further run of #; a "." that
  // no # follows belongs to the literal text. A field may also begin with
  // ".#" (no position before the point).
  std::size_t start = 0;
  while (start < templ.size() &&
         !(templ[start] == '#' ||
           (templ[start] == '.' && start + 1 < templ.size() && templ[start + 1] == '#')))
    ++start;
  if (start == templ.size()) return std::string(templ) + formatNumber(value);

  std::size_t end = start;
  while (end < templ.size() && templ[end] == '#') ++end;
  const int p = static_cast<int>(end - start);
  int q = 0;
  bool hasPoint = false;
  if (end + 1 < templ.size() && templ[end] == '.' && templ[end + 1] == '#') {
    hasPoint = true;
    ++end;
    while (end < templ.size() && templ[end] == '#') {
      ++end;
      ++q;
    }
  }

  std::string out(templ.substr(0, start));
  const std::string_view after = templ.substr(end);

  if (std::isnan(value)) {
    out.append(static_cast<std::size_t>(p + (hasPoint ? 1 + q : 0)), '?');
    out.append(after);
    return out;
  }

  const bool negative = value < 0;
  const float magnitude = finiteMagnitude(value);
  Digits g;
  if (!roundedToDecimals(magnitude, q, g)) {
    g = exactDigits(magnitude);
    roundDigits(g, g.point + q);
  }

  const int wholeDigits = g.n > 0 && g.point > 0 ? g.point : 0;
  int needed = wholeDigits + (negative ? 1 : 0);
  const bool leadingZero = needed < p && wholeDigits == 0;
  if (leadingZero) ++needed;

  const auto appendWholeAndDecimals = [&] {
    for (int i = 0; i < wholeDigits; ++i) out.push_back(i < g.n ? g.d[i] : '0');
    if (leadingZero) out.push_back('0');
    if (hasPoint) {
      out.push_back('.');
      for (int j = 0; j < q; ++j) {
        const int index = g.point + j;
        out.push_back(index >= 0 && index < g.n ? g.d[index] : '0');
      }
    }
  };

  if (needed <= p) {
    out.append(static_cast<std::size_t>(p - needed), ' ');
    if (negative) out.push_back('-');
    appendWholeAndDecimals();
  } else if (needed - p <= 4) {
    // Too wide by a few positions: all the integer digits behind a "%".
    out.push_back('%');
    if (negative) out.push_back('-');
    appendWholeAndDecimals();
  } else {
    // Far too wide: the standard exponent form behind the "%", without the
    // sign position's blank and the trailing blank.
    out.push_back('%');
    if (negative) out.push_back('-');
    char exponentForm[24];
    const int length = writeExponentForm(sevenDigits(magnitude), exponentForm);
    out.append(exponentForm, static_cast<std::size_t>(length));
  }
  out.append(after);
  return out;
}

float asShown(float value) {
  if (!std::isfinite(value)) return value;
  const NumberAnswer shown = parseNumberAnswer(formatNumber(value));
  return shown.status == NumberAnswer::Status::accepted ? shown.value : value;
}

}  // namespace console
