// The periodic page of the job form: the run time of day, the cycle mode,
// the cycle range, and the first run that the timed generation fields show.
#include "controls/ExtPage.h"
#include "controls/F2Button.h"
#include "forms/base/MakeComponent.h"
#include "forms/options/BaseOpt.h"
#include "forms/options/Schedule.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormat.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatText.h"
#include "platform/core/NumberText.h"
#include "platform/core/Strings.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/GroupBox.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/MaskEdit.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/RadioButton.h"
#include "platform/ui/controls/SpeedButton.h"
#include "platform/ui/controls/SpinEdit.h"
#include "services/LibStrs.h"

namespace qv {

namespace {

// The day, week and month panels all use this position, so they overlap in the cycle group box and
// only the visible one is seen. The hourly panel has its own spot lower down, level with its
// radio.
constexpr int kModePanelLeft = 110, kModePanelTop = 13;
constexpr int kHourPanelLeft = 103, kHourPanelTop = 70;
// The order of this list gives each day its item index. That index, not the caption, goes into the
// schedule for the week and month cycles.
const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// A borderless panel at the given bounds. The cycle-mode panels are built with it.
TPanel* MakePanel(TComponent* owner, const char* name, TWinControl* parent, int left, int top, int width,
                  int height) {
  auto* panel = Make<TPanel>(owner, name, parent);
  panel->SetBevelOuter(bvNone);
  panel->SetBounds(left, top, width, height);
  return panel;
}

// A spin as wide as its longest text, at (left, top).
TSpinEdit* PlacedSpin(TComponent* owner, const char* name, TWinControl* parent, int low, int high, int maxLength,
                      int value, int left, int top) {
  TSpinEdit* spin = MakeSpin(owner, name, parent, low, high, maxLength, value);
  // The width grows with the character limit. A limit of 2 gives 14 + 16 = 30 pixels and 3 gives
  // 38. A limit of 0, used by the month count spins, gets a fixed width of 40.
  spin->SetBounds(left, top, maxLength > 0 ? 14 + 8 * maxLength : 40, spin->Height());
  return spin;
}

TRadioButton* MakeRadio(TComponent* owner, const char* name, TWinControl* parent, const std::string& caption,
                        int left, int top) {
  auto* radio = Make<TRadioButton>(owner, name, parent);
  radio->SetCaption(caption);
  // The radio is moved but keeps its own size. Callers set widths afterwards where the caption
  // needs it.
  radio->SetBounds(left, top, radio->Width(), radio->Height());
  return radio;
}

TComboBox* MakeList(TComponent* owner, const char* name, TWinControl* parent, std::initializer_list<const char*> items,
                    int left, int top, int width) {
  auto* combo = Make<TComboBox>(owner, name, parent);
  // The drop-down-list style means a user cannot type free text, so ItemIndex always names an item
  // or is -1.
  combo->SetStyle(csDropDownList);
  for (const char* item : items) combo->Items().Add(item);
  combo->SetBounds(left, top, width, combo->Height());
  return combo;
}

// The integer a spin's text holds; false when it holds none.
bool SpinNumber(const TSpinEdit& spin, std::int64_t& value) { return TryStrToInt64(Trim(spin.Text()), value); }

}  // namespace

// ---- components ----

void TfrmBaseOpt::CreatePeriodicPage() {
  // The sheet joins pgOption but its tab stays hidden until btnPeriodClick shows it while the
  // periodic button is down.
  tsPeriodOption = Make<TTabSheet>(this, "tsPeriodOption", nullptr);
  tsPeriodOption->SetPageControl(pgOption);
  tsPeriodOption->SetCaption("周期性设置");
  tsPeriodOption->SetTabVisible(false);

  MakeLabel(this, "lblPeriod1", tsPeriodOption, "运行时间", 8, 12);
  sePeriodHour = PlacedSpin(this, "sePeriodHour", tsPeriodOption, 0, 23, 2, 0, 60, 8);
  sePeriodHour->SetHint("时间: 时");
  MakeLabel(this, "lblPeriod2", tsPeriodOption, "时", 94, 12);
  sePeriodMin = PlacedSpin(this, "sePeriodMin", tsPeriodOption, 0, 59, 2, 0, 112, 8);
  sePeriodMin->SetHint("时间: 分");
  MakeLabel(this, "lblPeriod3", tsPeriodOption, "分", 146, 12);

  gbCycleStyle = Make<TGroupBox>(this, "gbCycleStyle", tsPeriodOption);
  gbCycleStyle->SetCaption("循环模式");
  gbCycleStyle->SetBounds(8, 34, 514, 100);
  rdoEveryday = MakeRadio(this, "rdoEveryday", gbCycleStyle, "每天", 8, 16);
  rdoEveryWeek = MakeRadio(this, "rdoEveryWeek", gbCycleStyle, "每周", 8, 34);
  rdoEveryMonth = MakeRadio(this, "rdoEveryMonth", gbCycleStyle, "每月", 8, 52);
  rbEveryHour = MakeRadio(this, "rbEveryHour", gbCycleStyle, "每小时", 8, 72);
  // A common width of 80 keeps the radio captions clear of the mode panels, which start at left
  // 110.
  for (TRadioButton* radio : {rdoEveryday, rdoEveryWeek, rdoEveryMonth, rbEveryHour}) radio->SetWidth(80);
  // Everyday is checked and only pnDay is left visible further down, so the page starts in the
  // same state rdoEverydayClick would produce.
  rdoEveryday->SetChecked(true);

  pnDay = MakePanel(this, "pnDay", gbCycleStyle, kModePanelLeft, kModePanelTop, 390, 52);
  MakeLabel(this, "lblDayEvery", pnDay, "每", 0, 4);
  meDay = PlacedSpin(this, "meDay", pnDay, 1, 999, 3, 1, 16, 0);
  MakeLabel(this, "lblDayUnit", pnDay, "天", 60, 4);

  pnWeek = MakePanel(this, "pnWeek", gbCycleStyle, kModePanelLeft, kModePanelTop, 390, 52);
  MakeLabel(this, "lblWeekEvery", pnWeek, " 重复于每", 0, 4);
  meWeek = PlacedSpin(this, "meWeek", pnWeek, 1, 99, 2, 1, 60, 0);
  MakeLabel(this, "lblWeekOf", pnWeek, "周的", 96, 4);
  // The list is created empty and filled from kWeekdays. PreparePeriodicPage later selects item 0
  // on a fresh page.
  cboDayofWeek = MakeList(this, "cboDayofWeek", pnWeek, {}, 124, 0, 80);
  for (const char* day : kWeekdays) cboDayofWeek->Items().Add(day);

  pnMonth = MakePanel(this, "pnMonth", gbCycleStyle, kModePanelLeft, kModePanelTop, 390, 52);
  rdomonth_1 = MakeRadio(this, "rdomonth_1", pnMonth, "每", 0, 2);
  rdomonth_1->SetWidth(32);
  meMonth_M1 = PlacedSpin(this, "meMonth_M1", pnMonth, 1, 99, 0, 1, 34, 0);
  MakeLabel(this, "lblMonthOf1", pnMonth, "个月的", 78, 4);
  meMonth_D = PlacedSpin(this, "meMonth_D", pnMonth, 1, 31, 2, 1, 118, 0);
  MakeLabel(this, "lblMonthDay", pnMonth, "日", 152, 4);
  rdomonth_2 = MakeRadio(this, "rdomonth_2", pnMonth, "每", 0, 28);
  rdomonth_2->SetWidth(32);
  meMonth_M2 = PlacedSpin(this, "meMonth_M2", pnMonth, 1, 99, 0, 1, 34, 26);
  MakeLabel(this, "lblMonthOf2", pnMonth, "个月的", 78, 30);
  // The selected index is stored as the third element of the second-variant month schedule in
  // BuildSchedule.
  cbo1Month_M2 = MakeList(this, "cbo1Month_M2", pnMonth, {"第 1 个", "第 2 个", "第 3 个", "第 4 个", "最后"}, 118, 26, 70);
  cbo2Month_M2 = MakeList(this, "cbo2Month_M2", pnMonth, {}, 192, 26, 80);
  for (const char* day : kWeekdays) cbo2Month_M2->Items().Add(day);
  rdomonth_1->SetChecked(true);

  pnEveryHour = MakePanel(this, "pnEveryHour", gbCycleStyle, kHourPanelLeft, kHourPanelTop, 300, 24);
  MakeLabel(this, "lblHourEvery", pnEveryHour, "每隔", 0, 4);
  edEveryHour = Make<TEdit>(this, "edEveryHour", pnEveryHour);
  // Six characters bound the hour interval text, for example "1234.5".
  edEveryHour->SetMaxLength(6);
  edEveryHour->SetBounds(30, 0, 60, edEveryHour->Height());
  MakeLabel(this, "lblHourUnit", pnEveryHour, "小时处理一次数据", 96, 4);
  // Only pnDay stays visible, matching the checked everyday radio.
  for (TPanel* panel : {pnWeek, pnMonth, pnEveryHour}) panel->SetVisible(false);

  gbCycleRang = Make<TGroupBox>(this, "gbCycleRang", tsPeriodOption);
  gbCycleRang->SetCaption("循环范围");
  gbCycleRang->SetBounds(8, 138, 514, 72);
  lblPeriod11 = Make<TLabel>(this, "lblPeriod11", gbCycleRang);
  lblPeriod11->SetCaption("开始日期");
  lblPeriod11->SetBounds(8, 20, lblPeriod11->Width(), lblPeriod11->Height());
  meStartDate = Make<TMaskEdit>(this, "meStartDate", gbCycleRang);
  meStartDate->SetBounds(62, 16, 85, meStartDate->Height());
  btnStartDate = Make<TF2Button>(this, "btnStartDate", gbCycleRang);
  btnStartDate->SetGlyphIndex(9);
  btnStartDate->SetF2Control(meStartDate);
  btnStartDate->SetAutoAlign(true);
  // The three range radios are encoded by PeriodicSettings as 0 (no end), 1 (a run count) and 2
  // (an end date).
  rbCycleRang_1 = MakeRadio(this, "rbCycleRang_1", gbCycleRang, "没有退出日期", 200, 14);
  rbCycleRang_2 = MakeRadio(this, "rbCycleRang_2", gbCycleRang, "在反复", 200, 32);
  rbCycleRang_2->SetWidth(60);
  meCycleRang_2 = PlacedSpin(this, "meCycleRang_2", gbCycleRang, 1, 999, 3, 1, 262, 30);
  MakeLabel(this, "lblRunsEnd", gbCycleRang, "次后退出", 306, 34);
  rbCycleRang_3 = MakeRadio(this, "rbCycleRang_3", gbCycleRang, "退出日期", 200, 50);
  rbCycleRang_3->SetWidth(70);
  meEndDate = Make<TMaskEdit>(this, "meEndDate", gbCycleRang);
  meEndDate->SetBounds(272, 48, 85, meEndDate->Height());
  btnEndDate = Make<TF2Button>(this, "btnEndDate", gbCycleRang);
  btnEndDate->SetGlyphIndex(9);
  btnEndDate->SetF2Control(meEndDate);
  btnEndDate->SetAutoAlign(true);
  rbCycleRang_1->SetChecked(true);
}

// This dereferences the controls made by CreatePeriodicPage, so it must run after that method.
void TfrmBaseOpt::InstallPeriodicHandlers() {
  btnPeriod->OnClick = MethodOf<&TfrmBaseOpt::btnPeriodClick>(this);
  tsPeriodOption->OnShow = MethodOf<&TfrmBaseOpt::tsPeriodOptionShow>(this);
  rdoEveryday->OnClick = MethodOf<&TfrmBaseOpt::rdoEverydayClick>(this);
  rdoEveryWeek->OnClick = MethodOf<&TfrmBaseOpt::rdoEveryWeekClick>(this);
  rdoEveryMonth->OnClick = MethodOf<&TfrmBaseOpt::rdoEveryMonthClick>(this);
  rbEveryHour->OnClick = MethodOf<&TfrmBaseOpt::rbEveryHourClick>(this);
  rdomonth_1->OnClick = MethodOf<&TfrmBaseOpt::rdomonth_1Click>(this);
  rdomonth_2->OnClick = MethodOf<&TfrmBaseOpt::rdomonth_2Click>(this);
  rbCycleRang_1->OnClick = MethodOf<&TfrmBaseOpt::rbCycleRang_1Click>(this);
  rbCycleRang_2->OnClick = MethodOf<&TfrmBaseOpt::rbCycleRang_2Click>(this);
  rbCycleRang_3->OnClick = MethodOf<&TfrmBaseOpt::rbCycleRang_3Click>(this);
  meCycleRang_2->OnChange = MethodOf<&TfrmBaseOpt::meCycleRang_2Change>(this);
  meEndDate->OnChange = MethodOf<&TfrmBaseOpt::meEndDateChange>(this);
  meEndDate->OnExit = MethodOf<&TfrmBaseOpt::meEndDateExit>(this);
  // These count spins share meDayExit, which turns unreadable text or 0 into "1". meMonth_D has
  // its own handler because it also caps the day at 31.
  for (TSpinEdit* spin : {meDay, meWeek, meMonth_M1, meMonth_M2, meCycleRang_2})
    spin->OnExit = MethodOf<&TfrmBaseOpt::meDayExit>(this);
  meMonth_D->OnExit = MethodOf<&TfrmBaseOpt::meMonth_DExit>(this);
  sePeriodHour->OnExit = MethodOf<&TfrmBaseOpt::sePeriodHourExit>(this);
  // Hour and minute share one exit handler, which only turns unreadable text into "0".
  sePeriodMin->OnExit = MethodOf<&TfrmBaseOpt::sePeriodHourExit>(this);
  edEveryHour->OnExit = MethodOf<&TfrmBaseOpt::edEveryHourExit>(this);
  edEveryHour->OnKeyPress = MethodOf<&TfrmBaseOpt::edEveryHourKeyPress>(this);
}

// ---- turning the periodic job on and off ----

void TfrmBaseOpt::btnPeriodClick(TObject*) {
  try {
    pnEdit->SetVisible(false);
    // Taking focus away first makes the field being edited lose focus, so its exit correction runs
    // before the pages change.
    if (Panel1->CanFocus()) Panel1->SetFocus();
    const bool periodic = btnPeriod->Down();
    tsPeriodOption->SetTabVisible(periodic);
    if (periodic) {
      // On the first switch-on only, the current required fields are saved into
      // ReportRequiredFields. The three mode panels are also moved back to their shared spot.
      if (PeriodPageFresh) {
        ReportRequiredFields = RequiredFields;
        for (TPanel* panel : {pnDay, pnWeek, pnMonth})
          panel->SetBounds(kModePanelLeft, kModePanelTop, panel->Width(), panel->Height());
      }
      // PreparePeriodicPage clears PeriodPageFresh, so the block above runs only once.
      PreparePeriodicPage();
      pgOption->SetActivePage(tsPeriodOption);
      // While periodic, the timed generation group is locked to the except-time option. edDate
      // starts at the start date, which PreparePeriodicPage has just set to today.
      grpGenTime->SetEnabled(false);
      rdoExceptTime->SetChecked(true);
      CheckDateField(edDate, true);
      edDate->SetText(meStartDate->Text());
      AdjustRequiredFields(false);
    } else {
      // Switching off returns to the first page and re-enables the timing group. The queue handler
      // is called directly so the state that depends on it follows.
      pgOption->SetActivePage(pgOption->Pages(0));
      grpGenTime->SetEnabled(true);
      rdoQueue->SetChecked(true);
      rdoQueueClick(rdoQueue);
      // The flag brackets SetRequiredFields. The catch below also resets it, so a failure there
      // cannot leave it set.
      AdjustingRequired = true;
      SetRequiredFields(TimeFields);
      AdjustingRequired = false;
    }
  } catch (const Exception&) {
    // Switching keeps whatever state it reached; the form stays usable.
    AdjustingRequired = false;
  }
}

void TfrmBaseOpt::PreparePeriodicPage() {
  try {
    EditingShift = false;
    periodCaptions_ = CollectOptionCaptions();
    if (PeriodPageFresh) {
      // Only on first preparation are the combos set to item 0, the counts to "1" and the
      // date-shift entries built from the captions. Later visits keep what the user chose.
      for (TComboBox* combo : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2}) combo->SetItemIndex(0);
      for (TSpinEdit* spin : {meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2}) spin->SetText("1");
      BuildDateShiftEntries(periodCaptions_);
    }
    // The start date is reset to today on every preparation, revisits included.
    CheckDateField(meStartDate, true);
    std::string today;
    FormatDateByType(DateType(), DateSeparator(), Clock::Date(), today);
    meStartDate->SetText(today);
    // This is the everyday field list. On a revisit, RunCheckedCycleHandlers replaces it with the
    // list of the mode that is checked.
    CycleFields = "meDay,meStartDate";
    if (!PeriodPageFresh) {
      // Reloads the selected date-shift entry into its rows. This is skipped when there are no
      // conditions.
      if (!DateShifts.Empty()) DateShifts.LoadSelected();
      RunCheckedCycleHandlers();
    }
  } catch (const Exception&) {
    // When preparation fails, the first condition is selected, and so loaded, so the editor still
    // shows one.
    if (!DateShifts.Empty()) DateShifts.Select(0);
  }
  // This sits outside the try, so even a failed first preparation is not redone as a fresh one.
  PeriodPageFresh = false;
}

