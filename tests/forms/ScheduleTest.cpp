// The first run of a periodic job: every N days, every N weeks on a weekday,
// every N months on a day or on the k-th weekday, every N hours.
#include "forms/options/Schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "services/LibStrs.h"

namespace qv::test {
namespace {

// Weekday indexes of the schedule: 0 = Sunday … 6 = Saturday.
enum { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
// Ordinals of a monthly weekday: 1st to 4th, and the last.
enum { First, Second, Third, Fourth, Last };

// A schedule is a two-item list, the kind and then its setting; for days the setting is the count
// alone, given here as text unless a test passes a number.
Variant Days(Variant n) { return Variant::ArrayOf({skDays, n}); }
// For weeks the setting is itself a list of the count and the weekday index, 0 for Sunday to 6 for
// Saturday.
Variant Weeks(Variant n, Variant weekday) { return Variant::ArrayOf({skWeeks, Variant::ArrayOf({n, weekday})}); }
// The leading 0 of the month setting picks a fixed day of the month, so the list reads variant,
// count, day.
Variant MonthDay(Variant n, Variant day) { return Variant::ArrayOf({skMonths, Variant::ArrayOf({0, n, day})}); }
// The leading 1 picks the k-th weekday of the month; the ordinal runs 0 to 3 for the first to
// fourth and 4 for the last.
Variant MonthWeekday(Variant n, Variant ordinal, Variant weekday) {
  return Variant::ArrayOf({skMonths, Variant::ArrayOf({1, n, ordinal, weekday})});
}
// An hourly schedule yields no first-run date: every hourly case below expects an empty text.
Variant Hours(Variant n) { return Variant::ArrayOf({skHours, n}); }

// A start and a first run are compact yyyymmdd texts; an empty firstRun means no date is expected.
struct RunCase {
  const char* start;
  Variant schedule;
  const char* firstRun;
  const char* what;
};

// Each case names its rule in `what`, which is printed with the start when the comparison fails.
TEST(ScheduleTest, FirstRun) {
  const std::vector<RunCase> cases = {
      // From Wednesday 10 January 2024.
      {"20240110", Days("1"), "20240110", "every day"},
      {"20240110", Days("3"), "20240110", "every 3 days"},
      {"20240110", Weeks("1", Fri), "20240112", "weekly, Friday"},
      {"20240110", Weeks("1", Wed), "20240110", "weekly, the start's weekday"},
      {"20240110", Weeks("1", Mon), "20240115", "weekly, Monday"},
      {"20240110", Weeks("2", Fri), "20240119", "2 weeks, Friday"},
      {"20240110", Weeks("2", Mon), "20240122", "2 weeks, Monday"},
      {"20240110", Weeks("2", Wed), "20240117", "2 weeks, the start's weekday"},
      {"20240110", MonthDay("1", "10"), "20240110", "monthly, the start's day"},
      {"20240110", MonthDay("1", "9"), "20240209", "monthly, a day before the start's"},
      {"20240110", MonthDay("1", "31"), "20240131", "monthly, day 31"},
      {"20240415", MonthDay("1", "31"), "20240430", "day 31 in a month of 30"},
      {"20240110", MonthDay("2", "5"), "20240305", "2 months, a day before the start's"},
      {"20240110", MonthDay("2", "20"), "20240220", "2 months, a day after the start's"},
      {"20240110", MonthWeekday("1", First, Mon), "20240205", "1st Monday, this month's passed"},
      {"20240110", MonthWeekday("1", Second, Fri), "20240112", "2nd Friday"},
      {"20240110", MonthWeekday("1", Last, Sun), "20240128", "last Sunday"},
      {"20240110", MonthWeekday("1", Fourth, Wed), "20240124", "4th Wednesday"},
      {"20240110", MonthWeekday("2", First, Mon), "20240205", "2 months, 1st Monday"},
      {"20240110", Hours(1.5), "", "hourly"},
      {"20240110", Hours("2"), "", "hourly, count as text"},
      // Weeks across month and year ends.
      {"20241230", Weeks("1", Sun), "20250105", "Monday to the next Sunday, in the next year"},
      {"20241228", Weeks("1", Sun), "20241229", "Saturday to the next day"},
      {"20240228", Weeks("1", Thu), "20240229", "to 29 February"},
      {"20240227", Weeks("1", Sun), "20240303", "across the end of February"},
      // Days of month at month ends and in leap years.
      {"20240131", MonthDay("1", "31"), "20240131", "the start is the day"},
      {"20240131", MonthDay("1", "30"), "20240229", "day 30 in a leap February"},
      {"20230131", MonthDay("1", "30"), "20230228", "day 30 in February"},
      {"20240201", MonthDay("1", "29"), "20240229", "day 29 of February 2024"},
      {"20230201", MonthDay("1", "29"), "20230228", "day 29 of February 2023"},
      {"20240101", MonthDay("2", "31"), "20240229", "day 31 in February, a month on"},
      {"20231231", MonthDay("2", "30"), "20240229", "day 30 from December, in the next year"},
      {"21000215", MonthDay("1", "29"), "21000228", "2100 is no leap year"},
      {"20000215", MonthDay("1", "30"), "20000229", "2000 is one"},
      {"20241215", MonthDay("1", "10"), "20250110", "into the next year"},
      {"20241215", MonthDay("12", "1"), "20251201", "a year of months"},
      // Weekdays of month: fifth weeks through the last, month ends.
      {"20240110", MonthWeekday("1", Last, Wed), "20240131", "last Wednesday is a fifth one"},
      {"20240110", MonthWeekday("1", Last, Fri), "20240126", "last Friday is a fourth one"},
      {"20240229", MonthWeekday("1", Last, Thu), "20240229", "the last day is that weekday"},
      {"20230215", MonthWeekday("1", Last, Tue), "20230228", "last Tuesday of February 2023"},
      {"20240129", MonthWeekday("1", Last, Sun), "20240225", "this month's passed: February's"},
      {"20240201", MonthWeekday("1", First, Thu), "20240201", "the first day is the start"},
      {"20240301", MonthWeekday("1", Fourth, Thu), "20240328", "4th weekday before the first day's"},
      {"20241225", MonthWeekday("1", Second, Mon), "20250113", "into the next year"},
      // The ends of the calendar.
      {"00010101", Days("1"), "00010101", "the first day"},
      {"00010101", Weeks("1", Sun), "00010107", "the first week"},
      {"99991231", Days("7"), "99991231", "the last day"},
      {"99991225", Weeks("1", Sat), "99991225", "the last Saturday"},
      {"99991231", Weeks("1", Sun), "", "the next Sunday lies past the year 9999"},
      {"99991225", Weeks("1", Sun), "", "the week shifted first lies past the year 9999"},
      {"99991201", MonthDay("1", "1"), "99991201", "the start is the day"},
      {"99991215", MonthDay("1", "1"), "", "the next month lies past the year 9999"},
      {"99991201", MonthWeekday("1", Last, Sun), "99991226", "the last Sunday"},
      {"99991230", MonthWeekday("1", First, Mon), "", "the next month lies past the year 9999"},
      {"20240110", Weeks("2147483647", Fri), "", "weeks past the year 9999"},
      {"20240110", MonthDay("2147483647", "1"), "", "months past the year 9999"},
      {"20240110", MonthWeekday("2147483647", Last, Fri), "", "months past the year 9999"},
      // Counts given as numbers.
      {"20240110", Weeks(2, Fri), "20240119", "count as an integer"},
      {"20240110", MonthDay(2.0, 5.0), "20240305", "count and day as whole reals"},
      {"20240110", MonthWeekday(1, 3, 3), "20240124", "all as integers"},
      // Starts that are not dates.
      {"", Days("1"), "", "no start"},
      {"", Weeks("1", Mon), "", "no start"},
      {"", MonthDay("1", "10"), "", "no start"},
      {"", MonthWeekday("1", First, Mon), "", "no start"},
      {"20240230", Days("1"), "", "30 February"},
      {"20240230", Weeks("1", Mon), "", "30 February"},
      {"20240230", MonthDay("1", "1"), "", "30 February"},
      {"20231301", MonthWeekday("1", Last, Mon), "", "month 13"},
      {"2024011", Days("1"), "", "seven characters"},
      {"202401100", Days("1"), "", "nine characters"},
      {"2024011x", Weeks("1", Mon), "", "not digits"},
      {"00000101", Days("1"), "", "year 0"},
      // Read as the compact reader reads it: each part a trimmed number.
      {"2024 110", Weeks("1", Fri), "20240112", "a blank in the month"},
      // Day 0 of the date values, 30 December 1899, is no date to start from
      // or to move on from.
      {"18991230", Days("1"), "", "day 0"},
      {"18991230", MonthDay("1", "31"), "", "day 0"},
      {"18991223", Weeks("1", Fri), "", "the week moved to day 0"},
      {"18991223", Weeks("2", Fri), "19000105", "the week moved past day 0"},
      {"18991231", Days("1"), "18991231", "the day after day 0"},
      {"18991229", Weeks("1", Sat), "18991230", "day 0 as the first run"},
  };
  // The cases are checked one by one, so a failing case does not hide the ones after it.
  for (const RunCase& c : cases)
    EXPECT_EQ(ComputeFirstRun(c.start, c.schedule), c.firstRun) << c.what << ", from " << c.start;
}

// A schedule that has to be rejected, with a label printed on failure.
struct FaultCase {
  Variant schedule;
  const char* what;
};

// Every malformed shape, kind, count, day, ordinal or weekday below must raise EConvertError
// rather than return an empty run.
TEST(ScheduleTest, MalformedSchedulesRaise) {
  const std::vector<FaultCase> cases = {
      {Variant(), "nothing"},
      {Variant("1"), "a text"},
      {Variant::ArrayOf(std::vector<Variant>{}), "no items"},
      {Variant::ArrayOf({0}), "no setting"},
      {Variant::ArrayOf({4, "1"}), "kind 4"},
      {Variant::ArrayOf({-1, "1"}), "kind -1"},
      {Variant::ArrayOf({"x", "1"}), "a kind that is no number"},
      {Variant::Array2(0, 1, 0, 1), "a table"},
      {Days("x"), "days: count not a number"},
      {Days("1.5"), "days: count not whole"},
      {Days(""), "days: empty count"},
      {Days("0"), "days: count 0"},
      {Days(Variant()), "days: no count"},
      {Days(Variant::Null()), "days: null count"},
      {Days(true), "days: Boolean count"},
      {Days(Variant::ArrayOf({"1"})), "days: count in a list"},
      {Days("99999999999"), "days: count beyond an integer"},
      {Variant::ArrayOf({skWeeks, "1"}), "weeks: setting not a list"},
      {Variant::ArrayOf({skWeeks, Variant::ArrayOf({"1"})}), "weeks: no weekday"},
      {Weeks("x", Mon), "weeks: count not a number"},
      {Weeks(1.5, Mon), "weeks: count a fraction"},
      {Weeks("-1", Mon), "weeks: negative count"},
      {Weeks("1", 7), "weeks: weekday 7"},
      {Weeks("1", -1), "weeks: weekday -1"},
      {Weeks("1", "Mon"), "weeks: weekday as a name"},
      {Variant::ArrayOf({skMonths, Variant::ArrayOf({0, "1"})}), "months: no day"},
      {Variant::ArrayOf({skMonths, Variant::ArrayOf({1, "1", 0})}), "months: no weekday"},
      {Variant::ArrayOf({skMonths, Variant::ArrayOf({2, "1", "1"})}), "months: variant 2"},
      {Variant::ArrayOf({skMonths, "1"}), "months: setting not a list"},
      {MonthDay("0", "1"), "months: count 0"},
      {MonthDay("1", "0"), "months: day 0"},
      {MonthDay("1", "32"), "months: day 32"},
      {MonthDay("1", "1st"), "months: day not a number"},
      {MonthDay("1", 10.5), "months: day a fraction"},
      {MonthWeekday("1", 5, Mon), "months: ordinal 5"},
      {MonthWeekday("1", -1, Mon), "months: ordinal -1"},
      {MonthWeekday("1", First, 7), "months: weekday 7"},
      {MonthWeekday("x", First, Mon), "months: count not a number"},
      {Hours("x"), "hours: count not a number"},
      {Hours(Variant()), "hours: no count"},
      {Hours(Variant::ArrayOf({1})), "hours: count in a list"},
  };
  // Each case runs twice, with a valid start and with an empty one.
  for (const FaultCase& c : cases) {
    EXPECT_THROW(ComputeFirstRun("20240110", c.schedule), EConvertError) << c.what;
    // The schedule is checked whether or not the start is a date.
    EXPECT_THROW(ComputeFirstRun("", c.schedule), EConvertError) << c.what << ", no start";
  }
}

// Both lists here are built with a low bound of 1 rather than 0, so each item is read at low bound
// plus its position.
TEST(ScheduleTest, ListsWithOtherLowBounds) {
  // Items are counted from each list's low bound.
  Variant setting = Variant::Array(1, 2);
  // The setting holds the count 2 and Friday, like Weeks("2", Fri) in the first test.
  setting[1] = "2";
  setting[2] = Fri;
  // The outer list puts the kind at index 1 and the setting at index 2.
  Variant schedule = Variant::Array(1, 2);
  schedule[1] = skWeeks;
  schedule[2] = setting;
  // Two weeks on a Friday from Wednesday 10 January gives 19 January, the same run the zero-based
  // lists produce.
  EXPECT_EQ(ComputeFirstRun("20240110", schedule), "20240119");
  EXPECT_EQ(ScheduleKindOf(schedule), skWeeks);
}

// ScheduleKindOf returns the kind constant, or -1 for an unknown, fractional or non-numeric kind
// and for anything that is not a one-dimensional list.
TEST(ScheduleTest, KindOf) {
  struct KindCase {
    Variant schedule;
    int kind;
  };
  const std::vector<KindCase> cases = {
      {Days("1"), skDays},         {Weeks("1", Mon), skWeeks},
      {MonthDay("1", "1"), skMonths}, {Hours(1.5), skHours},
      {Variant::ArrayOf({"2", 0}), skMonths},  // the kind as text
      {Variant::ArrayOf({4, "1"}), -1}, {Variant::ArrayOf({1.5, "1"}), -1},
      {Variant::ArrayOf({"x"}), -1},    {Variant::ArrayOf(std::vector<Variant>{}), -1},
      {Variant("1"), -1},               {Variant(), -1},
      {Variant::Array2(0, 1, 0, 1), -1},
  };
  // The index is printed on failure because the cases carry no label.
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(ScheduleKindOf(cases[i].schedule), cases[i].kind) << i;
}

// ---- against the rules written with the calendar arithmetic of the forms ----

std::string Shift(const std::string& date, const char* unit, int n) {
  // ShiftDate writes its result into `result`; ByRules treats an empty result as no date and
  // passes it on.
  std::string result;
  ShiftDate(Variant(date), unit, n, result);
  return result;
}

// CompactToDate gives a day number with day 0 on 30 December 1899, a Saturday. The double modulo
// keeps days before it in range. For 10 January 2024, day 45301: 45300 % 7 = 3, plus 1 gives 4,
// Wednesday.
int WeekdayOf(const std::string& date) {  // 1 = Sunday … 7 = Saturday
  return static_cast<int>(((static_cast<long long>(CompactToDate(date)) - 1) % 7 + 7) % 7) + 1;
}

// Gives two digits for values 0 to 99, which covers every day of a month.
std::string TwoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

// Returns the yyyymm of the start moved by `months`, or empty when the move has no date.
std::string MonthOf(const std::string& start, int months) {
  const std::string shifted = Shift(start, "M", months);
  return shifted.empty() ? "" : shifted.substr(0, 6);
}

// Reads the year and month from the first six characters of a compact date or month.
int LastDayOf(const std::string& month) { return DaysInMonth(std::stoi(month.substr(0, 4)), std::stoi(month.substr(4, 2))); }

// rule 0 every N days, 1 every N weeks on weekday a, 2 every N months on day
// b, 3 every N months on the b-th (4 the last) weekday c.
std::string ByRules(const std::string& start, int rule, int n, int a, int b, int c) {
  // `rule` is the test's own numbering, 0 to 3, not the schedule kind constants.
  switch (rule) {
    // Every N days starts on the start itself. Shifting by zero still goes through ShiftDate, so a
    // start it rejects, such as day 0, gives empty here as well.
    case 0: return Shift(start, "D", 0);
    // Weeks run Sunday to Saturday. If the target weekday comes before the start's weekday in that
    // week, the first run is in the Nth week on; otherwise it is in the (N-1)th. The day is then
    // moved within that week to w.
    case 1: {
      const int w = a + 1;
      // From Wednesday 10 January, Monday (w 2) with N 1: 2 < 4, so move 7 days to 17 January. The
      // next line moves 2 - 4 = -2 days to 15 January. This intermediate week date must itself be
      // a date, which is why 23 December 1899 on a Friday gives empty.
      const std::string week = Shift(start, "D", (w < WeekdayOf(start) ? n : n - 1) * 7);
      return week.empty() ? "" : Shift(week, "D", w - WeekdayOf(week));
    }
    // A day on or after the start's day falls in this month's cycle (N-1 months on); an earlier
    // day falls N months on. The day is clamped to the month's length. From 15 April, day 31: N-1
    // = 0 gives 202404, and min(31, 30) gives 20240430.
    case 2: {
      const std::string month = MonthOf(start, b >= std::stoi(start.substr(6, 2)) ? n - 1 : n);
      if (month.empty()) return "";
      return month + TwoDigits(std::min(b, LastDayOf(month)));
    }
    // The k-th weekday is found in the month N-1 on from the start. If it falls before the start,
    // the month N on is used.
    default: {
      const int ordinal = b, w = c + 1;
      auto inMonth = [&](int months) -> std::string {
        const std::string month = MonthOf(start, months);
        if (month.empty()) return "";
        // For the last weekday, step back from the month's last day. In January 2024 the 31st is a
        // Wednesday (4), so for Sunday (1) d = 3 and the result is the 28th.
        if (ordinal == 4) {
          const std::string last = month + TwoDigits(LastDayOf(month));
          const int d = WeekdayOf(last) - w;
          return Shift(last, "D", d < 0 ? -(d + 7) : -d);
        }
        const std::string first = month + "01";
        // Otherwise find the first w on or after the 1st and add `ordinal` weeks; a negative shift
        // means w falls before the 1st's weekday and needs a week more. For the 2nd Friday of
        // January 2024 the 1st is a Monday (2): the shift is 6 - 2 = 4, plus 7, giving the 12th.
        const int shift = w - WeekdayOf(first);
        return Shift(first, "D", shift < 0 ? shift + 7 * (ordinal + 1) : shift + 7 * ordinal);
      };
      const std::string run = inMonth(n - 1);
      // Compact dates have a fixed width of digits, so comparing them as text orders them as
      // dates.
      return run < start ? inMonth(n) : run;
    }
  }
}

// The fixed seed makes every run draw the same 20000 cases.
TEST(ScheduleTest, AgreesWithTheCalendarRules) {
  std::mt19937 random(20240110);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int i = 0; i < 20000; ++i) {
    // Years near the ends of the calendar and around the leap-year rules too.
    static const int kYears[] = {1, 2, 1600, 1899, 1900, 2000, 2023, 2024, 2100, 9998, 9999};
    // A third of the years are drawn from the whole calendar. The rest come from the list, which
    // covers both calendar ends and the leap-year rules of 1600, 1900, 2000 and 2100.
    const int year = i % 3 == 0 ? pick(1, 9999) : kYears[pick(0, std::size(kYears) - 1)];
    // The day is drawn within the month's length, so every start is a valid date.
    const int month = pick(1, 12), day = pick(1, DaysInMonth(year, month));
    char start[9];
    // The year is zero-padded to four digits so that year 1 still yields eight characters.
    std::snprintf(start, sizeof start, "%04d%02d%02d", year, month, day);
    // Every fifth case allows counts up to 200, so moves from late years run past 9999 and both
    // sides must agree on giving an empty result.
    const int rule = pick(0, 3), n = pick(1, i % 5 == 0 ? 200 : 5);
    Variant schedule;
    int a = 0, b = 0, c = 0;
    switch (rule) {
      case 0: schedule = Days(std::to_string(n)); break;
      case 1: a = pick(0, 6), schedule = Weeks(std::to_string(n), a); break;
      case 2: b = pick(1, 31), schedule = MonthDay(std::to_string(n), std::to_string(b)); break;
      // Here b is the ordinal 0 to 4, 4 meaning the last, and c is the weekday.
      default: b = pick(0, 4), c = pick(0, 6), schedule = MonthWeekday(std::to_string(n), b, c); break;
    }
    // The assertion stops the loop at the first disagreement and prints the whole drawn case.
    ASSERT_EQ(ComputeFirstRun(start, schedule), ByRules(start, rule, n, a, b, c))
        << start << " rule " << rule << " n " << n << " " << a << " " << b << " " << c;
  }
}

}  // namespace
}  // namespace qv::test
