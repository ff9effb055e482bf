/*
 * Renders single-precision values as text by working on strings of decimal digits, so all rounding
 * is done by hand on those digits. exactDecimal turns a magnitude into digits and a point
 * position, roundHalfUp shortens them, and referenceNumber and referenceField add sign, padding,
 * point or exponent. Those two also deal with NaN and infinity first, because the digit functions
 * need a finite magnitude. hasNonFiniteWord stands apart and scans finished text.
 */
#include "exact_decimal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Each leading zero dropped moves the point one place left: 0.0625 prints as "0.0625000...", two
// zeros go, and digits "625" with point 1 - 2 = -1 remain.
Decimal exactDecimal(float magnitude) {
  // A float's expansion ends within 149 decimals and has at most 39 whole
  // digits, so this precision prints it exactly: nothing is rounded here.
  char text[256];
  std::snprintf(text, sizeof text, "%.160f", static_cast<double>(magnitude));
  Decimal d;
  const std::string all(text);
  const std::size_t dot = all.find('.');
  std::string digits = all.substr(0, dot) + all.substr(dot + 1);
  int point = static_cast<int>(dot);
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return d;
  point -= static_cast<int>(first);
  digits.erase(0, first);
  digits.erase(digits.find_last_not_of('0') + 1);
  d.digits = digits;
  d.point = point;
  return d;
}

Decimal roundHalfUp(Decimal value, int keep) {
  if (keep >= static_cast<int>(value.digits.size())) return value;
  // With a negative keep the value is below a tenth of the last place wanted, so it rounds to
  // zero. A keep of 0 still goes on, since the first digit may round up to a new 1.
  if (keep < 0) return {};
  const bool up = value.digits[static_cast<std::size_t>(keep)] >= '5';
  value.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && value.digits[static_cast<std::size_t>(i)] == '9') {
      value.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    // Every kept digit was a 9, so the number grows by a place: 9.96 kept to two digits becomes
    // "100" with point 2, which is 10.
    if (i < 0) {
      value.digits.insert(value.digits.begin(), '1');
      ++value.point;
    } else {
      ++value.digits[static_cast<std::size_t>(i)];
    }
  }
  // If no digit is left, point keeps its old value, so callers must test digits for emptiness.
  const std::size_t last = value.digits.find_last_not_of('0');
  value.digits.erase(last == std::string::npos ? 0 : last + 1);
  return value;
}

namespace {

float shownMagnitude(float value) {
  const float m = std::fabs(value);
  return std::isinf(m) ? FLT_MAX : m;
}

// Needs at least one digit. The first digit moves before the point, hence point - 1: "15" with
// point 11 gives 1.5E+10.
std::string exponentForm(const Decimal& d) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  const int exponent = d.point - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + tail;
}

}  // namespace

std::string referenceNumber(float value) {
  if (std::isnan(value)) return " ? ";
  std::string out(1, value < 0 ? '-' : ' ');
  const Decimal d = roundHalfUp(exactDecimal(shownMagnitude(value)), 7);
  const int k = d.point;
  const int n = static_cast<int>(d.digits.size());
  // n - k is the number of decimals. 0.001234567 would need nine, so it is shown as 1.234567E-03.
  if (n == 0) {
    out += "0";
  } else if (k <= 7 && n - k <= 7) {
    if (k > 0) {
      std::string whole = d.digits.substr(0, static_cast<std::size_t>(std::min(n, k)));
      whole.append(static_cast<std::size_t>(std::max(0, k - n)), '0');
      out += whole;
      if (n > k) out += "." + d.digits.substr(static_cast<std::size_t>(k));
    } else {
      out += "." + std::string(static_cast<std::size_t>(-k), '0') + d.digits;
    }
  } else {
    out += exponentForm(d);
  }
  return out + " ";
}

std::string referenceField(int wholePlaces, bool hasPoint, int decimals, float value) {
  const int q = hasPoint ? decimals : 0;
  if (std::isnan(value)) {
    return std::string(static_cast<std::size_t>(wholePlaces + (hasPoint ? 1 + q : 0)), '?');
  }
  const bool negative = value < 0;
  const float magnitude = shownMagnitude(value);
  Decimal exact = exactDecimal(magnitude);
  const Decimal r = roundHalfUp(exact, exact.point + q);
  const int k = r.digits.empty() || r.point < 0 ? 0 : r.point;
  int needed = k + (negative ? 1 : 0);
  // The 0 before the point appears only if a place is spare: in one place, 0.5 gives "0.5" but
  // -0.5 gives "-.5".
  const bool zero = needed < wholePlaces && k == 0;
  if (zero) ++needed;

  std::string number;
  if (negative) number += "-";
  for (int i = 0; i < k; ++i) {
    number += i < static_cast<int>(r.digits.size()) ? r.digits[static_cast<std::size_t>(i)] : '0';
  }
  if (zero) number += "0";
  if (hasPoint) {
    number += ".";
    for (int j = 0; j < q; ++j) {
      // A negative index stands for a zero between the point and the first digit, as in 0.05.
      const int index = r.point + j;
      number += index >= 0 && index < static_cast<int>(r.digits.size())
                    ? r.digits[static_cast<std::size_t>(index)]
                    : '0';
    }
  }
  if (needed <= wholePlaces) {
    return std::string(static_cast<std::size_t>(wholePlaces - needed), ' ') + number;
  }
  // In two places 12345 is three too wide and gives "%12345"; 1234567 is five too wide and gives
  // "%1.234567E+06", rounded from the exact digits to avoid rounding twice.
  if (needed - wholePlaces <= 4) return "%" + number;
  const Decimal seven = roundHalfUp(exact, 7);
  return std::string("%") + (negative ? "-" : "") + exponentForm(seven);
}

bool hasNonFiniteWord(std::string_view text) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    if (i > 0 && letter(text[i - 1])) continue;
    const std::string word{lower(text[i]), lower(text[i + 1]), lower(text[i + 2])};
    if (word != "inf" && word != "nan") continue;
    std::size_t end = i + 3;
    // Taking "infinity" whole keeps its own letters from failing the boundary test below, which
    // rejects "info".
    if (word == "inf" && text.size() >= i + 8) {
      std::string rest;
      for (std::size_t j = i + 3; j < i + 8; ++j) rest += lower(text[j]);
      if (rest == "inity") end = i + 8;
    }
    if (end < text.size() && letter(text[end])) continue;
    return true;
  }
  return false;
}

}  // namespace fuzz