// Panels and required fields follow the checked cycle mode again.
void TfrmBaseOpt::RunCheckedCycleHandlers() {
  // Only one of the four modes can be checked, so one handler runs. For the month mode the
  // sub-mode handler runs after it: with rdomonth_2 checked, CycleFields ends as
  // "meMonth_M2,meStartDate" rather than the first variant's list.
  if (rdoEveryday->Checked()) rdoEverydayClick(rdoEveryday);
  if (rdoEveryWeek->Checked()) rdoEveryWeekClick(rdoEveryWeek);
  if (rbEveryHour->Checked()) rbEveryHourClick(rbEveryHour);
  if (rdoEveryMonth->Checked()) {
    rdoEveryMonthClick(rdoEveryMonth);
    if (rdomonth_1->Checked()) rdomonth_1Click(rdomonth_1);
    if (rdomonth_2->Checked()) rdomonth_2Click(rdomonth_2);
  }
}

void TfrmBaseOpt::tsPeriodOptionShow(TObject*) {
  // The window grows to at least 538 by 424 so the 514-wide group boxes at left 8 fit. It is never
  // shrunk.
  if (Width() < 538) SetWidth(538);
  if (Height() < 424) SetHeight(424);
}

void TfrmBaseOpt::pgOptionChange(TObject* sender) {
  // The base handling runs first. Only while the job is periodic are the timing fields refreshed
  // from the schedule.
  TfrmBaseGene::pgOptionChange(sender);
  if (btnPeriod->Down()) MirrorFirstRun();
}

