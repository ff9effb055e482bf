#pragma once

#include <cstdint>
#include <vector>

namespace ruvb {

/// The number of 1's among `trials` observations that are each 1 with the
/// chance `share`: a binomial count, drawn from one 64-bit random number in
/// constant time whatever the number of trials. The chances of the counts
/// are worked out once, from the most likely count outwards by the ratios of
/// neighbouring terms, as far as a term is at least 1e-20 of the largest
/// (the counts further out are less likely together than 1e-18), and laid
/// out as an alias table: a uniform column and a place within it choose
/// each count with its chance, to within about 1e-16.
class BinomialCount {
 public:
  /// No trials: the count is always 0.
  BinomialCount() = default;
  /// `trials` from 0 on; `share` from 0 to 1.
  BinomialCount(int trials, double share);

  /// One count, from the next 64 bits of `stream` (which gives next64(), as
  /// simengine::KeyedStream does).
  template <class Stream>
  int operator()(Stream& stream) const {
    if (columns_.size() == 1) return first_;
    __extension__ typedef unsigned __int128 Wide;
    const Wide product = static_cast<Wide>(stream.next64()) * columns_.size();
    const Column& c = columns_[static_cast<std::size_t>(product >> 64)];
    return static_cast<std::uint64_t>(product) < c.cut ? c.own : c.alias;
  }

  /// The chance of `count` as the table gives it (0 outside it).
  double chance(int count) const;
  /// The smallest and the largest count the table holds.
  int first() const { return first_; }
  int last() const { return first_ + static_cast<int>(columns_.size()) - 1; }

 private:
  /// A column of the alias table: its own count when the place within it
  /// (a 64-bit fraction) lies below `cut`, else its alias.
  struct Column {
    std::uint64_t cut = 0;
    int own = 0;
    int alias = 0;
  };
  int first_ = 0;
  std::vector<Column> columns_{Column{~std::uint64_t{0}, 0, 0}};
};

}  // namespace ruvb
