/*
 * Checks that group totals merged from parts equal those added in one pass, and that merging with
 * an empty group, on either side, changes nothing.
 */
#include "simengine/set_totals.h"

#include <gtest/gtest.h>

#include <vector>

namespace simengine {
namespace {

GroupTotals totalsOf(const std::vector<float>& xs) {
  GroupTotals t;
  for (float x : xs) t.add(x, static_cast<double>(x) * x);
  return t;
}

TEST(GroupTotals, MergingPartsGivesTheTotalsOfTheWhole) {
  const std::vector<float> first = {2.5f, -1, 4};
  const std::vector<float> second = {0.5f, 7, -3};
  GroupTotals merged = totalsOf(first);
  merged.merge(totalsOf(second));
  std::vector<float> all = first;
  all.insert(all.end(), second.begin(), second.end());
  const GroupTotals whole = totalsOf(all);
  // Exact comparison works because these values, their squares and all partial sums are exact in
  // binary: 5.5 + 4.5 = 10 and 23.25 + 58.25 = 81.5.
  EXPECT_EQ(merged.sum, whole.sum);
  EXPECT_EQ(merged.sumSq, whole.sumSq);
  EXPECT_EQ(merged.max, 7.0f);
  EXPECT_EQ(merged.min, -3.0f);
}

TEST(GroupTotals, NoObservationLeavesTheOtherTotalsAsTheyAre) {
  // Observations beyond the starting extremes replace them too.
  const GroupTotals wide = totalsOf({-2e6f, 2e6f});
  for (bool emptyFirst : {true, false}) {
    GroupTotals t = emptyFirst ? GroupTotals{} : wide;
    // The two passes cover both directions: the starting extremes must give way to wide's, and
    // must not replace them when merged in.
    t.merge(emptyFirst ? wide : GroupTotals{});
    EXPECT_EQ(t.sum, 0.0);
    EXPECT_EQ(t.max, 2e6f);
    EXPECT_EQ(t.min, -2e6f);
  }
  const GroupTotals none;
  EXPECT_EQ(none.max, kNoMaximumYet);
  EXPECT_EQ(none.min, kNoMinimumYet);
}

}  // namespace
}  // namespace simengine