// The timed generation fields show the first run (or, for the hourly
// cycle, today at the current hour and minute).
void TfrmBaseOpt::MirrorFirstRun() {
  std::string first;
  try {
    // BuildSchedule catches its own errors, so this catch covers reading the start date and
    // computing the first run.
    BuildSchedule();
    first = ComputeFirstRun(CompactDateOf(*meStartDate), Schedule);
  } catch (const Exception&) {
    first.clear();  // counts the user has not finished typing: no date to show yet
  }
  CheckDateField(edDate, true);
  std::string shown;
  // For day, week and month cycles, edDate shows the computed first run, or nothing if none could
  // be computed. Hour and minute are copied from the run-time spins.
  if (ScheduleKindOf(Schedule) != skHours) {
    if (!first.empty()) FormatDateByType(DateType(), DateSeparator(), CompactToDate(first), shown);
    edDate->SetText(shown);
    edHour->SetText(sePeriodHour->Text());
    edMin->SetText(sePeriodMin->Text());
    return;
  }
  // For the hourly cycle the fields show the current date, hour and minute instead.
  const TDateTime now = Clock::Now();
  FormatDateByType(DateType(), DateSeparator(), now, shown);
  edDate->SetText(shown);
  edHour->SetText(FormatDateTime("hh", now));
  edMin->SetText(FormatDateTime("nn", now));
}

