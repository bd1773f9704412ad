// The date conditions that follow the run of a periodic job: the entries
// the periodic page builds from the report's date and year-month fields,
// choosing a condition and storing the user's settings, and the request's
// date-shift list with the option values shifted relative to the first run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/JobFormFixture.h"

namespace qv::test {
namespace {

using Texts = std::vector<std::string>;

class DateConditionsTest : public JobFormTest {
 protected:
  // Fixing the clock in the constructor, before any test body runs, keeps every date the form
  // derives from today at 10 January 2024, which the expected first runs below rely on.
  DateConditionsTest() { Clock::SetFixed(At(2024, 1, 10)); }

  // Opens the form, passing setup on to Open, then toggles the period button; that toggle is what
  // first prepares the periodic page and builds the entries, so tests that need entries open
  // through here.
  TJobReportForm& OpenPeriodic(const std::function<void(TJobReportForm&)>& setup = {}) {
    Open(setup);
    TogglePeriod();
    EXPECT_TRUE(form->btnPeriod->Down());
    return *form;
  }
};

// Fresh entries hold the rows' starting values; the begin and single rows
// count year-months in months. A year-month range's end keeps the starting
// unit until it is loaded: year-months are shifted by months whatever it says.
const Texts kFreshEntries = {
    Entry("0|spDates|N|0|0|0|0|N|0|0|0|0|D"),
    Entry("1|edShip|N|0|0|0|0|D"),
    Entry("0|spMonths|N|0|1|0|0|N|0|0|0|0|M"),
    Entry("1|edMonth|N|0|1|0|0|M"),
};
// The year-month range once loaded (passed on the way down the list).
const std::string kLoadedMonths = Entry("0|spMonths|N|0|1|0|0|N|0|1|0|0|M");

// Before the toggle no entry exists; afterwards there is one condition per date field in option
// order, the first is chosen with pnSp shown and pnEdit hidden, and its begin switch starts off
// with the count disabled.
TEST_F(DateConditionsTest, EntriesAreBuiltWhenThePeriodicPageIsFirstPrepared) {
  TJobReportForm& form = Open();
  EXPECT_TRUE(Entries().empty());
  TogglePeriod();
  EXPECT_EQ(Conditions(), (Texts{"单据日期区间", "出货日期", "年月区间", "结算月份"}));
  EXPECT_EQ(Entries(), kFreshEntries);
  EXPECT_TRUE(form.gbDynamicFields->Enabled());
  EXPECT_EQ(form.cbocondition->ItemIndex(), 0);
  EXPECT_TRUE(form.pnSp->Visible());
  EXPECT_FALSE(form.pnEdit->Visible());
  EXPECT_FALSE(form.spChangeDate_B->Checked());
  EXPECT_FALSE(form.seDay_B1->Enabled());
}

// The inserted caption points at edShip again, so it becomes a condition of its own whose entry
// text equals the 出货日期 one, while the appended meStartDate and edDate options yield no condition.
TEST_F(DateConditionsTest, EachCaptionOfADateEditIsAConditionButSystemDatesAreNone) {
  TJobReportForm& form = OpenPeriodic([](TJobReportForm& f) {
    f.options.insert(f.options.begin() + 2, {"再次出货", "edShip"});
    f.options.push_back({"周期开始", "meStartDate"});
    f.options.push_back({"生成日期", "edDate"});
  });
  EXPECT_EQ(Conditions(), (Texts{"单据日期区间", "出货日期", "再次出货", "年月区间", "结算月份"}));
  EXPECT_EQ(Entries(), (Texts{kFreshEntries[0], kFreshEntries[1], kFreshEntries[1], kFreshEntries[2],
                              kFreshEntries[3]}));
  EXPECT_TRUE(form.gbDynamicFields->Enabled());
}

// With no date fields the group is disabled, and the request's list at JobRequest[4] is the
// one-item array 0..0 holding only its count, zero.
TEST_F(DateConditionsTest, FormWithoutDateFieldsHasNoConditions) {
  TJobReportForm& form = OpenPeriodic([](TJobReportForm& f) { f.withDates = false; });
  EXPECT_FALSE(form.gbDynamicFields->Enabled());
  EXPECT_TRUE(Conditions().empty());
  EXPECT_TRUE(Entries().empty());
  FillConditions();
  ASSERT_TRUE(form.BuildRequest()) << form.ErrorTexts;
  const Variant& list = form.JobRequest[4];
  ASSERT_EQ(list.LowBound(), 0);
  ASSERT_EQ(list.HighBound(), 0);
  EXPECT_EQ(list[0], Variant(0));
}

// Each row's settings land in the entry of the condition chosen at the time. The single year-month
// row is set with unit 0 yet stored as Y|-2|1|0|0|M: its unit is written as months whatever the
// row shows.
TEST_F(DateConditionsTest, UsersSettingsAreStoredIntoTheChosenConditionsEntry) {
  TJobReportForm& form = OpenPeriodic();
  SetRow(form.DateShifts.Begin, {true, "-1", 1, 1, "0"});
  SetRow(form.DateShifts.End, {true, "2", 0, 0, "3"});
  ChooseCondition(1);
  SetRow(form.DateShifts.Single, {true, "-1", 1, 2, "0"});
  ChooseCondition(3);
  SetRow(form.DateShifts.Single, {true, "-2", 0, 0, "0"});
  EXPECT_EQ(Entries(), (Texts{Entry("0|spDates|Y|-1|1|1|0|Y|2|0|0|3|D"), Entry("1|edShip|Y|-1|1|2|0|D"),
                              kLoadedMonths, Entry("1|edMonth|Y|-2|1|0|0|M")}));
  // A year-month is shifted by whole months: the switch enables its count only.
  EXPECT_TRUE(form.seDay1->Enabled());
  EXPECT_FALSE(form.cboDay1->Enabled());
  EXPECT_FALSE(form.cboDay2->Enabled());
  EXPECT_FALSE(form.seDay2->Enabled());
}

// Switching from condition 0 to 1 swaps the panels and loads the fresh single row; switching back
// restores the begin row from its entry, and neither entry loses what was set before the switch.
TEST_F(DateConditionsTest, ChoosingAConditionLoadsItsSettings) {
  TJobReportForm& form = OpenPeriodic();
  SetRow(form.DateShifts.Begin, {true, "-1", 1, 1, "0"});
  ChooseCondition(1);
  EXPECT_TRUE(form.pnEdit->Visible());
  EXPECT_FALSE(form.pnSp->Visible());
  EXPECT_FALSE(form.edChangeDate->Checked());
  EXPECT_EQ(form.seDay1->Text(), "0");
  EXPECT_FALSE(form.seDay1->Enabled());
  SetRow(form.DateShifts.Single, {true, "4", 0, 0, "-3"});

  ChooseCondition(0);
  EXPECT_TRUE(form.pnSp->Visible());
  EXPECT_FALSE(form.pnEdit->Visible());
  EXPECT_TRUE(form.spChangeDate_B->Checked());
  EXPECT_EQ(form.seDay_B1->Text(), "-1");
  EXPECT_EQ(form.cboDay_B1->ItemIndex(), 1);
  EXPECT_EQ(form.cboDay_B2->ItemIndex(), 1);
  EXPECT_FALSE(form.seDay_B2->Enabled()) << "the first day of a month takes no days";
  EXPECT_FALSE(form.spChangeDate_E->Checked());
  EXPECT_FALSE(form.seDay_E1->Enabled());

  ChooseCondition(1);
  EXPECT_TRUE(form.edChangeDate->Checked());
  EXPECT_EQ(form.seDay1->Text(), "4");
  EXPECT_EQ(form.cboDay1->ItemIndex(), 0);
  EXPECT_EQ(form.cboDay2->ItemIndex(), 0);
  EXPECT_EQ(form.seDay2->Text(), "-3");
  // Mode 0 adds days, so with the switch on the days spin is enabled, unlike the begin row in mode
  // 1 above.
  EXPECT_TRUE(form.seDay2->Enabled());
  EXPECT_EQ(Entries()[0], Entry("0|spDates|Y|-1|1|1|0|N|0|0|0|0|D"));
  EXPECT_EQ(Entries()[1], Entry("1|edShip|Y|4|0|0|-3|D"));
}

// Clicking the switch stores at once, but spin text set by the program is not stored; once
// seDay_B2 has the focus, the next change stores the whole row, so the earlier 5 goes in together
// with the 7.
TEST_F(DateConditionsTest, OnlyChangesAfterTheUserEntersASettingAreStored) {
  TJobReportForm& form = OpenPeriodic();
  input::Click(*form.spChangeDate_B);
  ASSERT_EQ(Entries()[0], Entry("0|spDates|Y|0|0|0|0|N|0|0|0|0|D"));
  form.seDay_B1->SetText("5");
  form.seDay_B2->SetText("6");
  EXPECT_EQ(Entries()[0], Entry("0|spDates|Y|0|0|0|0|N|0|0|0|0|D"));

  ASSERT_TRUE(input::Focus(*form.seDay_B2));
  form.seDay_B2->SetText("7");
  EXPECT_EQ(Entries()[0], Entry("0|spDates|Y|5|0|0|7|N|0|0|0|0|D"));

  // Choosing a condition ends the editing: settings the program sets again are not the user's.
  ChooseCondition(1);
  form.seDay1->SetText("9");
  EXPECT_EQ(Entries()[1], kFreshEntries[1]);
}

// An entry whose unit is 7 still loads its switch and count, and choosing it leaves its text as it
// was and the other entries unchanged.
TEST_F(DateConditionsTest, MalformedEntryIsLoadedAsFarAsItGoesAndKeptAsItWas) {
  TJobReportForm& form = OpenPeriodic();
  const std::string malformed = Entry("1|edShip|Y|-2|7|0|5|D");
  form.DateShiftEntries->SetStrings(1, malformed);
  ChooseCondition(1);
  EXPECT_EQ(Entries()[1], malformed);
  EXPECT_TRUE(form.edChangeDate->Checked());
  EXPECT_EQ(form.seDay1->Text(), "-2");
  EXPECT_EQ(Entries()[0], kFreshEntries[0]);
}

// From the first run 20240110 the shifts give last month's first and last day for the range, 1
// December for the shipping date and 202312 for the month; the year-month range, with both
// switches off, and the text value C01 pass unchanged. The list holds its count at item 0, then
// each entry followed by a separator and the 1-based index of its value.
TEST_F(DateConditionsTest, RequestShiftsTheDateConditionsRelativeToTheFirstRun) {
  TJobReportForm& form = OpenPeriodic();
  SetRow(form.DateShifts.Begin, {true, "-1", 1, 1, "0"});
  SetRow(form.DateShifts.End, {true, "-1", 1, 2, "0"});
  ChooseCondition(1);
  SetRow(form.DateShifts.Single, {true, "-1", 1, 1, "0"});
  ChooseCondition(3);
  SetRow(form.DateShifts.Single, {true, "-1", 1, 0, "0"});
  FillConditions();
  form.meStartDate->SetText("2024/01/10");

  ASSERT_TRUE(form.BuildRequest()) << form.ErrorTexts;
  ASSERT_EQ(form.FirstRun, "20240110");
  const Variant values = form.JobRequest[2];
  const Variant list = form.JobRequest[4];
  ASSERT_EQ(values.HighBound(), 6);
  EXPECT_EQ(values[1][1], Variant("20231201"));
  EXPECT_EQ(values[1][2], Variant("20231231"));
  EXPECT_EQ(values[2], Variant("20231201"));
  EXPECT_EQ(values[3][1], Variant("202401")) << "a condition without shifts keeps its value";
  EXPECT_EQ(values[3][2], Variant("202402"));
  EXPECT_EQ(values[4], Variant("202312"));
  EXPECT_EQ(values[5], Variant("C01"));

  ASSERT_EQ(list.LowBound(), 0);
  ASSERT_EQ(list.HighBound(), 4);
  EXPECT_EQ(list[0], Variant(4));
  EXPECT_EQ(list[1], Variant(Entry("0|spDates|Y|-1|1|1|0|Y|-1|1|2|0|D|1")));
  EXPECT_EQ(list[2], Variant(Entry("1|edShip|Y|-1|1|1|0|D|2")));
  EXPECT_EQ(list[3], Variant(kLoadedMonths + kF + "3"));
  EXPECT_EQ(list[4], Variant(Entry("1|edMonth|Y|-1|1|0|0|M|4")));

  // A second request appends the index again; the first one still counts.
  ASSERT_TRUE(form.BuildRequest()) << form.ErrorTexts;
  EXPECT_EQ(form.JobRequest[2], values);
  EXPECT_EQ(form.JobRequest[4][2], Variant(Entry("1|edShip|Y|-1|1|1|0|D|2|2")));
  EXPECT_EQ(form.JobRequest[4][0], Variant(4));
}

// The weekly run on weekday item 6 moves the first run to 13 January, so days -1 from it gives the
// 12th rather than the 9th that the clock's day would give; the range, never switched on, keeps 1
// January.
TEST_F(DateConditionsTest, FirstRunLaterInTheMonthShiftsFromItsOwnDay) {
  TJobReportForm& form = OpenPeriodic();
  ChooseCondition(1);
  SetRow(form.DateShifts.Single, {true, "0", 0, 0, "-1"});
  FillConditions();
  input::Click(*form.rdoEveryWeek);
  ChooseItem(*form.cboDayofWeek, 6);
  ASSERT_TRUE(form.BuildRequest()) << form.ErrorTexts;
  ASSERT_EQ(form.FirstRun, "20240113");
  EXPECT_EQ(form.JobRequest[2][2], Variant("20240112"));
  EXPECT_EQ(form.JobRequest[2][1][1], Variant("20240101")) << "the range was left unshifted";
}

}  // namespace
}  // namespace qv::test
