#include "ruvb/binomial_count.h"

#include <algorithm>
#include <cmath>

namespace ruvb {
namespace {

// Terms below this share of the largest are left out.
constexpr double kCut = 1e-20;

// 2^64, the places within a column.
constexpr double kPlaces = 18446744073709551616.0;

}  // namespace

BinomialCount::BinomialCount(int trials, double share) {
  const int n = std::max(trials, 0);
  if (!(share > 0.0) || n == 0) return;  // Always 0.
  if (share >= 1.0) {
    first_ = n;
    return;
  }
  // From the most likely count out, each term from its neighbour's by
  // their ratio, so that no large factorial is formed.
  const int mode = std::clamp(static_cast<int>(std::floor((n + 1.0) * share)), 0, n);
  const double odds = share / (1.0 - share);
  std::vector<double> up{1.0};  // The terms at mode, mode + 1, ...
  for (int k = mode; k < n; ++k) {
    const double next = up.back() * (n - k) / (k + 1.0) * odds;
    if (next < kCut) break;
    up.push_back(next);
  }
  std::vector<double> terms;  // Those at mode - 1, mode - 2, ..., then reversed.
  double term = 1.0;
  for (int k = mode; k > 0; --k) {
    term = term * k / ((n - k + 1.0) * odds);
    if (term < kCut) break;
    terms.push_back(term);
  }
  first_ = mode - static_cast<int>(terms.size());
  std::reverse(terms.begin(), terms.end());
  terms.insert(terms.end(), up.begin(), up.end());
  const std::size_t size = terms.size();
  if (size == 1) return;  // Every other count is less likely than kCut.

  // The alias table (Vose's method): each column holds 1 / size of the
  // whole, shared by at most two counts.
  double sum = 0.0;
  for (double t : terms) sum += t;
  std::vector<double> held(size);
  for (std::size_t i = 0; i < size; ++i) held[i] = terms[i] / sum * static_cast<double>(size);
  columns_.assign(size, Column{});
  std::vector<std::size_t> small, large;
  for (std::size_t i = 0; i < size; ++i) {
    columns_[i].own = columns_[i].alias = first_ + static_cast<int>(i);
    (held[i] < 1.0 ? small : large).push_back(i);
  }
  auto cutOf = [](double fraction) {
    if (!(fraction < 1.0)) return ~std::uint64_t{0};
    return static_cast<std::uint64_t>(fraction * kPlaces);
  };
  while (!small.empty() && !large.empty()) {
    const std::size_t s = small.back();
    small.pop_back();
    const std::size_t l = large.back();
    columns_[s].cut = cutOf(held[s]);
    columns_[s].alias = first_ + static_cast<int>(l);
    held[l] -= 1.0 - held[s];
    if (held[l] < 1.0) {
      large.pop_back();
      small.push_back(l);
    }
  }
  // What is left holds a whole column, but for rounding.
  for (std::size_t i : small) columns_[i].cut = ~std::uint64_t{0};
  for (std::size_t i : large) columns_[i].cut = ~std::uint64_t{0};
}

double BinomialCount::chance(int count) const {
  if (columns_.size() == 1) return count == first_ ? 1.0 : 0.0;
  double c = 0.0;
  for (const Column& column : columns_) {
    const double own = static_cast<double>(column.cut) / kPlaces;
    if (column.own == count) c += own;
    if (column.alias == count) c += 1.0 - own;
  }
  return c / static_cast<double>(columns_.size());
}

}  // namespace ruvb
