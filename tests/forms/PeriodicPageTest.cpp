// The periodic page of the job form: turning the periodic job on and off,
// the cycle mode and range with the fields they require, the schedule, the
// first run shown in the timed generation fields, the corrections on
// leaving a field, the end date check and the periodic request.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "forms/JobFormFixture.h"
#include "forms/options/Schedule.h"

namespace qv::test {
namespace {

using Names = std::set<std::string>;

// Every test starts from OpenPeriodic, which fixes the clock, opens the form and presses the
// periodic button.
class PeriodicPageTest : public JobFormTest {
 protected:
  // The form with the periodic page open on 2024-01-10, a Wednesday.
  TJobReportForm& OpenPeriodic(TDateTime now = At(2024, 1, 10)) {
    // The clock is fixed before Open, so the start date and every first-run date are counted from
    // the chosen day. The default, 2024-01-10, is a Wednesday.
    Clock::SetFixed(now);
    Open();
    TogglePeriod();
    EXPECT_TRUE(form->btnPeriod->Down());
    return *form;
  }
  TSpinEdit& Spin(const std::string& name) {
    // The spin edit is found by component name, so the correction tests can loop over a list of
    // field names.
    auto* spin = ObjectAs<TSpinEdit>(form->FindComponent(name));
    EXPECT_NE(spin, nullptr) << name;
    return *spin;
  }
};

TEST_F(PeriodicPageTest, PeriodButtonDownOpensThePeriodicPageAndUpClosesIt) {
  TJobReportForm& form = OpenPeriodic();
  // Opening periodic makes the daily cycle's fields (meDay, meStartDate) and edDate required, on
  // top of the report's own edCustomer.
  ASSERT_EQ(Required(), Names({"meDay", "meStartDate", "edDate", "edCustomer"}));
  EXPECT_TRUE(form.tsPeriodOption->TabVisible());
  EXPECT_EQ(form.pgOption->ActivePage(), form.tsPeriodOption);
  EXPECT_FALSE(form.grpGenTime->Enabled());
  EXPECT_TRUE(form.rdoExceptTime->Checked());
  EXPECT_TRUE(form.pnlTime->Enabled());
  EXPECT_EQ(form.meStartDate->Text(), "2024/01/10");
  EXPECT_EQ(form.edDate->Text(), "2024/01/10");
  // ReportRequiredFields keeps only the report's own field, apart from the periodic ones.
  EXPECT_EQ(form.ReportRequiredFields, "edCustomer");

  // Turning periodic off goes back to the first page, queues the job again and leaves only
  // edCustomer required.
  TogglePeriod();
  EXPECT_FALSE(form.btnPeriod->Down());
  EXPECT_EQ(form.pgOption->ActivePage(), form.pgOption->Pages(0));
  EXPECT_TRUE(form.grpGenTime->Enabled());
  EXPECT_TRUE(form.rdoQueue->Checked());
  EXPECT_FALSE(form.rdoExceptTime->Checked());
  EXPECT_FALSE(form.pnlTime->Enabled());
  EXPECT_FALSE(form.tsPeriodOption->TabVisible());
  EXPECT_EQ(Required(), Names({"edCustomer"}));
}

// Sys001 picks the field order and Sys002 the separator. Type 1 is year first, 2 is month first, 3
// is day first, all for 2024-01-10.
TEST_F(PeriodicPageTest, StartDateIsTodayInTheUsersDateTypeAndSeparator) {
  const struct {
    const char* type;
    const char* separator;
    const char* shown;
  } cases[] = {{"1", "/", "2024/01/10"}, {"1", "-", "2024-01-10"}, {"2", "/", "01/10/2024"}, {"3", ".", "10.01.2024"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.separator);
    // The parameters are changed before each OpenPeriodic, so every case opens a form with its own
    // date format.
    host->Counter->SysParams["Sys001"] = c.type;
    host->Counter->SysParams["Sys002"] = c.separator;
    TJobReportForm& form = OpenPeriodic();
    EXPECT_EQ(form.meStartDate->Text(), c.shown);
    EXPECT_EQ(form.edDate->Text(), c.shown);
  }
}

// Cycle, range, date condition and shifts are set here. The start date is then moved to February.
// Turning off and on with the clock a day later must reset only the start date and edDate.
TEST_F(PeriodicPageTest, TurningOnAgainRestartsTodayButKeepsTheChosenSettings) {
  TJobReportForm& form = OpenPeriodic();
  input::Click(*form.rdoEveryMonth);
  input::Click(*form.rdomonth_2);
  form.meMonth_M2->SetText("3");
  ChooseItem(*form.cbo1Month_M2, 2);
  ChooseItem(*form.cbo2Month_M2, 5);
  form.meCycleRang_2->SetText("4");
  ASSERT_TRUE(form.rbCycleRang_2->Checked());
  ChooseCondition(1);
  // The row {true, "-1", 1, 1, "0"} becomes the entry "1|edShip|Y|-1|1|1|0|D" at index 1 of the
  // dynamic dates.
  SetRow(form.DateShifts.Single, {true, "-1", 1, 1, "0"});
  const std::vector<std::string> shifts = Entries();
  ASSERT_EQ(shifts[1], Entry("1|edShip|Y|-1|1|1|0|D"));
  form.meStartDate->SetText("2024/02/01");

  TogglePeriod();
  Clock::SetFixed(At(2024, 1, 11));
  TogglePeriod();

  EXPECT_EQ(form.meStartDate->Text(), "2024/01/11");
  EXPECT_EQ(form.edDate->Text(), "2024/01/11");
  EXPECT_TRUE(form.rdoEveryMonth->Checked());
  EXPECT_TRUE(form.rdomonth_2->Checked());
  EXPECT_TRUE(form.pnMonth->Visible());
  EXPECT_FALSE(form.pnDay->Visible());
  EXPECT_EQ(form.meMonth_M2->Text(), "3");
  EXPECT_EQ(form.cbo1Month_M2->ItemIndex(), 2);
  EXPECT_EQ(form.cbo2Month_M2->ItemIndex(), 5);
  EXPECT_EQ(form.meCycleRang_2->Text(), "4");
  EXPECT_TRUE(form.rbCycleRang_2->Checked());
  // The monthly weekday variant uses meMonth_M2 as its field. meCycleRang_2 is added to the
  // required fields separately, as the range field.
  EXPECT_EQ(form.CycleFields, "meMonth_M2,meStartDate");
  EXPECT_EQ(Required(), Names({"meMonth_M2", "meStartDate", "meCycleRang_2", "edDate", "edCustomer"}));
  EXPECT_EQ(Entries(), shifts);
  EXPECT_EQ(form.cbocondition->ItemIndex(), 1);
  EXPECT_TRUE(form.edChangeDate->Checked());
  EXPECT_EQ(form.seDay1->Text(), "-1");
  EXPECT_EQ(form.cboDay2->ItemIndex(), 1);
}

TEST_F(PeriodicPageTest, CycleModeShowsItsPanelAndRequiresItsFields) {
  TJobReportForm& form = OpenPeriodic();
  const struct {
    TRadioButton* radio;
    TPanel* panel;
    int left, top;
    const char* fields;
  } cases[] = {
      {form.rdoEveryWeek, form.pnWeek, 110, 13, "meWeek,meStartDate"},
      {form.rdoEveryMonth, form.pnMonth, 110, 13, "meMonth_M1,meMonth_D,meStartDate"},
      {form.rbEveryHour, form.pnEveryHour, 103, 70, "edEveryHour,meStartDate"},
      {form.rdoEveryday, form.pnDay, 110, 13, "meDay,meStartDate"},
  };
  // The panels share one spot. Each mode shows only its own panel and moves it into place.
  TPanel* const panels[] = {form.pnDay, form.pnWeek, form.pnMonth, form.pnEveryHour};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radio->Name());
    // Every panel is moved to 0,0 before each click, so the expected Left and Top can only come
    // from the click itself. The hourly panel goes to 103,70 and the others go to 110,13.
    for (TPanel* panel : panels) panel->SetBounds(0, 0, panel->Width(), panel->Height());
    input::Click(*c.radio);
    ASSERT_TRUE(c.radio->Checked());
    for (TPanel* panel : panels) EXPECT_EQ(panel->Visible(), panel == c.panel) << panel->Name();
    EXPECT_EQ(c.panel->Left(), c.left);
    EXPECT_EQ(c.panel->Top(), c.top);
    EXPECT_EQ(form.CycleFields, c.fields);
    Names expected = {"edDate", "edCustomer"};
    // Required fields are always the mode's CycleFields, split at the commas, plus edDate and
    // edCustomer.
    for (const std::string& name : ListEntries(c.fields)) expected.insert(name);
    EXPECT_EQ(Required(), expected);
  }

