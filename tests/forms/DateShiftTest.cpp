// The date-shift rule: weeks and months from a base day, then days or the
// first or last day of that week (Sunday to Saturday) or month.
#include "forms/base/DateShift.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Exception.h"

namespace qv::test {
namespace {

struct RuleCase {
  const char *base, *count, *unit, *mode, *days, *shifted;
};

TEST(DateShiftTest, ShiftByRule) {
  const std::vector<RuleCase> cases = {
      // Wednesday 10 January 2024.
      {"20240110", "0", "0", "1", "0", "20240107"},    // that week's Sunday
      {"20240110", "1", "0", "2", "0", "20240120"},    // next week's Saturday
      {"20240110", "-1", "0", "1", "0", "20231231"},   // last week's Sunday, in the year before
      {"20240110", "0", "0", "0", "7", "20240117"},
      {"20240110", "-2", "0", "0", "3", "20231230"},   // weeks and days together
      {"20240110", "-1", "1", "1", "0", "20231201"},
      {"20240110", "-1", "1", "2", "0", "20231231"},
      {"20240110", "0", "1", "0", "-1", "20240109"},
      {"20240110", "0", "1", "9", "5", "20240110"},    // an unknown mode keeps the shifted month's day
      // Month ends and leap years.
      {"20240131", "1", "1", "0", "0", "20240229"},
      {"20230131", "1", "1", "0", "0", "20230228"},
      {"20240315", "-1", "1", "2", "0", "20240229"},
      {"21000215", "0", "1", "2", "0", "21000228"},    // 2100 is no leap year
      {"20000215", "0", "1", "2", "0", "20000229"},    // 2000 is
      {"20240430", "-2", "1", "1", "0", "20240201"},
      {"20241231", "2", "1", "2", "0", "20250228"},
      // Year-months move by months only.
      {"202401", "-1", "0", "1", "9", "202312"},
      {"202401", "0", "1", "2", "0", "202401"},
      {"202411", "14", "1", "0", "0", "202601"},
      // No base day.
      {"", "-1", "1", "1", "0", ""},
      {"", "0", "0", "2", "0", ""},
      {"20241301", "0", "1", "1", "0", ""},
  };
  for (const RuleCase& c : cases)
    EXPECT_EQ(ShiftByRule(c.base, c.count, c.unit, c.mode, c.days), c.shifted)
        << c.base << " " << c.count << " " << c.unit << " " << c.mode << " " << c.days;
}

TEST(DateShiftTest, CountsAndDaysMustBeIntegers) {
  EXPECT_THROW(ShiftByRule("20240110", "x", "0", "0", "0"), EConvertError);
  EXPECT_THROW(ShiftByRule("20240110", "0", "0", "0", ""), EConvertError);
}

struct WeekCase {
  const char* base;
  int count;
  const char *mode, *boundary;
};

TEST(DateShiftTest, WeekBoundary) {
  const std::vector<WeekCase> cases = {
      {"20240107", 0, "1", "20240107"},  // a Sunday is its week's first day
      {"20240107", 0, "2", "20240113"},
      {"20240113", 0, "1", "20240107"},  // a Saturday its week's last
      {"20240113", 0, "2", "20240113"},
      {"20240229", 0, "1", "20240225"},
      {"20240229", 1, "2", "20240309"},
      {"20240101", -1, "1", "20231224"},
      {"20240101", -1, "0", "20231230"},  // any mode but "1" is the last day
      {"18991231", 0, "2", "19000106"},   // around day 0 of the date values, a Saturday
      {"18991229", 0, "1", "18991224"},
      {"", 0, "1", ""},
  };
  for (const WeekCase& c : cases)
    EXPECT_EQ(WeekBoundary(c.base, c.count, c.mode), c.boundary) << c.base << " " << c.count << " " << c.mode;
}

}  // namespace
}  // namespace qv::test