// ---- the cycle mode ----

void TfrmBaseOpt::ShowCyclePanel(TPanel* shown, int left, int top) {
  // Every other cycle panel is hidden, and the shown one is placed again at the spot its mode
  // uses.
  for (TPanel* panel : {pnDay, pnWeek, pnMonth, pnEveryHour}) panel->SetVisible(panel == shown);
  shown->SetBounds(left, top, shown->Width(), shown->Height());
}

void TfrmBaseOpt::rdoEverydayClick(TObject*) {
  ShowCyclePanel(pnDay, kModePanelLeft, kModePanelTop);
  // CycleFields holds comma-separated control names for the mode. meStartDate is part of every
  // mode's list.
  CycleFields = "meDay,meStartDate";
  AdjustRequiredFields(true);
}

void TfrmBaseOpt::rdoEveryWeekClick(TObject*) {
  ShowCyclePanel(pnWeek, kModePanelLeft, kModePanelTop);
  CycleFields = "meWeek,meStartDate";
  AdjustRequiredFields(true);
}

void TfrmBaseOpt::rdoEveryMonthClick(TObject*) {
  ShowCyclePanel(pnMonth, kModePanelLeft, kModePanelTop);
  CycleFields = "meMonth_M1,meMonth_D,meStartDate";
  AdjustRequiredFields(true);
}

