#include "forms/options/DateShiftEditor.h"

#include <charconv>
#include <string_view>

#include "forms/options/DateShiftList.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"
#include "platform/core/ScopedValue.h"
#include "platform/core/Strings.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Panel.h"
#include "platform/ui/controls/SpinEdit.h"
#include "services/LibStrs.h"

namespace qv {

namespace {

// Field positions of the two entry shapes (see DateShiftList.h).
constexpr int kKindField = 1, kNameField = 2, kFirstRowField = 3;
constexpr int kRangeEndRowField = 8, kRangeFieldKindField = 13, kSingleFieldKindField = 8;

std::string EntryField(const std::string& entry, int n) { return GetField(entry, kShiftFieldSeparator, n); }

bool IsRangeEntry(const std::string& entry) { return EntryField(entry, kKindField) == "0"; }

std::string FieldKindOf(const std::string& entry) {
  return EntryField(entry, IsRangeEntry(entry) ? kRangeFieldKindField : kSingleFieldKindField);
}

std::string Joined(std::initializer_list<std::string> fields) {
  std::string text;
  for (const std::string& field : fields) text += (text.empty() ? "" : kShiftFieldSeparator) + field;
  return text;
}

// The whole text as an integer (a leading "+" allowed), or nothing.
bool ReadInteger(std::string_view text, int& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Selects the item an entry field numbers; a field that numbers no item is
// a malformed entry and ends the load.
void SelectNumberedItem(TComboBox& combo, const std::string& field) {
  int index = -1;
  if (!ReadInteger(field, index) || index < 0 || index >= combo.Items().Count())
    throw EConvertError("'" + field + "' numbers no item of " + combo.Name());
  combo.SetItemIndex(index);
}

void FillItems(TComboBox& combo, std::initializer_list<const char*> items) {
  combo.SetStyle(csDropDownList);
  combo.Items().Clear();
  for (const char* item : items) combo.Items().Add(item);
  combo.SetItemIndex(0);
}

void LimitSpin(TSpinEdit& spin, int limit, int maxLength) {
  spin.SetMinValue(-limit);
  spin.SetMaxValue(limit);
  spin.SetMaxLength(maxLength);
  spin.SetText("0");
}

}  // namespace

// ---- one row ----

void DateShiftRow::SetUp() {
  LimitSpin(*Count, 99, 3);
  LimitSpin(*Days, 999, 4);
  FillItems(*Unit, {"周", "月"});
  FillItems(*Mode, {"加/减", "第一天", "最后一天"});
}

std::string DateShiftRow::Fields() const {
  return Joined({Shift->Checked() ? "Y" : "N", Count->Text(), std::to_string(Unit->ItemIndex()),
                 std::to_string(Mode->ItemIndex()), Days->Text()});
}

void DateShiftRow::Load(const std::string& entry, int first) {
  Shift->SetChecked(EntryField(entry, first) == "Y");
  Count->SetText(EntryField(entry, first + 1));
  SelectNumberedItem(*Unit, EntryField(entry, first + 2));
  SelectNumberedItem(*Mode, EntryField(entry, first + 3));
  Days->SetText(EntryField(entry, first + 4));
}

// A year-month is shifted by whole months only: its count alone follows the
// switch, unit, mode and days do not apply to it, and the end of a range is
// counted in months.
void DateShiftRow::ApplySwitchRule(const std::string& fieldKind, bool endOfRange) {
  const bool on = Shift->Checked();
  const bool yearMonth = fieldKind == "M";
  Count->SetEnabled(on);
  Unit->SetEnabled(on && !yearMonth);
  Mode->SetEnabled(on && !yearMonth);
  Days->SetEnabled(on && !yearMonth);
  if (yearMonth && endOfRange) Unit->SetItemIndex(1);
}

// A mode that is itself switched off leaves no days to type either.
void DateShiftRow::ApplyModeRule() { Days->SetEnabled(Mode->Enabled() && Mode->ItemIndex() == 0); }

// ---- the conditions ----

std::string DateShiftEditor::RangeEntry(const std::string& name, const std::string& fieldKind) const {
  return Joined({"0", name, Begin.Fields(), End.Fields(), fieldKind});
}

std::string DateShiftEditor::SingleEntry(const std::string& name, const std::string& fieldKind) const {
  return Joined({"1", name, Single.Fields(), fieldKind});
}

void DateShiftEditor::Add(const std::string& caption, const std::string& entry) {
  Conditions->Items().Add(caption);
  Entries->Add(entry);
}

void DateShiftEditor::Clear() {
  Conditions->Items().Clear();
  if (Entries) Entries->Clear();
}

bool DateShiftEditor::Empty() const { return !Entries || Entries->Count() == 0; }

void DateShiftEditor::Select(int index) {
  Conditions->SetItemIndex(index);
  if (Conditions->ItemIndex() >= 0) LoadSelected();
}

int DateShiftEditor::SelectedIndex() const {
  const int index = Conditions ? Conditions->ItemIndex() : -1;
  return Entries && index >= 0 && index < Entries->Count() ? index : -1;
}

std::string DateShiftEditor::SelectedFieldKind() const {
  const int index = SelectedIndex();
  return index < 0 ? "" : FieldKindOf(Entries->Strings(index));
}

void DateShiftEditor::ShowPanel(bool range) {
  RangePanel->SetVisible(range);
  SinglePanel->SetVisible(!range);
}

void DateShiftEditor::LoadRow(DateShiftRow& row, const std::string& entry, int first, bool endOfRange) {
  row.Load(entry, first);
  row.ApplySwitchRule(FieldKindOf(entry), endOfRange);
  row.ApplyModeRule();
}

// The controls raise their events while they are set; the entry is read from
// a copy and written back once, so a half-loaded row never reaches it. A
// malformed entry stops the load and stays as it was.
void DateShiftEditor::LoadSelected() {
  Editing = false;
  const int index = SelectedIndex();
  if (index < 0) return;
  const std::string entry = Entries->Strings(index);
  const bool range = IsRangeEntry(entry);
  ShowPanel(range);
  bool loaded = false;
  {
    const ScopedValue loading(loading_, true);
    try {
      if (range) {
        LoadRow(Begin, entry, kFirstRowField, false);
        LoadRow(End, entry, kRangeEndRowField, true);
      } else {
        LoadRow(Single, entry, kFirstRowField, false);
      }
      loaded = true;
    } catch (const Exception&) {
      // The rows show what was read; the entry keeps its text.
    }
  }
  if (loaded) StoreSelected();
}

void DateShiftEditor::StoreSelected() {
  const int index = SelectedIndex();
  if (loading_ || index < 0) return;
  const std::string entry = Entries->Strings(index);
  const std::string name = EntryField(entry, kNameField), fieldKind = FieldKindOf(entry);
  const bool range = IsRangeEntry(entry);
  Entries->SetStrings(index, range ? RangeEntry(name, fieldKind) : SingleEntry(name, fieldKind));
  ShowPanel(range);
}

// ---- event routes ----

void DateShiftEditor::SwitchClicked(DateShiftRow& row, bool byUser) {
  row.ApplySwitchRule(SelectedFieldKind(), &row == &End);
  row.ApplyModeRule();
  if (byUser) StoreSelected();
}

void DateShiftEditor::ModeChanged(DateShiftRow& row) {
  row.ApplyModeRule();
  if (Editing) StoreSelected();
}

void DateShiftEditor::ValueChanged() {
  if (Editing) StoreSelected();
}

void DateShiftEditor::CorrectOnExit(TSpinEdit& spin) {
  const std::string text = spin.Text();
  int value = 0;
  if (text != "0" && (!ReadInteger(Trim(text), value) || value == 0)) spin.SetText("0");
}

}  // namespace qv
