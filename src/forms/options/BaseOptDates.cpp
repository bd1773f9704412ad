// The date conditions of a periodic job that follow the scheduled run: the
// group on the periodic page where each date condition gets its shift, the
// entries built from the report's date and year-month fields, and the list
// that travels with the request.
#include "controls/SelectPnl.h"
#include "forms/base/MakeComponent.h"
#include "forms/options/BaseOpt.h"
#include "forms/options/DateShiftList.h"
#include "platform/core/Strings.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/GroupBox.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/SpinEdit.h"
#include "services/LibStrs.h"

namespace qv {

namespace {

// The system date fields that end the form's date field list take no shifts.
constexpr int kSystemDateFields = 4;

// One row of settings: the switch with its caption, "=预定运行日", the
// count, the unit, the mode, the days and "天".
DateShiftRow MakeRow(TComponent* owner, TWinControl* parent, const char* const names[5], const std::string& caption,
                     int top, const std::string& labelSuffix) {
  // The names array is read in the row's field order: switch, count, unit, mode, days. SetUp runs
  // only after all five controls exist.
  DateShiftRow row;
  row.Shift = Make<TCheckBox>(owner, names[0], parent);
  row.Shift->SetCaption(caption);
  row.Shift->SetBounds(4, top, 100, 17);
  // The suffix ("_B", "_E" or "") gives each row's labels their own names under the one owner that
  // holds all three rows.
  MakeLabel(owner, "lblRunDay" + labelSuffix, parent, "=预定运行日", 106, top + 2);
  row.Count = Make<TSpinEdit>(owner, names[1], parent);
  // The edits and combos sit two pixels above the switch's top and the labels two below, so a row
  // lines up on one baseline; the left offsets run 180, 224, 272 and 356.
  row.Count->SetBounds(180, top - 2, 40, row.Count->Height());
  row.Unit = Make<TComboBox>(owner, names[2], parent);
  row.Unit->SetBounds(224, top - 2, 44, row.Unit->Height());
  row.Mode = Make<TComboBox>(owner, names[3], parent);
  row.Mode->SetBounds(272, top - 2, 80, row.Mode->Height());
  row.Days = Make<TSpinEdit>(owner, names[4], parent);
  row.Days->SetBounds(356, top - 2, 48, row.Days->Height());
  MakeLabel(owner, "lblDays" + labelSuffix, parent, "天", 408, top + 2);
  row.SetUp();
  return row;
}

}  // namespace

// ---- components ----

void TfrmBaseOpt::CreateDynamicFields() {
  gbDynamicFields = Make<TGroupBox>(this, "gbDynamicFields", tsPeriodOption);
  gbDynamicFields->SetCaption("变动字段");
  gbDynamicFields->SetBounds(8, 214, 514, 100);
  MakeLabel(this, "lblShiftCondition", gbDynamicFields, "   条件:", 8, 20);
  cbocondition = Make<TComboBox>(this, "cbocondition", gbDynamicFields);
  cbocondition->SetStyle(csDropDownList);
  cbocondition->SetBounds(60, 16, 200, cbocondition->Height());

  // pnSp and pnEdit take the same rectangle inside the group. The range rows and the single row
  // therefore occupy one place, and both panels are handed to DateShifts below.
  pnSp = Make<TPanel>(this, "pnSp", gbDynamicFields);
  pnSp->SetBevelOuter(bvNone);
  pnSp->SetBounds(4, 42, 500, 52);
  const char* const beginNames[] = {"spChangeDate_B", "seDay_B1", "cboDay_B1", "cboDay_B2", "seDay_B2"};
  const char* const endNames[] = {"spChangeDate_E", "seDay_E1", "cboDay_E1", "cboDay_E2", "seDay_E2"};
  // The begin row sits at top 4 and the end row at top 28 inside pnSp's 52-pixel height.
  DateShifts.Begin = MakeRow(this, pnSp, beginNames, "变动起始日期", 4, "_B");
  DateShifts.End = MakeRow(this, pnSp, endNames, "变动截止日期", 28, "_E");
  // The published pointers alias the row controls, so the handlers can compare sender against them
  // and other code can reach them by field.
  spChangeDate_B = DateShifts.Begin.Shift, seDay_B1 = DateShifts.Begin.Count, cboDay_B1 = DateShifts.Begin.Unit;
  cboDay_B2 = DateShifts.Begin.Mode, seDay_B2 = DateShifts.Begin.Days;
  spChangeDate_E = DateShifts.End.Shift, seDay_E1 = DateShifts.End.Count, cboDay_E1 = DateShifts.End.Unit;
  cboDay_E2 = DateShifts.End.Mode, seDay_E2 = DateShifts.End.Days;

  pnEdit = Make<TPanel>(this, "pnEdit", gbDynamicFields);
  pnEdit->SetBevelOuter(bvNone);
  pnEdit->SetBounds(4, 42, 500, 52);
  const char* const singleNames[] = {"edChangeDate", "seDay1", "cboDay1", "cboDay2", "seDay2"};
  DateShifts.Single = MakeRow(this, pnEdit, singleNames, "变动日期", 4, "");
  edChangeDate = DateShifts.Single.Shift, seDay1 = DateShifts.Single.Count, cboDay1 = DateShifts.Single.Unit;
  cboDay2 = DateShifts.Single.Mode, seDay2 = DateShifts.Single.Days;

  // DateShifts gets the condition combo and both panels only after every row has been built.
  DateShifts.Conditions = cbocondition;
  DateShifts.RangePanel = pnSp;
  DateShifts.SinglePanel = pnEdit;
}

void TfrmBaseOpt::InstallDynamicFieldHandlers() {
  cbocondition->OnChange = MethodOf<&TfrmBaseOpt::cboconditionChange>(this);
  spChangeDate_B->OnClick = MethodOf<&TfrmBaseOpt::spChangeDate_BClick>(this);
  spChangeDate_E->OnClick = MethodOf<&TfrmBaseOpt::spChangeDate_EClick>(this);
  edChangeDate->OnClick = MethodOf<&TfrmBaseOpt::edChangeDateClick>(this);
  cboDay_B2->OnChange = MethodOf<&TfrmBaseOpt::cboDay_B2Change>(this);
  cboDay_E2->OnChange = MethodOf<&TfrmBaseOpt::cboDay_E2Change>(this);
  cboDay2->OnChange = MethodOf<&TfrmBaseOpt::cboDay2Change>(this);
  // The begin and end count, days and unit controls share one change handler, which only stores.
  // The mode combos are left out because their own handlers first apply the mode rule.
  for (TSpinEdit* spin : {seDay_B1, seDay_B2, seDay_E1, seDay_E2})
    spin->OnChange = MethodOf<&TfrmBaseOpt::seDay_B1Change>(this);
  for (TComboBox* combo : {cboDay_B1, cboDay_E1}) combo->OnChange = MethodOf<&TfrmBaseOpt::seDay_B1Change>(this);
  for (TSpinEdit* spin : {seDay1, seDay2}) spin->OnChange = MethodOf<&TfrmBaseOpt::seDay1Change>(this);
  cboDay1->OnChange = MethodOf<&TfrmBaseOpt::seDay1Change>(this);
  // Entering any range or single setting marks DateShifts as being edited. Only from then on do
  // the change handlers store.
  for (TWinControl* control : std::initializer_list<TWinControl*>{seDay_B1, cboDay_B1, cboDay_B2, seDay_B2, seDay_E1,
                                                                  cboDay_E1, cboDay_E2, seDay_E2})
    control->OnEnter = MethodOf<&TfrmBaseOpt::seDay_B1Enter>(this);
  for (TWinControl* control : std::initializer_list<TWinControl*>{seDay1, cboDay1, cboDay2, seDay2})
    control->OnEnter = MethodOf<&TfrmBaseOpt::seDay1Enter>(this);
  // Only spin edits get the exit correction, since that handler acts only on a TSpinEdit sender.
  for (TSpinEdit* spin : {seDay_B1, seDay_B2, seDay_E1, seDay_E2, seDay1, seDay2})
    spin->OnExit = MethodOf<&TfrmBaseOpt::seDay_B1Exit>(this);
}

// ---- the entries ----

// One entry per date condition of the report (a range for a selection
// panel, a single date for each caption of an edit), then one per
// year-month condition, each from the rows' starting values.
void TfrmBaseOpt::BuildDateShiftEntries(const Variant& captions) {
  // The list is created once and reused on later calls. DateShifts is pointed at it and cleared
  // before any new entries are added.
  if (!DateShiftEntries) DateShiftEntries = new TStringList();
  DateShifts.Entries = DateShiftEntries;
  DateShifts.Clear();
  // Every unit and mode combo starts at item 0, so the date entries are built from those starting
  // values.
  for (TComboBox* combo : {cboDay_B1, cboDay_B2, cboDay_E1, cboDay_E2, cboDay1, cboDay2}) combo->SetItemIndex(0);
  const auto addEntries = [&](const std::vector<std::string>& names, const std::string& fieldKind) {
    for (const std::string& name : names) {
      TComponent* component = FindComponent(name);
      // A selection panel gives one range entry, named by the panel's caption.
      if (auto* panel = ObjectAs<TSelectPanel>(component)) {
        DateShifts.Add(panel->Caption(), DateShifts.RangeEntry(name, fieldKind));
        continue;
      }
      // An edit gives one single entry for each option caption that OptionCaptionOf matches for
      // its name. It gives none when captions is not an array, and any other component is skipped.
      if (!ObjectAs<TCustomEdit>(component) || !captions.IsArray()) continue;
      std::string caption;
      for (int j = captions.LowBound(); j <= captions.HighBound(); ++j)
        if (OptionCaptionOf(captions[j], name, caption)) DateShifts.Add(caption, DateShifts.SingleEntry(name, fieldKind));
    }
  };
  std::vector<std::string> dateNames = ListEntries(DateFields);
  // This drops the trailing system date fields. For example, 6 names keep the first 2, while 3
  // names keep none; the guard avoids an unsigned underflow.
  dateNames.resize(dateNames.size() > kSystemDateFields ? dateNames.size() - kSystemDateFields : 0);
  addEntries(dateNames, "D");
  // Before the year-month entries are built, the begin and single unit combos move to item 1; the
  // end row's unit stays at item 0.
  cboDay_B1->SetItemIndex(1);
  cboDay1->SetItemIndex(1);
  addEntries(ListEntries(YearMonthFields), "M");
  // With no entries the whole group is disabled; otherwise the first entry is selected.
  gbDynamicFields->SetEnabled(!DateShifts.Empty());
  if (!DateShifts.Empty()) DateShifts.Select(0);
}

void TfrmBaseOpt::StoreDateShiftEdits() { DateShifts.StoreSelected(); }

// The request's list: [K, entry 1, …, entry K], each entry indexed by its
// condition's place among the option captions (the index stays on the
// form's entry too).
Variant TfrmBaseOpt::DateShiftList(const Variant& captions) {
  // Without an entry list the result is just [0].
  const int count = DateShiftEntries ? DateShiftEntries->Count() : 0;
  // Bounds 0..count give count+1 slots. Slot 0 holds K and slots 1..K hold the entries.
  Variant list = Variant::Array(0, count);
  list[0] = count;
  for (int i = 0; i < count; ++i) {
    std::string entry = DateShiftEntries->Strings(i);
    // Field 2 of an entry is the condition's component name, which is matched against the
    // captions.
    const std::string name = ShiftEntryField(entry, 2);
    std::string caption;
    for (int j = captions.LowBound(); j <= captions.HighBound(); ++j)
      if (OptionCaptionOf(captions[j], name, caption)) entry += kShiftFieldSeparator + std::to_string(j);
    // The extended entry is written back, so the form's list carries the index as well as the
    // request's list.
    DateShiftEntries->SetStrings(i, entry);
    list[i + 1] = entry;
  }
  return list;
}

// ---- handlers ----

void TfrmBaseOpt::cboconditionChange(TObject*) { DateShifts.LoadSelected(); }

// The flag tells SwitchClicked whether the click came from this row's own switch rather than from
// some other sender.
void TfrmBaseOpt::spChangeDate_BClick(TObject* sender) {
  DateShifts.SwitchClicked(DateShifts.Begin, sender == spChangeDate_B);
}

void TfrmBaseOpt::spChangeDate_EClick(TObject* sender) {
  DateShifts.SwitchClicked(DateShifts.End, sender == spChangeDate_E);
}

void TfrmBaseOpt::edChangeDateClick(TObject* sender) {
  DateShifts.SwitchClicked(DateShifts.Single, sender == edChangeDate);
}

// Changes are stored only once the user works the rows: loading an entry
// sets the same controls.
void TfrmBaseOpt::cboDay_B2Change(TObject*) {
  // The mode rule is applied before storing, so the stored entry reflects the row as the rule
  // leaves it.
  DateShifts.Begin.ApplyModeRule();
  if (EditingShift) StoreDateShiftEdits();
}

void TfrmBaseOpt::cboDay_E2Change(TObject*) {
  DateShifts.End.ApplyModeRule();
  if (EditingShift) StoreDateShiftEdits();
}

void TfrmBaseOpt::cboDay2Change(TObject*) {
  DateShifts.Single.ApplyModeRule();
  if (EditingShift) StoreDateShiftEdits();
}

void TfrmBaseOpt::seDay_B1Change(TObject*) {
  if (EditingShift) StoreDateShiftEdits();
}

void TfrmBaseOpt::seDay1Change(TObject*) {
  if (EditingShift) StoreDateShiftEdits();
}
// Both enter handlers do the same thing; they are kept apart per panel.
void TfrmBaseOpt::seDay_B1Enter(TObject*) { DateShifts.SettingEntered(); }
void TfrmBaseOpt::seDay1Enter(TObject*) { DateShifts.SettingEntered(); }

void TfrmBaseOpt::seDay_B1Exit(TObject* sender) {
  // Senders that are not spin edits are ignored.
  if (auto* spin = ObjectAs<TSpinEdit>(sender)) DateShiftEditor::CorrectOnExit(*spin);
}

}  // namespace qv