void TfrmBaseOpt::rbEveryHourClick(TObject*) {
  ShowCyclePanel(pnEveryHour, kHourPanelLeft, kHourPanelTop);
  CycleFields = "edEveryHour,meStartDate";
  AdjustRequiredFields(true);
}

// This is the same list as rdoEveryMonthClick, so going back from the second month variant
// restores it.
void TfrmBaseOpt::rdomonth_1Click(TObject*) {
  CycleFields = "meMonth_M1,meMonth_D,meStartDate";
  AdjustRequiredFields(true);
}

void TfrmBaseOpt::rdomonth_2Click(TObject*) {
  CycleFields = "meMonth_M2,meStartDate";
  AdjustRequiredFields(true);
}

void TfrmBaseOpt::BuildSchedule() {
  // Schedule is a two-element array of kind and parameters. For example, everyday with meDay "3"
  // gives [skDays, "3"]. The first month variant gives [skMonths, [0, months, day]], and the
  // second gives [skMonths, [1, months, ordinal index, weekday index]]. With no mode checked, both
  // elements stay unset.
  Schedule = Variant::Array(0, 1);
  try {
    if (rdoEveryday->Checked()) {
      Schedule[0] = static_cast<int>(skDays);
      Schedule[1] = meDay->Text();
    } else if (rdoEveryWeek->Checked()) {
      Schedule[0] = static_cast<int>(skWeeks);
      Schedule[1] = Variant::ArrayOf({Variant(meWeek->Text()), Variant(cboDayofWeek->ItemIndex())});
    } else if (rdoEveryMonth->Checked()) {
      Schedule[0] = static_cast<int>(skMonths);
      Schedule[1] = rdomonth_1->Checked()
                        ? Variant::ArrayOf({Variant(0), Variant(meMonth_M1->Text()), Variant(meMonth_D->Text())})
                        : Variant::ArrayOf({Variant(1), Variant(meMonth_M2->Text()),
                                            Variant(cbo1Month_M2->ItemIndex()), Variant(cbo2Month_M2->ItemIndex())});
    } else if (rbEveryHour->Checked()) {
      Schedule[0] = static_cast<int>(skHours);
      double hours = 0;
      // "1.5" is stored as 1.5. Empty or non-numeric text throws, is caught below, and leaves the
      // kind set but the parameter unset.
      if (!TryStrToFloat(Trim(edEveryHour->Text()), hours))
        throw EConvertError("'" + edEveryHour->Text() + "' is not a valid number of hours");
      Schedule[1] = hours;
    }
  } catch (const Exception&) {
    // The schedule stays as far as it was built.
  }
}

