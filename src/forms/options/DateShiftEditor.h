#pragma once
// The editor of date-shift entries (see DateShiftList.h) that the periodic
// page of the job form and the save-scheme dialog share: a drop-down list of
// the date conditions, a panel with the begin and end rows for a range
// condition, a panel with one row for a single date, and the list of entry
// texts in the order of the drop-down list. The owner creates and places the
// controls and routes their events here; the editor keeps controls and
// entries in step.

#include <string>

namespace qv {

class TCheckBox;
class TComboBox;
class TPanel;
class TSpinEdit;
class TStringList;

// One row of settings: the shift switch, the count of weeks or months, the
// unit ("周", "月"), the mode ("加/减", "第一天", "最后一天") and the days.
struct DateShiftRow {
  TCheckBox* Shift = nullptr;
  TSpinEdit* Count = nullptr;
  TComboBox* Unit = nullptr;
  TComboBox* Mode = nullptr;
  TSpinEdit* Days = nullptr;

  // Limits and items of a fresh row: count −99…99 (3 characters), days
  // −999…999 (4 characters), both "0"; unit and mode on item 0.
  void SetUp();
  // "Y"/"N", count, unit index, mode index and days, joined by #3.
  std::string Fields() const;
  // Sets the controls from the five fields of entry starting at field first.
  void Load(const std::string& entry, int first);
  // The switch's enable rule for a field kind: "D" enables count, unit, mode
  // and days exactly while the switch is on; "M" only the count, and the end
  // row of a range is set to months.
  void ApplySwitchRule(const std::string& fieldKind, bool endOfRange);
  // The days are enabled exactly while the mode adds days (item 0) and the
  // mode itself is enabled: a row switched off offers no days either.
  void ApplyModeRule();
};

class DateShiftEditor {
 public:
  TComboBox* Conditions = nullptr;  // the captions of the date conditions
  TPanel* RangePanel = nullptr;     // Begin and End
  TPanel* SinglePanel = nullptr;    // Single
  DateShiftRow Begin, End, Single;
  TStringList* Entries = nullptr;   // not owned
  bool Editing = false;             // the user has entered a setting control

  // An entry for a condition from the rows' current values.
  std::string RangeEntry(const std::string& name, const std::string& fieldKind) const;
  std::string SingleEntry(const std::string& name, const std::string& fieldKind) const;
  // Appends a condition: its caption to the list, its entry to Entries.
  void Add(const std::string& caption, const std::string& entry);
  void Clear();
  bool Empty() const;
  // Selects the condition (and loads it); -1 selects nothing.
  void Select(int index);

  // Loads the selected entry into its row(s), applies the switch and mode
  // rules, shows the range or the single panel, and stores once at the end.
  // Editing ends. A malformed entry (a unit or mode that numbers no item)
  // stops the load and keeps its text; nothing is raised.
  void LoadSelected();
  // Rebuilds the selected entry from its row(s), keeping its kind, name and
  // field kind (an appended index is dropped), and shows its panel.
  void StoreSelected();

  // Event routes of the owner's handlers.
  void SwitchClicked(DateShiftRow& row, bool byUser);  // switch rule; stores when the user clicked
  void ModeChanged(DateShiftRow& row);                 // mode rule; stores while editing
  void ValueChanged();                                 // stores while editing
  void SettingEntered() { Editing = true; }
  // A count or days spin left empty (blanks aside), not an integer or 0 reads "0".
  static void CorrectOnExit(TSpinEdit& spin);

 private:
  // The selected condition's position in Entries; -1 when there is none.
  int SelectedIndex() const;
  std::string SelectedFieldKind() const;
  void ShowPanel(bool range);
  void LoadRow(DateShiftRow& row, const std::string& entry, int first, bool endOfRange);

  bool loading_ = false;  // stores wait until the whole entry is loaded
};

}  // namespace qv
