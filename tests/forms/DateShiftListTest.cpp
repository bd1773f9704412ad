// The date-shift list of a periodic job: the option values of a request with
// their date conditions moved relative to the job's run day.
#include "forms/options/DateShiftList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// Entries as the job form writes them, fields joined by #3.
std::string Join(const std::vector<std::string>& fields) {
  std::string entry;
  // Puts the separator between fields and none before the first, so two fields a and b give a,
  // separator, b, and a single field gives itself.
  for (std::size_t i = 0; i < fields.size(); ++i) entry += (i ? kShiftFieldSeparator : "") + fields[i];
  return entry;
}

// "1", name, shift, count, unit, mode, days, field kind, index.
std::string Single(const char* shift, const char* count, const char* unit, const char* mode, const char* days,
                   const char* kind, const char* index) {
  // Nine fields in the single-date layout with the control name fixed; the index is the 1-based
  // position, in the values array, of the value to shift.
  return Join({"1", "edDate", shift, count, unit, mode, days, kind, index});
}

// "0", name, begin: shift, count, unit, mode, days; end: the same; field kind, index.
std::string Range(std::vector<std::string> begin, std::vector<std::string> end, const char* kind,
                  const char* index) {
  // Fourteen fields in all: kind 0 and the name, five for the begin rule, five for the end rule,
  // then the field kind and the index.
  std::vector<std::string> fields = {"0", "spDate"};
  fields.insert(fields.end(), begin.begin(), begin.end());
  fields.insert(fields.end(), end.begin(), end.end());
  fields.push_back(kind);
  fields.push_back(index);
  return Join(fields);
}

// The list runs from 0 to n, with item 0 holding the count n and the entries at 1..n; an empty
// list is the single item 0 holding 0.
Variant List(const std::vector<std::string>& entries) {
  Variant list = Variant::Array(0, static_cast<int>(entries.size()));
  list[0] = static_cast<int>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) list[static_cast<int>(i) + 1] = entries[i];
  return list;
}

// Values are 1-based, items at 1..n, matching the indexes the entries carry.
Variant Values(std::vector<Variant> items) {
  Variant values = Variant::Array(1, static_cast<int>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) values[static_cast<int>(i) + 1] = items[i];
  return values;
}

// A range value as the form sends it: [kind, begin, end].
Variant RangeValue(const char* begin, const char* end) { return Variant::ArrayOf({"R", begin, end}); }

// The request data is 1-based with three items, values, periodic settings and list; leaving out
// the third is one of the faults tested below.
Variant Data(const Variant& values, const Variant& list) {
  Variant data = Variant::Array(1, 3);
  data[1] = values;
  data[2] = Variant::ArrayOf({1, "1"});  // the periodic settings, not read
  data[3] = list;
  return data;
}

// One single-date rule, the run day as yyyymmdd or empty, and the text expected in the shifted
// value's place.
struct SingleCase {
  const char *shift, *count, *unit, *mode, *days, *kind, *run, *value;
};