  // Switching between the two monthly variants swaps meMonth_M2 for meMonth_M1 and meMonth_D, and
  // no other required field changes.
  input::Click(*form.rdoEveryMonth);
  input::Click(*form.rdomonth_2);
  EXPECT_EQ(form.CycleFields, "meMonth_M2,meStartDate");
  EXPECT_EQ(Required(), Names({"meMonth_M2", "meStartDate", "edDate", "edCustomer"}));
  input::Click(*form.rdomonth_1);
  EXPECT_EQ(form.CycleFields, "meMonth_M1,meMonth_D,meStartDate");
  EXPECT_EQ(Required(), Names({"meMonth_M1", "meMonth_D", "meStartDate", "edDate", "edCustomer"}));
}

TEST_F(PeriodicPageTest, CycleRangeRequiresItsField) {
  TJobReportForm& form = OpenPeriodic();
  const struct {
    TRadioButton* radio;
    const char* fields;
  } cases[] = {{form.rbCycleRang_2, "meCycleRang_2"}, {form.rbCycleRang_3, "meEndDate"}, {form.rbCycleRang_1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radio->Name());
    input::Click(*c.radio);
    ASSERT_TRUE(c.radio->Checked());
    EXPECT_EQ(form.RangeFields, c.fields);
    Names expected = {"meDay", "meStartDate", "edDate", "edCustomer"};
    if (*c.fields) expected.insert(c.fields);
    EXPECT_EQ(Required(), expected);
  }
}

