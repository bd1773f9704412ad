// The check of job requests: well-formed requests of every job kind are
// accepted with what the server stores and schedules; each way a frame can
// be broken is refused naming the item, what was expected and what came, in
// the request's language; nothing a client sends makes the check throw.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "RequestFixture.h"
#include "platform/automation/Automation.h"
#include "service/RequestCheck.h"

namespace appserver::service::test {
namespace {

using qv::Variant;

// The fixture's queue request uses generation mode 0 and Simplified Chinese captions, which give
// the expected mode, the absent start and the language checked below.
TEST(RequestCheck, AcceptsAJobForTheQueueWithWhatTheServerStores) {
  const RequestCheck check = CheckRequest(QueueRequest());
  ASSERT_TRUE(check.Accepted()) << check.Reason;
  const JobRequest& job = check.Job;
  EXPECT_EQ(job.Program, "PQLR52");
  EXPECT_EQ(job.Company, "C01");
  EXPECT_EQ(job.User, "U01");
  EXPECT_EQ(job.Database, "DEMO");
  EXPECT_EQ(job.ServerProgram, "PQLR52S.Class1");
  EXPECT_EQ(job.ReportKind, "R");
  EXPECT_EQ(job.Mode, GenerationMode::Queue);
  EXPECT_FALSE(job.Start.has_value());
  // Output kinds and option count come from environment entries 13 and 3, 1 and 9 in the fixture.
  EXPECT_EQ(job.OutputKinds, 1);
  EXPECT_EQ(job.OptionCount, 9);
  // Values keep the request's numbering from 1, so index 4 is the sp04 year-month range.
  EXPECT_EQ(job.Values[4], QueueRequest()[2][4]);
  EXPECT_FALSE(job.Periodic.has_value());
  EXPECT_EQ(check.UserLanguage, Language::SimplifiedChinese);
}

// Mode 2 gives the job a start, taken from environment entry 11, the fixture's 2025-03-20 08:30.
TEST(RequestCheck, ATimedJobStartsAtItsGenerationTime) {
  const RequestCheck check = CheckRequest(TimedRequest());
  ASSERT_TRUE(check.Accepted()) << check.Reason;
  ASSERT_TRUE(check.Job.Start.has_value());
  EXPECT_EQ(*check.Job.Start, At(2025, 3, kTimedDay, 8, 30));
}

// Entries beyond the fourteenth are accepted as long as entry 2 states the new count, and they are
// kept in ExtraEnvironment.
TEST(RequestCheck, KeepsEnvironmentEntriesAfterTheFourteenth) {
  Variant request = QueueRequest();
  Variant env = Variant::Array(1, 15);
  // Copies the fourteen fixture entries into the wider array, which starts at 1 like the original.
  for (int i = 1; i <= 14; ++i) env[i] = request[0][i];
  // Entry 2 must equal the number of entries, so it follows the widening from 14 to 15; left at 14
  // the request is refused, as in the "entry count not the count" frame.
  env[2] = 15;
  env[15] = U("extra");
  request[0] = env;
  const RequestCheck check = CheckRequest(request);
  ASSERT_TRUE(check.Accepted()) << check.Reason;
  ASSERT_EQ(check.Job.ExtraEnvironment.size(), 1u);
  EXPECT_EQ(check.Job.ExtraEnvironment[0], U("extra"));
}

// The fixture's periodic request carries the lower-case kind r, yet the job stores R, so the
// stored kind is the upper-case form.
TEST(RequestCheck, AcceptsAPeriodicJobWithItsScheduleAndDateShifts) {
  const RequestCheck check = CheckRequest(PeriodicRequest());
  ASSERT_TRUE(check.Accepted()) << check.Reason;
  EXPECT_EQ(check.Job.ReportKind, "R");
  ASSERT_TRUE(check.Job.Start.has_value());
  // Start is environment entry 11, 2025-04-10 08:05, which agrees with the schedule's day 10 and
  // run time.
  EXPECT_EQ(*check.Job.Start, At(2025, 4, 10, 8, 5));
  ASSERT_TRUE(check.Job.Periodic.has_value());
  const PeriodicSchedule& schedule = *check.Job.Periodic;
  // Hour and minute are read from the settings' run time text 08:05.
  EXPECT_EQ(schedule.Hour, 8);
  EXPECT_EQ(schedule.Minute, 5);
  // Cycle element 0 is 2, months; its inner array [0, "1", "10"] gives not-by-weekday, every 1
  // month and day 10.
  EXPECT_EQ(schedule.Kind, CycleKind::Months);
  EXPECT_FALSE(schedule.ByWeekday);
  EXPECT_EQ(schedule.Every, 1);
  EXPECT_EQ(schedule.DayOfMonth, 10);
  // The range ["20250314", 0] keeps the start date as written and, with end mode 0, never ends.
  EXPECT_EQ(schedule.StartDate, "20250314");
  EXPECT_EQ(schedule.End, CycleEnd::Never);
  ASSERT_EQ(schedule.Shifts.size(), 1u);
  // The one shift entry has 14 #3-separated fields, so it is a range shift; field 2 names sp04 and
  // field 14 names option 4.
  const DateShift& shift = schedule.Shifts[0];
  EXPECT_TRUE(shift.Range);
  EXPECT_EQ(shift.Control, "sp04");
  EXPECT_TRUE(shift.YearMonth);
  EXPECT_EQ(shift.Index, 4);
  EXPECT_TRUE(shift.Begin.Apply);
  // Field 4 of the shift text, -1, is the begin count: the month before the run.
  EXPECT_EQ(shift.Begin.Count, -1);
  EXPECT_TRUE(shift.Begin.Months);
  EXPECT_TRUE(shift.End.Apply);
}

// The other cycle modes and ranges, each replacing items 2 and 3 of the settings.
TEST(RequestCheck, ReadsEveryCycleModeAndRange) {
  // cycle replaces settings item 2, range replaces settings item 3, and expect checks the schedule
  // read from them.
  struct Case {
    const char* name;
    Variant cycle, range;
    std::function<void(const PeriodicSchedule&)> expect;
  };
  const Case cases[] = {
      {"every 3 days, 5 runs", Variant::ArrayOf({Variant(0), U("3")}),
       Variant::ArrayOf({U("20250314"), Variant(1), U("5")}),
       [](const PeriodicSchedule& s) {
         // Cycle [0, "3"] is days with the count given as text; range end mode 1 with "5" ends
         // after five runs.
         EXPECT_EQ(s.Kind, CycleKind::Days);
         EXPECT_EQ(s.Every, 3);
         EXPECT_EQ(s.End, CycleEnd::AfterRuns);
         EXPECT_EQ(s.Runs, 5);
       }},
      {"every 2 weeks on Friday until an end date",
       Variant::ArrayOf({Variant(1), Variant::ArrayOf({U("2"), Variant(5)})}),
       Variant::ArrayOf({U("20250314"), Variant(2), U("20251231")}),
       [](const PeriodicSchedule& s) {
         // Weeks take [every, weekday] with every as text and weekday as an integer; range end
         // mode 2 ends on the given date.
         EXPECT_EQ(s.Kind, CycleKind::Weeks);
         EXPECT_EQ(s.Every, 2);
         EXPECT_EQ(s.Weekday, 5);
         EXPECT_EQ(s.EndDate, "20251231");
       }},
      {"every month on the last Sunday",
       Variant::ArrayOf({Variant(2), Variant::ArrayOf({Variant(1), U("1"), Variant(4), Variant(0)})}),
       Variant::ArrayOf({U("20250314"), Variant(0)}),
       [](const PeriodicSchedule& s) {
         // Element 0 of [1, "1", 4, 0] selects by weekday; then come every 1 month, ordinal 4 and
         // weekday 0.
         EXPECT_TRUE(s.ByWeekday);
         EXPECT_EQ(s.Ordinal, 4);
         EXPECT_EQ(s.Weekday, 0);
       }},
      {"every 1.5 hours", Variant::ArrayOf({Variant(3), Variant(1.5)}), Variant::ArrayOf({U("20250314"), Variant(0)}),
       [](const PeriodicSchedule& s) {
         // The hour count may be a fraction, so it is kept as a real number apart from Every.
         EXPECT_EQ(s.Kind, CycleKind::Hours);
         EXPECT_DOUBLE_EQ(s.EveryHours, 1.5);
       }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh periodic request so earlier replacements don't carry over.
    Variant request = PeriodicRequest();
    request[3][2] = c.cycle;
    request[3][3] = c.range;
    const RequestCheck check = CheckRequest(request);
    ASSERT_TRUE(check.Accepted()) << c.name << ": " << check.Reason;
    c.expect(*check.Job.Periodic);
    // An hourly cycle yields no start, though entry 11 still holds the generation time.
    if (check.Job.Periodic->Kind == CycleKind::Hours) {
      EXPECT_FALSE(check.Job.Start.has_value()) << c.name;
    }
  }
}

// ---- refusals ----

struct Garbage : qv::AutomationObject {
  // Every member answers empty or does nothing; the frames only need a value of the
  // automation-object kind, which the check refuses wherever it sits.
  Variant Invoke(std::string_view, std::vector<Variant>&) override { return {}; }
  Variant GetProperty(std::string_view, std::vector<Variant>&) override { return {}; }
  void PutProperty(std::string_view, const Variant&) override {}
};

// Wraps the text in depth one-element arrays, so Nested(3) is a text three arrays down; placed
// inside a request that is already nested, 20 passes the limit of 16.
Variant Nested(int depth) {
  Variant value = U("deep");
  for (int level = 0; level < depth; ++level) value = Variant::ArrayOf({value});
  return value;
}

// Copies the elements whose index lies in both bound ranges into a new array with bounds low to
// high; Resized(QueueRequest(), 1, 3) drops item 0, keeps items 1 and 2, and leaves item 3 as
// Variant::Array set it.
Variant Resized(const Variant& array, int low, int high) {
  Variant resized = Variant::Array(low, high);
  for (int i = std::max(low, array.LowBound()); i <= std::min(high, array.HighBound()); ++i) resized[i] = array[i];
  return resized;
}

// One refusal case: request builds a fresh request on each call, and reason is a fragment searched
// for in the English reason, so a short one checks just the end of a message another case shows in
// full.
struct Broken {
  const char* name;
  std::function<Variant()> request;
  const char* reason;  // in English, after "The job request is refused: "
};

// Builds the queue request and applies one change, so each frame breaks exactly one item.
Variant Queue(const std::function<void(Variant&)>& breakIt) {
  Variant request = QueueRequest();
  breakIt(request);
  return request;
}

// Same for the periodic request, whose items 3 and 4 hold the settings and the date-shift list.
Variant Periodic(const std::function<void(Variant&)>& breakIt) {
  Variant request = PeriodicRequest();
  breakIt(request);
  return request;
}

// Reasons number request items and array elements from their own low bound, environment entries
// and options from 1, and describe the offending value by its kind: empty, null, integer, real
// number, text or array bounds.
const Broken kBrokenFrames[] = {
    {"empty", [] { return Variant(); },
     "the request should be a one-dimensional array with bounds 0 to 2 (0 to 4 for a periodic job), but it is an empty "
     "value."},
    {"null", [] { return Variant::Null(); }, "but it is a null value."},
    {"a text", [] { return U("PQLR52"); }, "but it is the text \"PQLR52\"."},
    {"four items", [] { return Resized(QueueRequest(), 0, 3); }, "but it is an array with bounds 0 to 3."},
    {"indexed from 1", [] { return Resized(QueueRequest(), 1, 3); }, "but it is an array with bounds 1 to 3."},
    {"two dimensions", [] { return Variant::Array2(0, 2, 0, 0); }, "but it is a two-dimensional array."},
    {"an automation object inside",
     [] { return Queue([](Variant& r) { r[2][5] = Variant(std::make_shared<Garbage>()); }); },
     "the request should be a value without automation objects, but it is an automation object."},
    {"nested too deep", [] { return Queue([](Variant& r) { r[2][2] = Nested(20); }); },
     "the request should be a value nested at most 16 levels deep, but it is nested deeper."},
    {"huge nesting", [] { return Queue([](Variant& r) { r[2][2] = Nested(3000); }); }, "nested deeper."},
    {"environment not an array", [] { return Queue([](Variant& r) { r[0] = U("env"); }); },
     "request item 0 (environment) should be a one-dimensional array with bounds 1 to N, N from 14 to 64, but it is "
     "the "
     "text \"env\"."},
    {"an environment entry missing", [] { return Queue([](Variant& r) { r[0] = Resized(r[0], 1, 13); }); },
     "but it is an array with bounds 1 to 13."},
    {"entry count not the count", [] { return Queue([](Variant& r) { r[0][2] = 15; }); },
     "environment entry 2 (count of environment entries) should be the number of environment entries, 14, but it is "
     "the integer 15."},
    {"program in lower case", [] { return Queue([](Variant& r) { r[0][1] = U("pqlr52"); }); },
     "environment entry 1 (program) should be a program ID of at most 20 upper-case letters and digits, but it is the "
     "text \"pqlr52\"."},
    {"option count of the wrong kind", [] { return Queue([](Variant& r) { r[0][3] = U("9"); }); },
     "environment entry 3 (count of options) should be an integer from 4 to 256, but it is the text \"9\"."},
    {"no user", [] { return Queue([](Variant& r) { r[0][5] = U(""); }); },
     "environment entry 5 (user) should be a text that is not empty, but it is the empty text."},
    {"user as a number", [] { return Queue([](Variant& r) { r[0][5] = 7; }); }, "but it is the integer 7."},
    {"database null", [] { return Queue([](Variant& r) { r[0][6] = Variant::Null(); }); },
     "environment entry 6 (database) should be a text that is not empty, but it is a null value."},
    {"time stamp a real number", [] { return Queue([](Variant& r) { r[0][7] = 45730.5; }); },
     "environment entry 7 (time stamp) should be a valid date-time, but it is the real number 45730.5."},
    {"time stamp out of range", [] { return Queue([](Variant& r) { r[0][7] = Variant::FromDate(3e6); }); },
     "but it is an invalid date-time (3e+06)."},
    {"time stamp not a number",
     [] { return Queue([](Variant& r) { r[0][7] = Variant::FromDate(std::numeric_limits<double>::quiet_NaN()); }); },
     "should be a valid date-time, but it is an invalid date-time"},
    {"server program of another program", [] { return Queue([](Variant& r) { r[0][8] = U("PQLR53S.Class1"); }); },
     "environment entry 8 (server program) should be the program ID followed by S.Class1, \"PQLR52S.Class1\", but it "
     "is the text \"PQLR53S.Class1\"."},
    {"unknown report kind", [] { return Queue([](Variant& r) { r[0][9] = U("X"); }); },
     "environment entry 9 (report kind) should be \"R\" or \"CR\", but it is the text \"X\"."},
    {"periodic kind on a single job", [] { return Queue([](Variant& r) { r[0][9] = U("r"); }); },
     "should be \"R\" or \"CR\", but it is the text \"r\"."},
    {"generation mode 3", [] { return Queue([](Variant& r) { r[0][10] = 3; }); },
     "environment entry 10 (generation mode) should be an integer from 0 to 2, but it is the integer 3."},
    {"generation time missing", [] { return Queue([](Variant& r) { r[0][11] = Variant(); }); },
     "environment entry 11 (generation time) should be a valid date-time, but it is an empty value."},
    {"recipients null", [] { return Queue([](Variant& r) { r[0][12] = Variant::Null(); }); },
     "environment entry 12 (notification recipients) should be a text, but it is a null value."},
    {"no output kind", [] { return Queue([](Variant& r) { r[0][13] = 0; }); },
     "environment entry 13 (output kinds) should be an integer from 1 to 7, but it is the integer 0."},
    {"unreadable text", [] { return Queue([](Variant& r) { r[0][4] = Variant(std::string("\xb9\xab\xcb\xbe")); }); },
     "environment entry 4 (company) should be a text that is not empty, but it is unreadable text (4 bytes, not "
     "UTF-8)."},
    {"a caption missing", [] { return Queue([](Variant& r) { r[1] = Resized(r[1], 1, 8); }); },
     "request item 1 (option captions) should be a one-dimensional array with bounds 1 to 9, but it is an array with "
     "bounds 1 to 8."},
    {"values of other bounds than the captions", [] { return Queue([](Variant& r) { r[2] = Resized(r[2], 0, 9); }); },
     "request item 2 (option values) should be a one-dimensional array with bounds 1 to 9, but it is an array with "
     "bounds 0 to 9."},
    {"caption not a pair", [] { return Queue([](Variant& r) { r[1][3] = U("选择品号"); }); },
     "option caption 3 should be a one-dimensional array with bounds 0 to 1, but it is the text \"选择品号\"."},
    {"caption without its control", [] { return Queue([](Variant& r) { r[1][2][1] = U(""); }); },
     "option caption 2, element 1 should be a text that is not empty, but it is the empty text."},
    {"a value left null", [] { return Queue([](Variant& r) { r[2][5] = Variant::Null(); }); },
     "option value 5 should be a value that was filled in (not empty, not null), but it is a null value."},
    {"system entries out of place", [] { return Queue([](Variant& r) { r[1][9][1] = U("edDate"); }); },
     "option caption 9, element 1 should be the control name \"edPrintDate\", but it is the text \"edDate\"."},
    {"every-page flag as a text", [] { return Queue([](Variant& r) { r[2][7][1] = U("Y"); }); },
     "option value 7, element 1 should be a boolean, but it is the text \"Y\"."},
    {"sign-off block short", [] { return Queue([](Variant& r) { r[2][6] = Resized(r[2][6], 0, 4); }); },
     "option value 6 should be a one-dimensional array with bounds 0 to 5, but it is an array with bounds 0 to 4."},
    {"date type 6", [] { return Queue([](Variant& r) { r[2][8][0] = 6; }); },
     "option value 8, element 0 should be an integer from 1 to 5, but it is the integer 6."},
    {"print date 30 February", [] { return Queue([](Variant& r) { r[2][9] = U("20250230"); }); },
     "option value 9 should be the empty text or a date written YYYYMMDD, but it is the text \"20250230\"."},
    {"lower-case kind without the periodic items", [] { return Periodic([](Variant& r) { r = Resized(r, 0, 2); }); },
     "environment entry 9 (report kind) should be \"R\" or \"CR\", but it is the text \"r\"."},
    {"upper-case kind on a periodic job", [] { return Periodic([](Variant& r) { r[0][9] = U("R"); }); },
     "should be \"r\" or \"cr\", in lower case for a periodic job, but it is the text \"R\"."},
    {"periodic job for the queue", [] { return Periodic([](Variant& r) { r[0][10] = 0; }); },
     "environment entry 10 (generation mode) should be 2 (at a given time) for a periodic job, but it is the integer "
     "0."},
    {"settings not marked", [] { return Periodic([](Variant& r) { r[3][0] = U("N"); }); },
     "periodic settings item 0 (periodic mark) should be the text \"Y\", but it is the text \"N\"."},
    {"run time 24:00", [] { return Periodic([](Variant& r) { r[3][1] = U("24:00"); }); },
     "periodic settings item 1 (run time) should be a run time written HH:MM, 00:00 to 23:59, but it is the text "
     "\"24:00\"."},
    {"cycle kind 4", [] { return Periodic([](Variant& r) { r[3][2][0] = 4; }); },
     "periodic settings item 2 (cycle mode), element 0 should be an integer from 0 to 3, but it is the integer 4."},
    {"count of days not a number",
     [] { return Periodic([](Variant& r) {
            // The count of days may be an integer or its digits as text; "x" is neither.
            r[3][2] = Variant::ArrayOf({Variant(0), U("x")});
          }); },
     "periodic settings item 2 (cycle mode), element 1 should be an integer from 1 to 999 (or its text), but it is the "
     "text \"x\"."},
    {"weekday 7",
     [] {
       return Periodic([](Variant& r) {
         // Weekdays run 0 to 6; the reason's path repeats element 1 because the weekday sits at
         // element 1 of the cycle's element 1.
         r[3][2] = Variant::ArrayOf({Variant(1), Variant::ArrayOf({U("1"), Variant(7)})});
       });
     },
     "element 1, element 1 should be an integer from 0 to 6, but it is the integer 7."},
    {"by weekday without the weekday",
     [] { return Periodic([](Variant& r) {
            // The by-weekday monthly form takes four elements, as in [1, "1", 4, 0]; here the
            // weekday is missing.
            r[3][2][1] = Variant::ArrayOf({Variant(1), U("1"), Variant(0)});
          }); },
     "periodic settings item 2 (cycle mode), element 1 should be a one-dimensional array with bounds 0 to 3, but it is "
     "an array with bounds 0 to 2."},
    {"day 32", [] { return Periodic([](Variant& r) { r[3][2][1][2] = U("32"); }); },
     "should be an integer from 1 to 31 (or its text), but it is the text \"32\"."},
    {"no hours", [] { return Periodic([](Variant& r) {
                        // Zero hours is refused and reported as the real number 0, since the
                        // replacement is the double 0.0.
                        r[3][2] = Variant::ArrayOf({Variant(3), Variant(0.0)});
                      }); },
     "should be a number of hours above 0 and at most 999999, but it is the real number 0."},
    {"start 31 April", [] { return Periodic([](Variant& r) { r[3][3][0] = U("20250431"); }); },
     "periodic settings item 3 (cycle range), element 0 should be a date written YYYYMMDD, but it is the text "
     "\"20250431\"."},
    {"end before the start",
     [] {
       // End mode 2 with an end date one day before the start date 20250314.
       return Periodic([](Variant& r) { r[3][3] = Variant::ArrayOf({U("20250314"), Variant(2), U("20250313")}); });
     },
     "periodic settings item 3 (cycle range), element 2 should be a date not before the start date 20250314, but it is "
     "the text \"20250313\"."},
    {"runs without their count",
     [] { return Periodic([](Variant& r) {
            // End mode 1, after a number of runs, needs the count as element 2, so bounds 0 to 1
            // are too short.
            r[3][3] = Variant::ArrayOf({U("20250314"), Variant(1)});
          }); },
     "periodic settings item 3 (cycle range) should be a one-dimensional array with bounds 0 to 2, but it is an array "
     "with bounds 0 to 1."},
    {"shift count not the count", [] { return Periodic([](Variant& r) { r[4][0] = 2; }); },
     "request item 4 (date-shift list), element 0 should be the number of entries, 1, but it is the integer 2."},
    {"shift entry cut short", [] { return Periodic([](Variant& r) { r[4][1] = U("0\x03sp04\x03Y"); }); },
     "request item 4 (date-shift list), element 1 should be a text of 14 fields (a range) or 9 fields (a single date) "
     "separated by #3, but it is the text \"0#3sp04#3Y\"."},
    {"shift of 100 months",
     [] {
       return Periodic([](Variant& r) {
         // A 14-field range entry like the fixture's but with 100 as the begin count, outside -99
         // to 99; the literal is split after each #3 that a digit follows, since a hex escape
         // would also swallow that digit.
         r[4][1] =
             U("0\x03sp04\x03Y\x03"
               "100\x03"
               "1\x03"
               "0\x03"
               "0\x03N\x03"
               "0\x03"
               "0\x03"
               "0\x03"
               "0\x03M\x03"
               "4");
       });
     },
     "date-shift entry 1, field 4 (count) should be an integer from -99 to 99, but it is the text \"100\"."},
    {"shift pointing at another condition",
     [] {
       return Periodic([](Variant& r) {
         // Field 14 says option 3 while sp04 is option 4, so the entry no longer points at its
         // control's option.
         r[4][1] =
             U("0\x03sp04\x03Y\x03-1\x03"
               "1\x03"
               "0\x03"
               "0\x03N\x03"
               "0\x03"
               "0\x03"
               "0\x03"
               "0\x03M\x03"
               "3");
       });
     },
     "date-shift entry 1, field 14 should be the number of the option whose control is \"sp04\", but it is the text "
     "\"3\"."},
    {"range shift on a value that is no range", [] { return Periodic([](Variant& r) { r[2][4] = U("202401"); }); },
     "option value 4 should be a range value (an array with bounds up to 2 at least), but it is the text \"202401\"."},
    {"shifted values lost", [] { return Periodic([](Variant& r) { r[2] = U(""); }); },
     "request item 2 (option values) should be a one-dimensional array with bounds 1 to 9, but it is the empty text."},
};

// English is forced so the fragments match; rfind at position 0 tests that the reason starts with
// the refusal prefix.
TEST(RequestCheck, RefusesEachBrokenFrameNamingItsItem) {
  for (const Broken& c : kBrokenFrames) {
    const RequestCheck check = CheckRequest(c.request(), Language::English);
    ASSERT_FALSE(check.Accepted()) << c.name;
    EXPECT_EQ(check.Reason.rfind("The job request is refused: ", 0), 0u) << c.name << ": " << check.Reason;
    EXPECT_NE(check.Reason.find(c.reason), std::string::npos) << c.name << ": " << check.Reason;
  }
}

// ---- the language of the reason ----

TEST(RequestCheck, RefusesInTheLanguageOfTheRequestsCaptions) {
  // Without a given language the check takes it from the captions' texts; a request with no
  // captions to read falls back to Simplified Chinese.
  struct Case {
    const char* name;
    Variant request;
    Language language;
    const char* reason;
  };
  // Empties the user entry, a refusal that leaves the captions intact for the language to be read
  // from.
  const auto noUser = [](Variant request) {
    request[0][5] = U("");
    return request;
  };
  const Case cases[] = {
      {"simplified", noUser(QueueRequest()), Language::SimplifiedChinese,
       "任务请求不合格：环境设置第 5 项（用户代号）应为非空的文字，实际是空文字。"},
      {"traditional", noUser(WithTraditionalCaptions(QueueRequest())), Language::TraditionalChinese,
       "工作請求不合格：環境設置第 5 項（使用者代號）應為非空的文字，實際是空文字。"},
      {"English", noUser(WithEnglishCaptions(QueueRequest())), Language::English,
       "The job request is refused: environment entry 5 (user) should be a text that is not empty, but it is the "
       "empty text."},
      {"nothing to tell by", Variant::Null(), Language::SimplifiedChinese,
       "任务请求不合格：任务请求应为下标 0 到 2（周期性任务为 0 到 4）的一维数组，实际是Null 值。"},
  };
  for (const Case& c : cases) {
    // Checks both the language read on its own and the one the check records.
    EXPECT_EQ(RequestLanguage(c.request), c.language) << c.name;
    const RequestCheck check = CheckRequest(c.request);
    EXPECT_EQ(check.UserLanguage, c.language) << c.name;
    EXPECT_EQ(check.Reason, c.reason) << c.name;
  }
}

// The captions are Simplified Chinese, yet the reason comes in the given Traditional Chinese;
// output kinds 8 lies outside 1 to 7.
TEST(RequestCheck, AGivenLanguageOverridesTheCaptions) {
  Variant request = QueueRequest();
  request[0][13] = 8;
  EXPECT_EQ(CheckRequest(request, Language::TraditionalChinese).Reason,
            "工作請求不合格：環境設置第 13 項（報表生成選項）應為1 到 7 之間的整數，實際是整數 8。");
  // LanguageNamed maps cht and ENG to their languages and an unknown name to Simplified Chinese.
  EXPECT_EQ(LanguageNamed("cht"), Language::TraditionalChinese);
  EXPECT_EQ(LanguageNamed("ENG"), Language::English);
  EXPECT_EQ(LanguageNamed("XYZ"), Language::SimplifiedChinese);
}

// A 100-letter program ID breaks the 20-character limit; the reason quotes only its first 40
// characters and an ellipsis.
TEST(RequestCheck, ShowsLongTextsShortened) {
  Variant request = QueueRequest();
  request[0][1] = U(std::string(100, 'A'));
  const std::string reason = CheckRequest(request, Language::English).Reason;
  EXPECT_NE(reason.find("\"" + std::string(40, 'A') + "…\""), std::string::npos) << reason;
}

// Every element of every request kind replaced by values of other kinds:
// the check answers each without throwing, and refuses every environment
// entry replaced by a value that is not a text.
TEST(RequestCheck, AnswersEveryReplacedElementWithoutThrowing) {
  // Values of many kinds the check could meet: empty, null, negative, huge, a lone separator text,
  // an array whose high bound is below its low bound, a nested array and an automation object.
  const Variant replacements[] = {Variant(), Variant::Null(),      Variant(-1), Variant(1e300),
                                  U("\x03"), Variant::Array(5, 4), Nested(3),   Variant(std::make_shared<Garbage>())};
  // Replaces each element of node in turn with every replacement, checks the whole root, restores
  // the element and then descends into it, so every element at every depth is tried while the rest
  // stays well-formed.
  std::function<void(Variant&, Variant&, bool)> visit = [&](Variant& root, Variant& node, bool environment) {
    if (!node.IsArray()) return;
    for (int i = node.LowBound(); i <= node.HighBound(); ++i) {
      const Variant kept = node[i];
      for (const Variant& replacement : replacements) {
        node[i] = replacement;
        RequestCheck check;
        EXPECT_NO_THROW(check = CheckRequest(root));
        // Refusal is expected only for direct environment entries given a non-text; elsewhere the
        // test asks only that the check answers.
        if (environment && !replacement.IsText()) {
          EXPECT_FALSE(check.Accepted()) << "entry " << i;
        }
      }
      // Restored before descending, so the elements below are tried inside the original value.
      node[i] = kept;
      visit(root, node[i], false);
    }
  };
  // The loop variable is a copy that visit changes and restores element by element.
  for (Variant request : {QueueRequest(), PeriodicRequest()}) {
    visit(request, request, false);
    // The environment is walked a second time with the flag set, because the walk from the root
    // passes false to every child.
    visit(request, request[0], true);
  }
}

}  // namespace
}  // namespace appserver::service::test