TEST(DateShiftListTest, SingleDates) {
  // Unit 0 counts weeks and 1 months; mode 1 goes to the first day of the unit, 2 to its last, and
  // 0 moves by the count and the days. Weeks here run Sunday to Saturday, and a month added to 31
  // January falls back to 29 February.
  const std::vector<SingleCase> cases = {
      // From Wednesday 10 January 2024.
      {"Y", "0", "0", "1", "0", "D", "20240110", "20240107"},   // this week's Sunday
      {"Y", "1", "0", "2", "0", "D", "20240110", "20240120"},   // next week's Saturday
      {"Y", "-1", "1", "1", "0", "D", "20240110", "20231201"},  // last month's first day
      {"Y", "-1", "1", "2", "0", "D", "20240110", "20231231"},  // last month's last day
      {"Y", "0", "1", "0", "-1", "D", "20240110", "20240109"},  // the day before
      {"Y", "0", "0", "0", "7", "D", "20240110", "20240117"},   // a week of days
      {"Y", "0", "0", "0", "0", "D", "20240110", "20240110"},   // the run day itself
      {"Y", "0", "1", "0", "0", "D", "20240110", "20240110"},   // whatever the unit
      {"Y", "1", "1", "0", "0", "D", "20240131", "20240229"},   // a month on, lowered to February's end
      {"Y", "-1", "1", "0", "0", "M", "20240110", "202312"},    // year-month
      {"Y", "0", "0", "0", "0", "M", "20240110", "202401"},
      {"N", "-1", "1", "1", "0", "D", "20240110", "20200101"},  // not shifted: as typed
      {"N", "x", "1", "1", "0", "D", "20240110", "20200101"},   // the rule of an unshifted field is not read
      // Hourly jobs have no run day.
      {"Y", "-1", "1", "1", "0", "D", "", ""},
      {"Y", "0", "0", "0", "0", "D", "", ""},
      {"Y", "-1", "1", "1", "0", "M", "", ""},
      {"N", "-1", "1", "1", "0", "D", "", "20200101"},
  };
  // Each case shifts the middle of three values, index 2, and checks that the array keeps its
  // bounds 1..3 and both neighbours.
  for (const SingleCase& c : cases) {
    const Variant values = Values({"甲", "20200101", "乙"});
    const Variant shifted =
        ApplyDateShifts(Data(values, List({Single(c.shift, c.count, c.unit, c.mode, c.days, c.kind, "2")})), c.run);
    const std::string rule = std::string(c.shift) + " " + c.count + " " + c.unit + " " + c.mode + " " + c.days +
                             " " + c.kind + " from '" + c.run + "'";
    ASSERT_TRUE(shifted.IsArray()) << rule;
    EXPECT_EQ(shifted[2].ToString(), c.value) << rule;
    // The other values and the bounds stay.
    EXPECT_EQ(shifted.LowBound(), 1) << rule;
    EXPECT_EQ(shifted.HighBound(), 3) << rule;
    EXPECT_EQ(shifted[1].ToString(), "甲") << rule;
    EXPECT_EQ(shifted[3].ToString(), "乙") << rule;
  }
}

struct RangeCase {
  std::vector<std::string> begin, end;
  const char *kind, *run, *shiftedBegin, *shiftedEnd;
};

// Each end of a range follows its own rule; an unshifted end keeps its part of 20200101..20201231,
// and with no run day the shifted ends become empty while unshifted ones stay.
TEST(DateShiftListTest, Ranges) {
  const std::vector<std::string> lastMonthsFirst = {"Y", "-1", "1", "1", "0"},
                                 lastMonthsLast = {"Y", "-1", "1", "2", "0"}, runDay = {"Y", "0", "0", "0", "0"},
                                 asTyped = {"N", "-1", "1", "1", "0"}, monthBack = {"Y", "-1", "1", "0", "0"};
  const std::vector<RangeCase> cases = {
      {lastMonthsFirst, lastMonthsLast, "D", "20240110", "20231201", "20231231"},
      {asTyped, runDay, "D", "20240110", "20200101", "20240110"},
      {runDay, asTyped, "D", "20240110", "20240110", "20201231"},
      {asTyped, asTyped, "D", "20240110", "20200101", "20201231"},
      {monthBack, runDay, "M", "20240110", "202312", "202401"},
      {{"Y", "0", "0", "1", "0"}, {"Y", "0", "0", "2", "0"}, "D", "20240110", "20240107", "20240113"},
      {lastMonthsFirst, runDay, "D", "", "", ""},
      {asTyped, lastMonthsLast, "D", "", "20200101", ""},
  };
  // The range sits at index 1 as a 0-based [R, begin, end] array, and its kind text R must survive
  // the shift.
  for (const RangeCase& c : cases) {
    const Variant values = Values({RangeValue("20200101", "20201231"), "甲"});
    const Variant shifted = ApplyDateShifts(Data(values, List({Range(c.begin, c.end, c.kind, "1")})), c.run);
    const std::string rule = Range(c.begin, c.end, c.kind, "1") + " from '" + c.run + "'";
    ASSERT_TRUE(shifted.IsArray()) << rule;
    ASSERT_TRUE(shifted[1].IsArray()) << rule;
    EXPECT_EQ(shifted[1][0].ToString(), "R") << rule;
    EXPECT_EQ(shifted[1][1].ToString(), c.shiftedBegin) << rule;
    EXPECT_EQ(shifted[1][2].ToString(), c.shiftedEnd) << rule;
    EXPECT_EQ(shifted[2].ToString(), "甲") << rule;
  }
}