// Typing into a range's field checks that range's radio button and unchecks the other one. The
// test starts from the no-end range.
TEST_F(PeriodicPageTest, TypingACountOrAnEndDateChoosesItsRange) {
  TJobReportForm& form = OpenPeriodic();
  ASSERT_TRUE(form.rbCycleRang_1->Checked());
  ASSERT_TRUE(input::Focus(*form.meCycleRang_2));
  input::TypeText(*form.meCycleRang_2, "5");
  EXPECT_TRUE(form.rbCycleRang_2->Checked());
  EXPECT_EQ(form.RangeFields, "meCycleRang_2");

  ASSERT_TRUE(input::Focus(*form.meEndDate));
  input::TypeText(*form.meEndDate, "2");
  EXPECT_TRUE(form.rbCycleRang_3->Checked());
  EXPECT_FALSE(form.rbCycleRang_2->Checked());
  EXPECT_EQ(form.RangeFields, "meEndDate");
}

// The cases run in order on one form, so each case clicks its own mode before filling it in.
TEST_F(PeriodicPageTest, ScheduleOfEveryModeAndVariant) {
  TJobReportForm& form = OpenPeriodic();
  const auto list = [](std::initializer_list<Variant> items) { return Variant::ArrayOf(items); };
  const struct {
    const char* name;
    std::function<void()> choose;
    Variant schedule;
  } cases[] = {
      {"days",
       [&] {
         input::Click(*form.rdoEveryday);
         form.meDay->SetText("3");
       },
       list({0, "3"})},
      {"weeks",
       [&] {
         input::Click(*form.rdoEveryWeek);
         form.meWeek->SetText("2");
         ChooseItem(*form.cboDayofWeek, 3);
       },
       list({1, list({"2", 3})})},
      {"months on a day",
       [&] {
         input::Click(*form.rdoEveryMonth);
         input::Click(*form.rdomonth_1);
         form.meMonth_M1->SetText("2");
         form.meMonth_D->SetText("15");
       },
       list({2, list({0, "2", "15"})})},
      {"months on a weekday",
       [&] {
         input::Click(*form.rdoEveryMonth);
         input::Click(*form.rdomonth_2);
         form.meMonth_M2->SetText("4");
         ChooseItem(*form.cbo1Month_M2, 4);
         ChooseItem(*form.cbo2Month_M2, 6);
       },
       list({2, list({1, "4", 4, 6})})},
      {"hours",
       [&] {
         input::Click(*form.rbEveryHour);
         form.edEveryHour->SetText("1.5");
       },
       list({3, 1.5})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.choose();
    form.BuildSchedule();
    EXPECT_EQ(form.Schedule, c.schedule);
  }

  // Hours text that is not a number still gives mode 3, with an empty second part, and shows no
  // message or error text.
  form.edEveryHour->SetText("abc");
  form.BuildSchedule();
  ASSERT_EQ(form.Schedule.HighBound(), 1);
  EXPECT_EQ(form.Schedule[0], Variant(3));
  EXPECT_TRUE(form.Schedule[1].IsEmpty());
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(form.ErrorTexts.empty());
}

TEST_F(PeriodicPageTest, PageChangeShowsTheFirstRunInTheTimedFields) {
  TJobReportForm& form = OpenPeriodic();
  // The chosen run time, 08:05, must reach edHour and edMin for every mode.
  form.sePeriodHour->SetText("8");
  form.sePeriodMin->SetText("5");
  const struct {
    const char* name;
    std::function<void()> choose;
    const char* firstRun;
  } cases[] = {
      {"every second day from the start", [&] { input::Click(*form.rdoEveryday); form.meDay->SetText("2"); },
       "2024/01/10"},
      {"every week on Friday",
       [&] {
         input::Click(*form.rdoEveryWeek);
         ChooseItem(*form.cboDayofWeek, 5);
       },
       "2024/01/12"},
      {"every second week on Monday", [&] { form.meWeek->SetText("2"); ChooseItem(*form.cboDayofWeek, 1); },
       "2024/01/22"},
      {"every month on the last Sunday",
       [&] {
         input::Click(*form.rdoEveryMonth);
         input::Click(*form.rdomonth_2);
         ChooseItem(*form.cbo1Month_M2, 4);
         ChooseItem(*form.cbo2Month_M2, 0);
       },
       "2024/01/28"},
      {"every month on the 5th", [&] { input::Click(*form.rdomonth_1); form.meMonth_D->SetText("5"); },
       "2024/02/05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.choose();
    // Leaving the periodic page is what fills the timed fields. Going back to it at 459 shows its
    // controls for the next case.
    ChangePage(form.tsOption2);
    EXPECT_EQ(form.edDate->Text(), c.firstRun);
    EXPECT_EQ(form.edHour->Value(), 8);
    EXPECT_EQ(form.edMin->Value(), 5);
    ChangePage(form.tsPeriodOption);
  }
}

// An hourly cycle ignores the start date and the chosen hour. It shows today at the clock's 09:05,
// with the date in the month-first "-" format and the hour and minute in two digits.
TEST_F(PeriodicPageTest, HourlyCycleShowsTodayAtTheCurrentHourAndMinute) {
  host->Counter->SysParams["Sys001"] = "2";
  host->Counter->SysParams["Sys002"] = "-";
  TJobReportForm& form = OpenPeriodic(At(2024, 1, 10, 9, 5));
  input::Click(*form.rbEveryHour);
  form.edEveryHour->SetText("2");
  form.meStartDate->SetText("03-01-2024");
  form.sePeriodHour->SetText("20");
  ChangePage(form.tsOption1);
  EXPECT_EQ(form.edDate->Text(), "01-10-2024");
  EXPECT_EQ(form.edHour->Text(), "09");
  EXPECT_EQ(form.edMin->Text(), "05");
}

// With periodic off, the timed values typed by the user survive a page change.
TEST_F(PeriodicPageTest, PageChangeLeavesTheTimedFieldsAloneWhenNotPeriodic) {
  TJobReportForm& form = OpenPeriodic();
  TogglePeriod();
  ChangePage(form.tsOption2);
  input::Click(*form.rdoExceptTime);
  ASSERT_TRUE(form.pnlTime->Enabled());
  form.edDate->SetText("2024/03/01");
  form.edHour->SetText("7");
  ChangePage(form.tsOption1);
  EXPECT_EQ(form.edDate->Text(), "2024/03/01");
  EXPECT_EQ(form.edHour->Text(), "7");
}

// Each correction is run by calling OnExit directly.
TEST_F(PeriodicPageTest, LeavingACountCorrectsWhatIsNoCount) {
  OpenPeriodic();
  const struct {
    const char* text;
    const char* corrected;
  } counts[] = {{"", "1"}, {"  ", "1"}, {"x", "1"}, {"1.5", "1"}, {"0", "1"}, {"7", "7"}, {"12", "12"}};
  for (const char* name : {"meDay", "meWeek", "meMonth_M1", "meMonth_M2", "meCycleRang_2"}) {
    TSpinEdit& spin = Spin(name);
    for (const auto& c : counts) {
      SCOPED_TRACE(std::string(name) + " '" + c.text + "'");
      spin.SetText(c.text);
      spin.OnExit(&spin);
      EXPECT_EQ(spin.Text(), c.corrected);
    }
  }

  const struct {
    const char* text;
    const char* corrected;
  } days[] = {{"", "1"}, {"x", "1"}, {"0", "1"}, {"32", "31"}, {"99", "31"}, {"31", "31"}, {"15", "15"}};
  TSpinEdit& day = Spin("meMonth_D");
  for (const auto& c : days) {
    SCOPED_TRACE(std::string("meMonth_D '") + c.text + "'");
    day.SetText(c.text);
    day.OnExit(&day);
    EXPECT_EQ(day.Text(), c.corrected);
  }

  const struct {
    const char* text;
    const char* corrected;
  } times[] = {{"", "0"}, {" ", "0"}, {"x", "0"}, {"0", "0"}, {"7", "7"}};
  for (const char* name : {"sePeriodHour", "sePeriodMin"}) {
    TSpinEdit& spin = Spin(name);
    for (const auto& c : times) {
      SCOPED_TRACE(std::string(name) + " '" + c.text + "'");
      spin.SetText(c.text);
      spin.OnExit(&spin);
      EXPECT_EQ(spin.Text(), c.corrected);
    }
  }
}

TEST_F(PeriodicPageTest, LeavingTheHoursCorrectsNoHours) {
  TJobReportForm& form = OpenPeriodic();
  const struct {
    const char* text;
    const char* corrected;
  } cases[] = {{"0", "1"}, {"0.0", "1"}, {"", "1"}, {" ", "1"}, {"2.5", "2.5"}, {"12", "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    form.edEveryHour->SetText(c.text);
    form.edEveryHour->OnExit(form.edEveryHour);
    EXPECT_EQ(form.edEveryHour->Text(), c.corrected);
  }
}

// A key that is refused is set to an empty text. Digits and backspace pass. A point passes only
// after a digit and only when the text has no point yet.
TEST_F(PeriodicPageTest, HoursTakeDigitsAndOnePointAfterADigit) {
  TJobReportForm& form = OpenPeriodic();
  const struct {
    const char* text;
    const char* key;
    bool passes;
  } cases[] = {
      {"", "7", true},    {"1", "0", true},   {"12", "\b", true}, {"1", ".", true},   {"", ".", false},
      {"1.5", ".", false}, {"1.", ".", false}, {"1", "a", false},  {"1", "-", false},  {"1", " ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' + '" + c.key + "'");
    form.edEveryHour->SetText(c.text);
    std::string key = c.key;
    form.edEveryHour->OnKeyPress(form.edEveryHour, key);
    EXPECT_EQ(key, c.passes ? c.key : "");
  }

  input::Click(*form.rbEveryHour);
  form.edEveryHour->SetText("");
  ASSERT_TRUE(input::Focus(*form.edEveryHour));
  // ".1.5.a" keeps "1.5": the first point comes before any digit, the second point follows one
  // already there, and the letter is refused.
  input::TypeText(*form.edEveryHour, ".1.5.a");
  EXPECT_EQ(form.edEveryHour->Text(), "1.5");
  input::Press(*form.edEveryHour, "\b");
  EXPECT_EQ(form.edEveryHour->Text(), "1.");
}

// Each case reopens the form, so the start date is 2024/01/10 every time. An empty or unreadable
// end date is refused like an early one, and an end date equal to the start passes.
TEST_F(PeriodicPageTest, EndDateBeforeTheStartIsRefused) {
  const struct {
    const char* end;
    bool refused;
  } cases[] = {{"2024/01/09", true}, {"2023/12/31", true}, {"", true},         {"abc", true},
               {"2024/01/10", false}, {"2024/01/11", false}, {"2025/01/01", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    dialogs.shown.clear();
    TJobReportForm& form = OpenPeriodic();
    input::Click(*form.rbCycleRang_3);
    form.meEndDate->SetText(c.end);
    ASSERT_TRUE(form.rbCycleRang_3->Checked());
    // The host's calls are cleared, so that only this exit's GetMessage request is counted.
    host->Calls.clear();
    form.meEndDateExit(form.meEndDate);
    EXPECT_EQ(form.CheckFailed, c.refused);
    if (!c.refused) {
      EXPECT_TRUE(Messages().empty());
      EXPECT_NE(form.ActiveControl(), form.meEndDate);
      continue;
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{"退出日期不能早于开始日期"});
    // The error code records the message number together with both field captions. The same number
    // is asked from the host at 600.
    EXPECT_NE(form.ErrorCodes.find("E;100082;退出日期;开始日期"), std::string::npos) << form.ErrorCodes;
    const auto asked = host->CallsOf("GetMessage");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Args[0], Variant("E"));
    EXPECT_EQ(asked[0].Args[1], Variant("100082"));
    EXPECT_EQ(form.ActiveControl(), form.meEndDate);
  }
}

// CheckFailed is set to true first. The exit must clear it when the end date does not end the
// range, even though the date is far too early.
TEST_F(PeriodicPageTest, EndDateIsCheckedOnlyWhenItEndsTheRange) {
  TJobReportForm& form = OpenPeriodic();
  for (TRadioButton* radio : {form.rbCycleRang_1, form.rbCycleRang_2}) {
    SCOPED_TRACE(radio->Name());
    form.meEndDate->SetText("2023/01/01");
    input::Click(*radio);
    form.CheckFailed = true;
    form.meEndDateExit(form.meEndDate);
    EXPECT_FALSE(form.CheckFailed);
    EXPECT_TRUE(Messages().empty());
  }
}

// Moving the focus away from an early end date runs the check. The focus comes back to the end
// date and one message is shown.
TEST_F(PeriodicPageTest, LeavingAnEarlyEndDateKeepsTheFocusInIt) {
  TJobReportForm& form = OpenPeriodic();
  ASSERT_TRUE(input::Focus(*form.meEndDate));
  input::TypeText(*form.meEndDate, "20240105");
  ASSERT_TRUE(form.rbCycleRang_3->Checked());
  input::Focus(*form.meCycleRang_2);
  EXPECT_EQ(form.ActiveControl(), form.meEndDate);
  EXPECT_EQ(Messages(), std::vector<std::string>{"退出日期不能早于开始日期"});
}

// With an early end date, the attempt to select the first page is undone, and the end date keeps
// the focus.
TEST_F(PeriodicPageTest, EarlyEndDateKeepsTheUserOnThePeriodicPage) {
  TJobReportForm& form = OpenPeriodic();
  ASSERT_TRUE(input::Focus(*form.meEndDate));
  input::TypeText(*form.meEndDate, "20240105");
  ChangePage(form.tsPeriodOption);
  form.pgOption->SelectTab(0);
  EXPECT_EQ(form.pgOption->ActivePage(), form.tsPeriodOption);
  EXPECT_EQ(form.ActiveControl(), form.meEndDate);
  EXPECT_EQ(Messages(), std::vector<std::string>{"退出日期不能早于开始日期"});
}

// As texts, "01/05/2024" would sort before "12/20/2023" and be refused. Read as dates it is later,
// so no message is shown. "12/19/2023" is a day early and is refused.
TEST_F(PeriodicPageTest, MonthFirstDatesAreComparedAsDates) {
  host->Counter->SysParams["Sys001"] = "2";
  host->Counter->SysParams["Sys002"] = "/";
  TJobReportForm& form = OpenPeriodic(At(2023, 12, 20));
  ASSERT_EQ(form.meStartDate->Text(), "12/20/2023");
  input::Click(*form.rbCycleRang_3);
  form.meEndDate->SetText("01/05/2024");
  form.meEndDateExit(form.meEndDate);
  EXPECT_TRUE(Messages().empty());

  form.meEndDate->SetText("12/19/2023");
  form.meEndDateExit(form.meEndDate);
  EXPECT_EQ(Messages(), std::vector<std::string>{"退出日期不能早于开始日期"});
}

// The request has five parts. Part 3 is ["Y", run time "HH:MM", schedule, range]. The range is
// [first run yyyymmdd, kind, value]: kind 0 has no value, kind 1 takes the count, kind 2 takes the
// end date.
TEST_F(PeriodicPageTest, PeriodicRequestCarriesTheRunTimeScheduleAndRange) {
  const auto list = [](std::initializer_list<Variant> items) { return Variant::ArrayOf(items); };
  const struct {
    const char* name;
    std::function<void(TJobReportForm&)> choose;
    Variant range;
  } cases[] = {
      {"no end", [](TJobReportForm& f) { input::Click(*f.rbCycleRang_1); }, list({"20240115", 0})},
      {"after repeats", [](TJobReportForm& f) { f.meCycleRang_2->SetText("4"); }, list({"20240115", 1, "4"})},
      {"until a date", [](TJobReportForm& f) { f.meEndDate->SetText("2024/03/31"); },
       list({"20240115", 2, "20240331"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TJobReportForm& form = OpenPeriodic();
    form.meStartDate->SetText("2024/01/15");
    form.sePeriodHour->SetText("8");
    form.sePeriodMin->SetText("5");
    form.meDay->SetText("2");
    c.choose(form);
    ASSERT_TRUE(form.BuildRequest()) << form.ErrorTexts;
    const Variant& request = form.JobRequest;
    ASSERT_EQ(request.LowBound(), 0);
    ASSERT_EQ(request.HighBound(), 4);
    const Variant& env = request[0];
    // The environment part has 13 values. Value 11 is the start date plus the run time 08:05.
    ASSERT_EQ(env.HighBound(), 12);
    EXPECT_EQ(env[9], Variant("r"));
    EXPECT_EQ(env[10], Variant(2));
    EXPECT_EQ(env[11], Variant::FromDate(EncodeDate(2024, 1, 15) + EncodeTime(8, 5, 0, 0)));
    EXPECT_EQ(request[3], list({"Y", "08:05", list({0, "2"}), c.range}));
    EXPECT_EQ(form.FirstRun, "20240115");
    EXPECT_TRUE(Messages().empty());
  }
}

// For an hourly cycle, value 11 of the environment is the clock's exact moment, seconds included,
// and not the start date at the run time.
TEST_F(PeriodicPageTest, HourlyRequestRunsFromNow) {
  const TDateTime now = At(2024, 1, 10, 9, 5) + EncodeTime(0, 0, 42, 0);
  TJobReportForm& form = OpenPeriodic(now);
  input::Click(*form.rbEveryHour);
  form.edEveryHour->SetText("1.5");
  ASSERT_TRUE(form.BuildRequest()) << form.ErrorTexts;
  const Variant& env = form.JobRequest[0];
  EXPECT_EQ(env[10], Variant(2));
  EXPECT_EQ(env[11], Variant::FromDate(now));
  EXPECT_EQ(form.JobRequest[3][2], Variant::ArrayOf({3, 1.5}));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace qv::test