// ---- the cycle range ----

void TfrmBaseOpt::rbCycleRang_1Click(TObject*) {
  // RangeFields names the field the range choice makes required. With no exit date there is none.
  RangeFields.clear();
  AdjustRequiredFields(true);
}

void TfrmBaseOpt::rbCycleRang_2Click(TObject*) {
  RangeFields = "meCycleRang_2";
  AdjustRequiredFields(true);
}

void TfrmBaseOpt::rbCycleRang_3Click(TObject*) {
  RangeFields = "meEndDate";
  AdjustRequiredFields(true);
}

// Editing the run count or the end date checks that field's radio, so the range follows whichever
// field was edited.
void TfrmBaseOpt::meCycleRang_2Change(TObject*) { rbCycleRang_2->SetChecked(true); }
void TfrmBaseOpt::meEndDateChange(TObject*) { rbCycleRang_3->SetChecked(true); }

// An end date before the start date (or none that can be read) is refused,
// naming both by their captions.
void TfrmBaseOpt::meEndDateExit(TObject*) {
  // The flag is cleared first, so a skipped or passing check leaves no earlier failure standing.
  CheckFailed = false;
  if (!rbCycleRang_3->Checked()) return;
  const std::string start = CompactDateOf(*meStartDate), end = CompactDateOf(*meEndDate);
  // The dates are compared as compact date strings. An equal end date passes; an unreadable one is
  // refused.
  if (IsValidCompactDate(end) && end >= start) return;
  // The message text carries both captions after the code, separated by semicolons.
  ReportMessage("E;100082;" + rbCycleRang_3->Caption() + ";" + lblPeriod11->Caption());
  if (meEndDate->CanFocus()) meEndDate->SetFocus();
  // Set after the focus is back: entering a date field clears the flag.
  CheckFailed = true;
}