// Expected: value 1 moves to 1 December, the range covers December, value 3 becomes the run day,
// and 乙 at 4 is untouched, although the twice-built entry also names index 4.
TEST(DateShiftListTest, SeveralEntriesAndTheFirstIndex) {
  const Variant values = Values({"20200101", RangeValue("20200101", "20201231"), "20200202", "乙"});
  // The index appended twice, as an entry built twice carries it: the first one counts.
  const std::string twice = Single("Y", "0", "0", "0", "0", "D", "3") + kShiftFieldSeparator + "4";
  const Variant list = List({Single("Y", "-1", "1", "1", "0", "D", "1"),
                             Range({"Y", "-1", "1", "1", "0"}, {"Y", "-1", "1", "2", "0"}, "D", "2"), twice});
  const Variant shifted = ApplyDateShifts(Data(values, list), "20240110");
  ASSERT_TRUE(shifted.IsArray());
  EXPECT_EQ(shifted[1].ToString(), "20231201");
  EXPECT_EQ(shifted[2][1].ToString(), "20231201");
  EXPECT_EQ(shifted[2][2].ToString(), "20231231");
  EXPECT_EQ(shifted[3].ToString(), "20240110");
  EXPECT_EQ(shifted[4].ToString(), "乙");
  // The request's own values are left as they were.
  EXPECT_EQ(values[1].ToString(), "20200101");
  EXPECT_EQ(values[2][1].ToString(), "20200101");
}

// A list holding only its count 0 shifts nothing, and the one value comes back within its bounds.
TEST(DateShiftListTest, AnEmptyListKeepsTheValues) {
  const Variant values = Values({"20200101"});
  const Variant shifted = ApplyDateShifts(Data(values, List({})), "20240110");
  ASSERT_TRUE(shifted.IsArray());
  EXPECT_EQ(shifted.HighBound(), 1);
  EXPECT_EQ(shifted[1].ToString(), "20200101");
}

struct FaultCase {
  Variant data;
  const char* what;
};

