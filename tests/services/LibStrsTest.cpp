/*
 * Checks the LibStrs helpers through tables of cases: field lists cut on a separator, dates
 * written and read by a numeric type, eight-digit compact dates, calendar shifts, Variant helpers,
 * text replacement, counted joins, button captions, the temporary folder and the loopback test.
 * Each table-driven test runs one call per row inside SCOPED_TRACE, so a failure names its row.
 * Formatting tests seed the output with "stale" to tell a cleared result from one left untouched.
 * The decimal-separator fixture changes the shared FormatSettings and puts the saved copy back in
 * TearDown, so tests after it see the earlier settings.
 */
#include "services/LibStrs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"
#include "support/TestSupport.h"

namespace qv {
namespace {

// Dates in tests are written as year, month, day.
TDateTime Ymd(int year, int month, int day) { return EncodeDate(year, month, day); }

// Separator for the field tests; JoinCounted also writes it after each part, as the expected texts
// further down show.
const std::string kMark = "\x03";

// ===========================================================================
// Field lists
// ===========================================================================

TEST(LibStrsFields, GetFieldPicksTheNthFieldUntrimmed) {
  struct Case {
    std::string text, separator;
    int n;
    std::string field;
  };
  // GetField counts fields from 1; an empty field still counts, so with "a,,b" n = 3 reaches "b".
  // Any n below 1 or past the last field gives the empty text.
  const Case cases[] = {
      {"a,,b", ",", 1, "a"},
      {"a,,b", ",", 2, ""},
      {"a,,b", ",", 3, "b"},
      {"a,b", ",", 3, ""},          // fewer fields than asked
      {"a,b", ",", 0, ""},
      {"a,b", ",", -1, ""},
      {"", ",", 1, ""},             // the empty text has no fields
      {"a,", ",", 2, ""},
      {" a , b ", ",", 2, " b "},   // never trimmed
      {"x\x03y\x03z", kMark, 2, "y"},
      {"p;q;r", ";", 3, "r"},       // the last field runs to the end
      {"a;;b;;c", ";;", 2, "b"},    // a separator of several characters
      {"a,b", "", 1, "a,b"},        // an empty separator never occurs
      {"a,b", "", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.separator + " / " + std::to_string(c.n));
    EXPECT_EQ(GetField(c.text, c.separator, c.n), c.field);
  }
}

TEST(LibStrsFields, FieldCountIsSeparatorsPlusOne) {
  struct Case {
    std::string text, separator;
    int count;
  };
  // The empty text is the one exception to separators plus one: it counts 0, while "," alone
  // counts two empty fields.
  const Case cases[] = {
      {"", ",", 0},  {"abc", ",", 1}, {"a,,b", ",", 3}, {"a,", ",", 2},
      {",", ",", 2}, {"a\x03" "b", kMark, 2}, {"abc", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.separator);
    EXPECT_EQ(FieldCount(c.text, c.separator), c.count);
  }
}

TEST(LibStrsFields, CutFieldSplitsAtTheFirstSeparator) {
  struct Case {
    std::string text, separator, head, rest;
  };
  // CutField returns the head and leaves the rest in its argument; without a separator it returns
  // all of the text and empties the argument, which is what ends loops like the one below.
  const Case cases[] = {
      {"2024/01/05", "/", "2024", "01/05"},
      {"20240105", "/", "20240105", ""},  // no separator: all of it
      {",a", ",", "", "a"},
      {"a,", ",", "a", ""},
      {"", ",", "", ""},
      {"a;;b;;c", ";;", "a", "b;;c"},
      {"a,b", "", "a,b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.separator);
    std::string text = c.text;
    EXPECT_EQ(CutField(text, c.separator), c.head);
    EXPECT_EQ(text, c.rest);
  }
}

TEST(LibStrsFields, CuttingUntilEmptyReadsTheWholeList) {
  // Two marks in a row give an empty middle field. A trailing separator would give no empty last
  // field here, since "a," cuts to "a" and an empty rest stops the loop, although FieldCount
  // counts it as 2.
  std::string text = "x\x03\x03z";
  std::vector<std::string> fields;
  while (!text.empty()) fields.push_back(CutField(text, kMark));
  EXPECT_EQ(fields, (std::vector<std::string>{"x", "", "z"}));
}

// ===========================================================================
// Dates by type
// ===========================================================================

TEST(LibStrsDateTypes, FormatDateByTypeWritesEachForm) {
  struct Case {
    int type;
    std::string separator;
    TDateTime date;
    std::string text;
  };
  // The YY and YYY types count years from 1911: 2010 gives 99, 2024 gives 113 (wider than two
  // digits when needed), 1912 gives 01. YYY pads to three digits and YYYYMMDD to four. Only the
  // separator's first character is written, yet "年" comes out whole, so that is a character, not a
  // byte.
  const Case cases[] = {
      {dt_YYYYMMDD, "/", Ymd(2024, 3, 7), "2024/03/07"},
      {dt_YYYYMMDD, "", Ymd(2024, 3, 7), "20240307"},
      {dt_MMDDYYYY, "-/", Ymd(2024, 3, 7), "03-07-2024"},  // first character only
      {dt_DDMMYYYY, "/", Ymd(2024, 3, 7), "07/03/2024"},
      {dt_YYMMDD, "/", Ymd(2010, 5, 1), "99/05/01"},
      {dt_YYYMMDD, "/", Ymd(2010, 5, 1), "099/05/01"},
      {dt_YYMMDD, ".", Ymd(2024, 3, 7), "113.03.07"},     // minimum widths
      {dt_YYYMMDD, "/", Ymd(2024, 3, 7), "113/03/07"},
      {dt_YYMMDD, "/", Ymd(1912, 1, 2), "01/01/02"},
      {dt_YYYYMMDD, "/", Ymd(987, 12, 31), "0987/12/31"},
      {dt_YYYYMMDD, "年", Ymd(2024, 3, 7), "2024年03年07"},
      {dt_DDMMYYYY, "/", Ymd(2024, 3, 7) + 0.75, "07/03/2024"},  // time of day ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " / " + c.separator + " / " + c.text);
    std::string result = "stale";
    FormatDateByType(c.type, c.separator, c.date, result);
    EXPECT_EQ(result, c.text);
  }
}

TEST(LibStrsDateTypes, FormatYearMonthByTypeWritesEachForm) {
  struct Case {
    int type;
    std::string separator;
    TDateTime date;
    std::string text;
  };
  // Same year rules as the full date, with the day dropped; the MM and DD types both write month,
  // then year.
  const Case cases[] = {
      {dt_YYYYMMDD, "", Ymd(2024, 3, 7), "202403"},
      {dt_MMDDYYYY, "-", Ymd(2024, 3, 7), "03-2024"},
      {dt_DDMMYYYY, "/", Ymd(2024, 3, 7), "03/2024"},
      {dt_YYMMDD, "/", Ymd(2010, 5, 1), "99/05"},
      {dt_YYYMMDD, "/", Ymd(2010, 5, 1), "099/05"},
      {dt_YYMMDD, "/", Ymd(2024, 3, 7), "113/03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " / " + c.text);
    std::string result = "stale";
    FormatYearMonthByType(c.type, c.separator, c.date, result);
    EXPECT_EQ(result, c.text);
  }
}

TEST(LibStrsDateTypes, FormattingWithoutADateOrTypeLeavesTheStatedResult) {
  using Formatter = void (*)(int, const std::string&, TDateTime, std::string&);
  for (Formatter format : {Formatter{FormatDateByType}, Formatter{FormatYearMonthByType}}) {
    struct Case {
      int type;
      TDateTime date;
      std::string result;
    };
    // Date 0 gives "" even with dt_NoneCare, whose known date is left as "stale", so the no-date
    // check runs before the type check.
    const Case cases[] = {
        {dt_YYYYMMDD, 0, ""},                     // no date
        {dt_NoneCare, 0, ""},                     // no date whatever the type
        {dt_NoneCare, Ymd(2024, 3, 7), "stale"},  // unknown type: untouched
        {6, Ymd(2024, 3, 7), "stale"},
        {-1, Ymd(2024, 3, 7), "stale"},
        {dt_YYYYMMDD, 1e9, ""},                   // beyond the year 9999
        {dt_YYYYMMDD, std::nan(""), ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.type) + " / " + std::to_string(c.date));
      std::string result = "stale";
      format(c.type, "/", c.date, result);
      EXPECT_EQ(result, c.result);
    }
  }
}

TEST(LibStrsDateTypes, ParseDateByTypeReadsTypedDates) {
  struct Case {
    std::string text;
    int type;
    std::string separator;
    TDateTime date;
  };
  // Results are 0 when there is no date. YY years add 1911 back: "8088" reads as 9999, while
  // "8089" would be 10000 and is refused. The day is added to the first of the month: "2024/02/30"
  // is 1 February plus 29 days, 1 March; "2024/01/366" is 1 January plus 365, 31 December of the
  // leap year 2024. The month must lie in 1-12.
  const Case cases[] = {
      {"2024/03/07", dt_YYYYMMDD, "/", Ymd(2024, 3, 7)},
      {"03/07/2024", dt_MMDDYYYY, "/", Ymd(2024, 3, 7)},
      {"07/03/2024", dt_DDMMYYYY, "/", Ymd(2024, 3, 7)},
      {"113/03/07", dt_YYMMDD, "/", Ymd(2024, 3, 7)},
      {"99/05/01", dt_YYMMDD, "/", Ymd(2010, 5, 1)},
      {"099/05/01", dt_YYYMMDD, "/", Ymd(2010, 5, 1)},
      {" 2024 / 3 / 7 ", dt_YYYYMMDD, "/", Ymd(2024, 3, 7)},  // fields trimmed
      {"2024-03-07", dt_YYYYMMDD, "-", Ymd(2024, 3, 7)},
      {"2024/03/07/junk", dt_YYYYMMDD, "/", Ymd(2024, 3, 7)},  // only three fields are read
      // The day counts from the first of the month.
      {"2024/02/30", dt_YYYYMMDD, "/", Ymd(2024, 3, 1)},
      {"2024/01/366", dt_YYYYMMDD, "/", Ymd(2024, 12, 31)},
      {"8088/12/31", dt_YYMMDD, "/", Ymd(9999, 12, 31)},
      // No date.
      {"20240105", dt_YYYYMMDD, "/", 0},  // typed without separators
      {"2024/00/10", dt_YYYYMMDD, "/", 0},
      {"2024/13/01", dt_YYYYMMDD, "/", 0},
      {"10000/01/01", dt_YYYYMMDD, "/", 0},
      {"8089/01/01", dt_YYMMDD, "/", 0},  // the year 10000
      {"9999/12/32", dt_YYYYMMDD, "/", 0},  // past the last day
      {"2024/-3/07", dt_YYYYMMDD, "/", 0},
      {"2024/03/x", dt_YYYYMMDD, "/", 0},
      {"2024/03", dt_YYYYMMDD, "/", 0},
      {"2024/03/07", dt_NoneCare, "/", 0},
      {"2024/03/07", 6, "/", 0},
      {"99999999999999999999/1/1", dt_YYMMDD, "/", 0},
      {"2024/1/99999999999999999", dt_YYYYMMDD, "/", 0},
      {"   ", dt_YYYYMMDD, "/", 0},
      {"", dt_YYYYMMDD, "/", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.type));
    EXPECT_EQ(ParseDateByType(c.text, c.type, c.separator), c.date);
  }
}

TEST(LibStrsDateTypes, ParsingReadsBackWhatFormattingWrites) {
  // 1912-01-01 is the first date whose YY year is 1, 9999-12-31 the last writable one, and 29
  // February tests the leap day.
  const TDateTime dates[] = {Ymd(1912, 1, 1), Ymd(2010, 5, 1), Ymd(2024, 2, 29), Ymd(9999, 12, 31)};
  // Takes every integer type from dt_YYYYMMDD through dt_YYYMMDD, so each type between them must
  // both write and read.
  for (int type = dt_YYYYMMDD; type <= dt_YYYMMDD; ++type) {
    for (TDateTime date : dates) {
      std::string text;
      FormatDateByType(type, "/", date, text);
      SCOPED_TRACE(std::to_string(type) + " / " + text);
      EXPECT_EQ(ParseDateByType(text, type, "/"), date);
    }
  }
}

// ===========================================================================
// Compact dates
// ===========================================================================

TEST(LibStrsCompactDates, CompactToDateReadsExactlyEightCharacters) {
  struct Case {
    std::string text;
    TDateTime date;
  };
  // Only eight digits making a real day pass; a year of 0000, month 00 or day 00 gives 0, while
  // year 1 is read.
  const Case cases[] = {
      {"20240307", Ymd(2024, 3, 7)}, {"17530101", Ymd(1753, 1, 1)}, {"00010101", Ymd(1, 1, 1)},
      {"2024030", 0},                {"202403070", 0},              {"20240230", 0},
      {"00000101", 0},               {"20240001", 0},               {"20240300", 0},
      {"2024ab07", 0},               {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CompactToDate(c.text), c.date);
  }
}

TEST(LibStrsCompactDates, IsValidCompactDateChecksDateAndBounds) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The empty text is valid. The bounds are 17530101 and 99991231 and are compared against the
  // whole text, so "99991231x" falls above the upper one while the longer "202401011234" stays
  // below it.
  const Case cases[] = {
      {"", true},
      {"17530101", true},
      {"99991231", true},
      {"20240229", true},
      {"17521231", false},      // below the lower bound
      {"20240230", false},      // no such day
      {"20230229", false},
      {"2024ab01", false},
      {"2024011", true},        // length not tested: day "1"
      {"202401011234", true},   // only the first 8 make the date
      {"99991231x", false},     // the whole text is above the upper bound
      {"2024", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsValidCompactDate(c.text), c.valid);
  }
}

// ===========================================================================
// Calendar arithmetic
// ===========================================================================

TEST(LibStrsCalendar, ShiftDateMovesCompactTexts) {
  struct Case {
    std::string text, unit;
    int n;
    std::string result;
  };
  // Units are M, D or Y in either case. A month shift lowers the day to the month's end, as 31
  // January plus one month gives 29 February 2024. A year shift does not: 29 February plus one
  // year returns the input unchanged, while plus twelve months gives 28 February. Any result
  // outside the years 1-9999, including INT_MAX and INT_MIN shifts, gives "".
  const Case cases[] = {
      {"20240131", "M", 1, "20240229"},   // day lowered to the month's end
      {"20240331", "M", 1, "20240430"},
      {"20240315", "m", -3, "20231215"},
      {"20241215", "M", 1, "20250115"},
      {"20240115", "M", 11, "20241215"},  // month 12 of the same year
      {"20240115", "M", -1, "20231215"},
      {"20240229", "M", 12, "20250228"},
      {"20240101", "D", -1, "20231231"},
      {"20240228", "d", 2, "20240301"},
      {"20240307", "D", 0, "20240307"},
      {"20240229", "Y", 1, "20240229"},   // no 29 February: input kept
      {"20240229", "y", 4, "20280229"},
      {"20240307", "Y", -1, "20230307"},
      // Other units and inputs.
      {"20240307", "W", 1, ""},
      {"20240307", "", 1, ""},
      {"20240307", "DD", 1, ""},
      {"", "D", 1, ""},
      {"2024030", "D", 1, ""},
      {"20240230", "D", 1, ""},
      // Leaving the years 1-9999.
      {"99991215", "M", 1, ""},
      {"00010115", "M", -1, ""},
      {"20240131", "M", INT_MAX, ""},
      {"20240131", "M", INT_MIN, ""},
      {"99990101", "Y", 1, ""},
      {"99991231", "D", 1, ""},
      {"00010101", "D", -1, ""},
      {"20240131", "D", INT_MAX, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + c.unit + " " + std::to_string(c.n));
    std::string result = "stale";
    ShiftDate(Variant(c.text), c.unit, c.n, result);
    EXPECT_EQ(result, c.result);
  }
}

TEST(LibStrsCalendar, ShiftDateTakesDateValuesAndNothingElse) {
  struct Case {
    const char* name;
    Variant value;
    std::string result;
  };
  // Date values lose their time of day, and texts work both as ANSI and as unicode; a plain number
  // is refused even though a date value is numeric.
  const Case cases[] = {
      {"date", Variant::FromDate(Ymd(2024, 1, 31)), "20240229"},
      {"date with time", Variant::FromDate(Ymd(2024, 1, 31) + 0.5), "20240229"},
      {"unicode text", Variant::Unicode("20240131"), "20240229"},
      {"date 0", Variant::FromDate(0), ""},
      {"date beyond 9999", Variant::FromDate(1e9), ""},
      {"integer", Variant(45322), ""},
      {"real", Variant(45322.0), ""},
      {"null", Variant::Null(), ""},
      {"empty", Variant(), ""},
      {"array", Variant::ArrayOf({Variant("20240131")}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string result = "stale";
    ShiftDate(c.value, "M", 1, result);
    EXPECT_EQ(result, c.result);
  }
}

// Before 30 December 1899 a date's time of day counts forward from its
// negative day; a shift by days moves the calendar day whatever the time.
TEST(LibStrsCalendar, ShiftDateByDaysMovesTheCalendarDayAcrossTheStartOfTheCount) {
  struct Case {
    TDateTime value;
    int n;
    std::string result;
  };
  // Taking the floor of -1.25 would give day -2, 28 December, and the shift by 2 would land on 30
  // December; the expected 31 December needs day -1 with its time counted forward.
  const Case cases[] = {
      {Ymd(1899, 12, 29) - 0.25, 2, "18991231"},   // 29 December 06:00 is -1.25
      {Ymd(1899, 12, 31) + 0.75, -3, "18991228"},
      {Ymd(1899, 12, 29) - 0.25, 0, "18991229"},
      {Ymd(45, 11, 3) - 0.3, 3276921, "90170930"},
      {Ymd(2024, 1, 31) + 0.5, 1, "20240201"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " + " + std::to_string(c.n));
    std::string result;
    ShiftDate(Variant::FromDate(c.value), "D", c.n, result);
    EXPECT_EQ(result, c.result);
  }
}

TEST(LibStrsCalendar, DaysInMonthFollowsTheGregorianRule) {
  struct Case {
    int year, month, days;
  };
  // 1900 is divisible by 100 but not by 400, so February has 28 days; 2000 is divisible by 400 and
  // has 29. A month outside 1-12 gives 0.
  const Case cases[] = {
      {1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {2024, 1, 31},
      {2024, 4, 30}, {2024, 12, 31}, {2024, 13, 0}, {2024, 0, 0},  {2024, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
  }
}

// ===========================================================================
// Values
// ===========================================================================

TEST(LibStrsValues, IfThenValueCopiesTheChosenValue) {
  const Variant yes("Y");
  const Variant no(0);
  // The chosen value keeps its own type: the text stays a String and the 0 an Integer, with no
  // conversion between the two.
  const Variant chosenTrue = IfThenValue(true, yes, no);
  const Variant chosenFalse = IfThenValue(false, yes, no);
  EXPECT_EQ(chosenTrue.Type(), VarType::String);
  EXPECT_EQ(chosenTrue.TextRef(), "Y");
  EXPECT_EQ(chosenFalse.Type(), VarType::Integer);
  EXPECT_EQ(chosenFalse.ToInt(), 0);
}

TEST(LibStrsValues, IsEmptyOrNullOnlyForUnassignedAndNull) {
  EXPECT_TRUE(IsEmptyOrNull(Variant()));
  EXPECT_TRUE(IsEmptyOrNull(Variant::Null()));
  EXPECT_FALSE(IsEmptyOrNull(Variant("")));
  EXPECT_FALSE(IsEmptyOrNull(Variant::Unicode("")));
  EXPECT_FALSE(IsEmptyOrNull(Variant(0)));
  EXPECT_FALSE(IsEmptyOrNull(Variant(false)));
  // Array(0, -1) has no elements, yet as an array it still counts as a value.
  EXPECT_FALSE(IsEmptyOrNull(Variant::Array(0, -1)));
}

// The program may switch the decimal separator; the text reader must not follow.
class LibStrsTextToFloat : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before the change so TearDown can restore the settings the program had.
    saved_ = FormatSettings();
    FormatSettings().DecimalSeparator = ',';
  }
  void TearDown() override { FormatSettings() = saved_; }

 private:
  TFormatSettings saved_;
};

TEST_F(LibStrsTextToFloat, ReadsPointDecimalsOrGivesTheDefault) {
  struct Case {
    std::string text;
    double value;
  };
  const double kDefault = -99;
  // Only the whole text in point notation is read, exponent allowed; a comma, surrounding spaces,
  // trailing characters, a second point, nan or inf all give the default.
  const Case cases[] = {
      {"1.5", 1.5},      {"-2", -2},        {"0.25", 0.25},     {"1e3", 1000},
      {"1,5", kDefault}, {"abc", kDefault}, {"", kDefault},     {" 1.5", kDefault},
      {"1.5 ", kDefault}, {"1.5x", kDefault}, {"1.2.3", kDefault}, {"nan", kDefault},
      {"inf", kDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextToFloatDef(c.text, kDefault), c.value);
  }
}

// ===========================================================================
// Texts
// ===========================================================================

TEST(LibStrsTexts, ReplaceAllTextReplacesAndTrims) {
  struct Case {
    std::string text, search, replacement;
    bool trim;
    std::string result;
  };
  // Removal restarts from the start: "aabb" minus "ab" gives "ab", then "". With replacement "a":
  // "aabb" becomes "aab", then "aa". Replacements at least as long as the search run once: "aab"
  // gives "a" + "bbaa" = "abbaa". Trimming takes spaces and control characters from both ends,
  // even when an empty search replaces nothing.
  const Case cases[] = {
      {"a-b-c", "-", "", true, "abc"},
      {"  x--y \t", "-", "", true, "xy"},
      {"  x--y  ", "-", "", false, "  xy  "},
      {"\x01\tx\r\n", "-", "", true, "x"},   // control characters trimmed too
      {"Ab ab", "ab", "", false, "Ab "},    // search with regard to case
      {"ab-AB", "ab", "AB", false, "ab-AB"},  // equal without case: untouched
      // Restarting from the beginning removes what a removal forms.
      {"aabb", "ab", "", false, ""},
      {"aabb", "ab", "a", false, "aa"},
      {"xxyy", "xy", "", true, ""},
      // A replacement holding the search text: each occurrence once.
      {"a-b", "-", "--", false, "a--b"},
      {"aa", "a", "aa", false, "aaaa"},
      // A longer replacement, whose restarting would grow the text forever.
      {"aab", "ab", "bbaa", false, "abbaa"},
      {"a.b.c", ".", "::", false, "a::b::c"},
      // An empty search text.
      {" ab ", "", "x", true, "ab"},
      {" ab ", "", "x", false, " ab "},
      {"", "a", "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.search + " / " + c.replacement);
    EXPECT_EQ(ReplaceAllText(c.text, c.search, c.replacement, c.trim), c.result);
  }
}

TEST(LibStrsTexts, JoinCountedMarksEveryPart) {
  // Element 0 gives the count 2, so only items 1 and 2 are joined and "unused" is dropped. The
  // prefix, the count and each item are each followed by the mark, and the result is a unicode
  // text whatever the items' types.
  const Variant list = Variant::ArrayOf({Variant(2), Variant("成本"), Variant::Unicode("b"), Variant("unused")});
  const Variant joined = JoinCounted("P", list);
  EXPECT_EQ(joined.Type(), VarType::UString);
  EXPECT_EQ(joined.TextRef(), "P\x03" "2\x03成本\x03" "b\x03");

  // An empty prefix is still followed by the mark, and a count of 0 adds no items.
  const Variant none = JoinCounted("", Variant::ArrayOf({Variant(0)}));
  EXPECT_EQ(none.Type(), VarType::UString);
  EXPECT_EQ(none.TextRef(), "\x03" "0\x03");
}

TEST(LibStrsTexts, JoinCountedGivesEmptyTextForBadLists) {
  struct Case {
    const char* name;
    Variant list;
  };
  // Each bad list yields an empty unicode text rather than Null; Array(1, 2) starts at index 1, so
  // it has no count.
  const Case cases[] = {
      {"not an array", Variant("2")},
      {"empty", Variant()},
      {"count beyond the items", Variant::ArrayOf({Variant(3), Variant("a")})},
      {"count not a number", Variant::ArrayOf({Variant("two"), Variant("a")})},
      {"negative count", Variant::ArrayOf({Variant(-1)})},
      {"no element 0", Variant::Array(1, 2)},
      {"item not a text", Variant::ArrayOf({Variant(1), Variant::Null()})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Variant joined = JoinCounted("P", c.list);
    EXPECT_EQ(joined.Type(), VarType::UString);
    EXPECT_EQ(joined.TextRef(), "");
  }
}

TEST(LibStrsTexts, ButtonCaptionLooksUpWithRegardToCase) {
  struct Case {
    std::string name, caption;
  };
  // Names must match exactly; "yes", a trailing space or an unknown name come back unchanged, and
  // "" stays "".
  const Case cases[] = {
      {"Yes", "是(&Y)"},        {"No", "否(&N)"},          {"OK", "确定"},
      {"Cancel", "取消"},       {"Abort", "中断(&A)"},     {"Retry", "重试(&R)"},
      {"Ignore", "忽略(&I)"},   {"All", "全部(&A)"},       {"NoToAll", "全否(&o)"},
      {"YesToAll", "全是(&A)"}, {"Help", "帮助(&H)"},
      {"yes", "yes"},           {"OK ", "OK "},            {"Maybe", "Maybe"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ButtonCaption(c.name), c.caption);
  }
}

// ===========================================================================
// System
// ===========================================================================

TEST(LibStrsSystem, TempDirectoryIsTheCanonicalFolderWithSlash) {
  test::TempDir dir;
  const std::string linkPath = dir / "link";
  std::filesystem::create_directory_symlink(dir.Path(), linkPath);
  // TMPDIR points through a symlink and ends in a slash; the result must resolve the link and end
  // in exactly one slash.
  test::ScopedEnv tmpdir("TMPDIR", linkPath + "/");

  const std::string canonical = std::filesystem::canonical(dir.Path()).string();
  EXPECT_EQ(GetTempDirectory(), canonical + "/");
}

TEST(LibStrsSystem, TempDirectoryLongerThan260CharactersIsEmpty) {
  test::TempDir dir;
  std::string deep = dir.Path();
  while (deep.size() <= 260) deep += "/" + std::string(50, 'd');
  std::filesystem::create_directories(deep);
  test::ScopedEnv tmpdir("TMPDIR", deep);

  EXPECT_EQ(GetTempDirectory(), "");
}

TEST(LibStrsSystem, OnlyTheDottedLoopbackTextIsLoopback) {
  EXPECT_TRUE(IsLoopbackAddress("127.0.0.1"));
  // Only the exact text counts: a host name, other 127 addresses, padding, IPv6 and zero-padded
  // octets are all refused.
  for (const char* other : {"localhost", "127.0.0.2", " 127.0.0.1", "127.0.0.1 ", "::1",
                            "127.000.000.001", "", "0.0.0.0"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(IsLoopbackAddress(other));
  }
}

}  // namespace
}  // namespace qv
