// The way of the slide back: every slide an independent draw, also for seeds of the time of day
// one hundredth apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "shell/menu_dispatch.h"

namespace {

TEST(SlideWay, ConsecutiveSeedsGiveEveryWayInNoFixedOrder) {
  // Midnight, mid-morning and the last hundredths of the day (8,640,000 hundredths in all).
  for (uint32_t first : {0u, 3600000u, 8639600u}) {
    SCOPED_TRACE(first);
    constexpr int Seeds = 400;
    std::array<int, 4> counts{};
    std::array<std::array<int, 4>, 4> followers{};
    int run = 0, longestRun = 0, previous = -1;
    for (uint32_t seed = first; seed < first + Seeds; ++seed) {
      int way = SlideWayOfSeed(seed);
      ASSERT_GE(way, 0);
      ASSERT_LE(way, 3);
      ++counts[way];
      if (previous >= 0) ++followers[previous][way];
      run = way == previous ? run + 1 : 1;
      longestRun = std::max(longestRun, run);
      previous = way;
    }
    for (int way = 0; way < 4; ++way) {
      EXPECT_GT(counts[way], Seeds / 8) << "way " << way;
      EXPECT_LT(counts[way], Seeds * 3 / 8) << "way " << way;
      for (int next = 0; next < 4; ++next) EXPECT_GT(followers[way][next], 0) << way << " then " << next;
    }
    EXPECT_LT(longestRun, 10) << "one way for many hundredths in a row";
  }
}

}  // namespace