// Every fault yields the empty text instead of a throw or a partly shifted array: counts must
// match the entries, the list must start at 0, indexes must be whole numbers within 1..3, a range
// entry must point at a three-item range value, and only kinds 0 and 1 are known.
TEST(DateShiftListTest, FaultsGiveTheEmptyText) {
  const Variant values = Values({"20200101", RangeValue("20200101", "20201231"), "乙"});
  const std::string good = Single("Y", "0", "0", "0", "0", "D", "1");
  auto withList = [&](const Variant& list) { return Data(values, list); };
  auto withEntry = [&](const std::string& entry) { return Data(values, List({entry})); };
  // Each list below is broken in one way: a count of 2 over one entry, 1 over two entries, a text
  // count, a number as an entry, and a list starting at 1 with no count item.
  Variant countTooHigh = List({good});
  countTooHigh[0] = 2;
  Variant countTooLow = List({good, good});
  countTooLow[0] = 1;
  Variant countAsText = List({good});
  countAsText[0] = "x";
  Variant entryNotText = List({good});
  entryNotText[1] = 5;
  Variant listFromOne = Variant::Array(1, 2);
  listFromOne[1] = 1;
  listFromOne[2] = good;
  Variant shortData = Variant::Array(1, 2);
  shortData[1] = values;
  shortData[2] = List({good});
  const std::string noRangeParts = Range({"Y", "0", "0", "0", "0"}, {"N", "0", "0", "0", "0"}, "D", "3");
  Variant oneItemRange = values;
  oneItemRange[2] = Variant::ArrayOf({"R", "20200101"});
  // An unshifted entry still needs its index, and a shifted count or days must be a whole number,
  // although SingleDates shows that an unshifted entry's count is never read.
  const std::vector<FaultCase> cases = {
      {Variant(), "no data"},
      {Variant("x"), "data a text"},
      {shortData, "data without a list"},
      {Variant::Array2(1, 3, 1, 3), "data a table"},
      {Data("20200101", List({good})), "values not a list"},
      {withList(Variant("1")), "list a text"},
      {withList(countTooHigh), "more counted than listed"},
      {withList(countTooLow), "fewer counted than listed"},
      {withList(countAsText), "count not a number"},
      {withList(entryNotText), "entry not a text"},
      {withList(listFromOne), "list without its count item"},
      {withEntry(Join({"1", "edDate", "Y", "0", "0", "0", "0", "D"})), "single without index"},
      {withEntry(Single("Y", "0", "0", "0", "0", "D", "x")), "index not a number"},
      {withEntry(Single("Y", "0", "0", "0", "0", "D", "0")), "index below the values"},
      {withEntry(Single("Y", "0", "0", "0", "0", "D", "4")), "index above the values"},
      {withEntry(Single("Y", "0", "0", "0", "0", "D", "99999999999")), "index beyond an integer"},
      {withEntry(Single("N", "0", "0", "0", "0", "D", "")), "unshifted entry without index"},
      {withEntry(Single("Y", "x", "1", "1", "0", "D", "1")), "count not a number"},
      {withEntry(Single("Y", "0", "1", "0", "1.5", "D", "1")), "days not whole"},
      {withEntry(Range({"Y", "-1", "1", "1", "0"}, {"Y", "0", "0", "0", "0"}, "D", "1")), "range on a date"},
      {withEntry(noRangeParts), "range on a text"},
      {Data(oneItemRange, List({Range({"N", "0", "0", "0", "0"}, {"Y", "0", "0", "0", "0"}, "D", "2")})),
       "range value without an end"},
      {withEntry(Range({"Y", "-1", "1", "1", "0"}, {"Y", "x", "1", "2", "0"}, "D", "2")), "range count not a number"},
      {withEntry(Join({"0", "spDate", "Y", "0", "0", "0", "0", "Y", "0", "0", "0", "0", "D"})), "range without index"},
      {withEntry(Join({"2", "edDate", "Y", "0", "0", "0", "0", "D", "1"})), "unknown kind"},
      {withEntry(""), "empty entry"},
  };
  // Each data item is tried alone; the answer must be a text, and an empty one.
  for (const FaultCase& c : cases) {
    Variant answer;
    ASSERT_NO_THROW(answer = ApplyDateShifts(c.data, "20240110")) << c.what;
    EXPECT_TRUE(answer.IsText()) << c.what;
    EXPECT_EQ(answer.ToString(), "") << c.what;
  }
}

// Fields are counted from 1; a number past the last field, zero or a negative number gives the
// empty text, and a text without separators is its own first field.
TEST(DateShiftListTest, EntryFields) {
  const std::string entry = Join({"1", "edDate", "", "Y"});
  struct FieldCase {
    int n;
    const char* field;
  };
  const std::vector<FieldCase> cases = {{1, "1"}, {2, "edDate"}, {3, ""}, {4, "Y"}, {5, ""}, {0, ""}, {-1, ""}};
  for (const FieldCase& c : cases) EXPECT_EQ(ShiftEntryField(entry, c.n), c.field) << c.n;
  EXPECT_EQ(ShiftEntryField("", 1), "");
  EXPECT_EQ(ShiftEntryField("solo", 1), "solo");
}

}  // namespace
}  // namespace qv::test