// The periodic settings of the request: [Y, hh:mm, schedule, range].
Variant TfrmBaseOpt::PeriodicSettings() {
  // The range is [start, 0] with no end, [start, 1, count text] for a run count, or [start, 2, end
  // date] for an end date.
  const std::string start = CompactDateOf(*meStartDate);
  Variant range;
  if (rbCycleRang_2->Checked())
    range = Variant::ArrayOf({Variant(start), Variant(1), Variant(meCycleRang_2->Text())});
  else if (rbCycleRang_3->Checked())
    range = Variant::ArrayOf({Variant(start), Variant(2), Variant(CompactDateOf(*meEndDate))});
  else
    range = Variant::ArrayOf({Variant(start), Variant(0)});
  // The two-digit padding turns hour 7 and minute 5 into "07:05".
  const std::string runTime = Format("%.2d:%.2d", {Variant(sePeriodHour->Value()), Variant(sePeriodMin->Value())});
  // Schedule is used as BuildSchedule last left it. This method does not rebuild it.
  return Variant::ArrayOf({Variant("Y"), Variant(runTime), Schedule, range});
}

// ---- corrections on leaving a field ----

void TfrmBaseOpt::meDayExit(TObject* sender) {
  // Only a spin sender is corrected. "", "x" and "0" become "1", while "5" stays as typed.
  auto* spin = ObjectAs<TSpinEdit>(sender);
  std::int64_t value = 0;
  if (spin && (!SpinNumber(*spin, value) || value == 0)) spin->SetText("1");
}

void TfrmBaseOpt::meMonth_DExit(TObject* sender) {
  auto* spin = ObjectAs<TSpinEdit>(sender);
  if (!spin) return;
  std::int64_t value = 0;
  // For example, "0" becomes "1", "40" becomes "31" and "15" stays.
  if (!SpinNumber(*spin, value) || value == 0)
    spin->SetText("1");
  else if (value >= 32)
    spin->SetText("31");
}

void TfrmBaseOpt::sePeriodHourExit(TObject* sender) {
  auto* spin = ObjectAs<TSpinEdit>(sender);
  std::int64_t value = 0;
  // Only unreadable text is reset here. Numbers outside 0 to 23 or 0 to 59 are left to the spin.
  if (spin && !SpinNumber(*spin, value)) spin->SetText("0");
}

void TfrmBaseOpt::edEveryHourExit(TObject*) {
  // Unreadable text converts to the default 0, so "", "abc", "0" and "0.0" all become "1".
  if (TextToFloatDef(std::string(Trim(edEveryHour->Text())), 0) == 0) edEveryHour->SetText("1");
}

// Digits, backspace and one decimal point after at least one digit.
void TfrmBaseOpt::edEveryHourKeyPress(TObject*, std::string& key) {
  // Backspace and any single digit pass through unchanged.
  if (key == "\b" || (key.size() == 1 && key[0] >= '0' && key[0] <= '9')) return;
  const std::string& text = edEveryHour->Text();
  // A point is accepted only after some text and when none is there yet. For example, "2" then "."
  // passes, but a point in an empty field or after "1.5" does not.
  if (key == "." && !text.empty() && text.find('.') == std::string::npos) return;
  // An empty key swallows the keystroke.
  key.clear();
}

}  // namespace qv
