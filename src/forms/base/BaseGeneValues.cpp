// Control values of the condition form as a condition scheme stores them: a
// property list names "component.property" entries, and the value text holds
// one line per entry. Values are read and written through the published
// property tables by property kind; selection panels and registered date and
// year-month fields have encodings of their own. Also the request encodings
// of panel and year-month range conditions.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/SelectPnl.h"
#include "forms/base/BaseGene.h"
#include "forms/base/DateShift.h"
#include "platform/automation/Automation.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormat.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/controls/ComboBox.h"
#include "services/LibStrs.h"

namespace qv {

namespace {

// The stored-value separator; Field and Joined reach it through kFieldText, and DateFieldValue
// puts it between a range's two date keys.
constexpr char kField = '\x03';   // between the fields of a stored value
constexpr char kColumn = '\x01';  // between the columns of a list row
constexpr char kRowEnd = '\x04';  // after each list row
const std::string kFieldText(1, kField);
// Ends every line of a scheme's value text; SchemeValueText writes one per entry and
// LoadControlValues cuts one per entry.
const std::string kLineEnd = "\r\n";
const std::string kRangeMark(1, '\x04');  // element 0 of a request range value
const std::string kListMark(1, '\x05');   // element 0 of a request list value

std::string Trimmed(std::string_view text) { return std::string(Trim(text)); }

// Every part is kept, empty ones too. With separator ',' the text "a,b," gives "a", "b" and "",
// and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(separator, at);
    parts.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

// The trimmed ";"-separated entries; blanks after the last ";" make no entry.
std::vector<std::string> PropertyEntries(std::string_view list) {
  // An empty entry between two semicolons is kept. "a;;b" gives "a", "" and "b", so that value
  // line n still belongs to entry n.
  std::vector<std::string> entries;
  while (!Trim(list).empty()) {
    const std::size_t semicolon = list.find(';');
    entries.push_back(Trimmed(list.substr(0, semicolon)));
    list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
  }
  return entries;
}

// "component.property", both parts non-empty after trimming.
struct PropertyEntry {
  std::string Component, Property;
};

// Splits at the first dot only: "pnl.edBegin.Text" gives component "pnl" and property
// "edBegin.Text".
bool SplitEntry(const std::string& entry, PropertyEntry& parts) {
  const std::size_t dot = entry.find('.');
  if (dot == std::string::npos) return false;
  parts = {Trimmed(std::string_view(entry).substr(0, dot)), Trimmed(std::string_view(entry).substr(dot + 1))};
  return !parts.Component.empty() && !parts.Property.empty();
}

// A whole integer of the platform's integer range, or EConvertError.
int ReadInteger(const std::string& text) {
  // The check runs on a 64-bit value first, so "3000000000" parses but is refused with
  // EConvertError. LoadControlValues catches it and returns false.
  std::int64_t value = 0;
  if (!TryStrToInt64(text, value) || value < INT32_MIN || value > INT32_MAX)
    throw EConvertError("'" + text + "' is not a valid integer value");
  return static_cast<int>(value);
}

// Fields are numbered from 1; Field(value, 1) is a panel value's style name.
std::string Field(const std::string& value, int n) { return GetField(value, kFieldText, n); }

// A separator follows each field and the last one is cut off: Joined({"a", "b"}) is "a",
// separator, "b".
std::string Joined(std::initializer_list<std::string> fields) {
  std::string text;
  for (const std::string& field : fields) text += field + kFieldText;
  return text.substr(0, text.size() - 1);
}

// Compares fields first, first + 2 and first + 3 with "0"; field first + 1 is not checked. For
// flag 3, ShiftedKey passes 4, so fields 4, 6 and 7 are tested.
bool AllZero(const std::string& definition, int first) {
  return Field(definition, first) == "0" && Field(definition, first + 2) == "0" && Field(definition, first + 3) == "0";
}

// The key shifted by the rule of the definition's fields flag … flag + 4.
std::string ShiftedKey(const std::string& definition, int flag, const std::string& key) {
  // The key comes back unchanged when the flag field is not "Y", the key is blank, or the zero
  // test holds. Otherwise fields flag + 1 to flag + 4 are the rule: fields 4 to 7 for flag 3,
  // fields 9 to 12 for flag 8.
  if (Field(definition, flag) != "Y" || Trim(key).empty() || AllZero(definition, flag + 1)) return key;
  return ShiftByRule(key, Field(definition, flag + 1), Field(definition, flag + 2), Field(definition, flag + 3),
                     Field(definition, flag + 4));
}

// Field 2 of each definition is a component name; the first match wins, and a null list or no
// match gives "".
std::string FirstDefinitionOf(const TStringList* dynamicDates, const std::string& name) {
  if (!dynamicDates) return "";
  for (int i = 0; i < dynamicDates->Count(); ++i)
    if (Field(dynamicDates->Strings(i), 2) == name) return dynamicDates->Strings(i);
  return "";
}

// The stored style field; LoadPanelValue compares it with "sp_Range", "sp_Discrete" and
// "sp_UserChoice".
std::string StyleName(const TSelectPanel& panel) { return SelectStyleType().NameOf(panel.Style()); }

Variant RangeValue(const std::string& from, const std::string& to) {
  return Variant::ArrayOf({Variant(kRangeMark), Variant(from), Variant(to)});
}

// Element 0 is the list mark. Each row follows as an array of its caption, then its sub-item
// texts.
Variant ListValue(const TSelectPanel& panel) {
  std::vector<Variant> elements = {Variant(kListMark)};
  for (TListItem* row : panel.Items()) {
    std::vector<Variant> columns = {Variant(row->Caption())};
    for (int i = 0; i < row->SubItems().Count(); ++i) columns.emplace_back(row->SubItems().Strings(i));
    elements.push_back(Variant::ArrayOf(std::move(columns)));
  }
  return Variant::ArrayOf(std::move(elements));
}

// "yyyymmdd" written as a date of the form's date type; "" when not a date.
std::string DisplayDate(TfrmBaseGene& form, const std::string& key) {
  // DateType and DateSeparator read the system parameters again on each call.
  std::string text;
  FormatDateByType(form.DateType(), form.DateSeparator(), CompactToDate(key), text);
  return text;
}

std::string DisplayYearMonth(TfrmBaseGene& form, const std::string& key) {
  std::string text;
  // A year-month key gets day "01" so that it reads as a date: "202403" is read as "20240301".
  FormatYearMonthByType(form.DateType(), form.DateSeparator(), CompactToDate(key + "01"), text);
  return text;
}

// Only a component that publishes EditMask gets the mask; any other component is left as it is.
void SetEditMaskOf(TComponent& component, const std::string& mask) {
  if (HasProperty(&component, "EditMask")) SetStringProperty(&component, "EditMask", mask);
}

// ---- saving ----

std::string PanelValue(TfrmBaseGene& form, TSelectPanel& panel) {
  // The field layout written here is the one LoadPanelValue reads back. A range is style, begin,
  // final; a date range stores the two keys from DateFieldValue. A discrete panel is style and
  // list text. A user choice is style, "True", begin and final, or style, "False" and list text.
  const std::string style = StyleName(panel);
  const std::string begin = panel.edBegin->Text(), final = panel.edFinal->Text();
  switch (panel.Style()) {
    case sp_Range:
      return form.IsDateField(panel.Name()) ? Joined({style, form.DateFieldValue(&panel)})
                                            : Joined({style, begin, final});
    case sp_Discrete: return Joined({style, form.PanelListText(&panel)});
    case sp_UserChoice:
      return panel.UserChoice() ? Joined({style, "True", begin, final})
                                : Joined({style, "False", form.PanelListText(&panel)});
  }
  // Reached only for a style the switch does not name; the entry's line is then empty.
  return "";
}

std::string StringValue(TfrmBaseGene& form, TComponent& component, const TPropInfo& info) {
  // A registered date field stores DateFieldValue's keys, not its text; that is "" when the field
  // has no definition.
  const std::string text = GetStrProp(component, info);
  if (form.IsDateField(component.Name())) return form.DateFieldValue(&component);
  if (form.IsYearMonthField(component.Name())) return form.YearMonthToKey(text);
  return text;
}

// A selection panel is checked first, so for a panel the property part of the entry is ignored. A
// combo box whose property is not published stores its item index. An ordinal kind is stored as
// its integer, an enumeration or float as its text, and any other kind as "".
std::string StoredValue(TfrmBaseGene& form, const std::string& entry) {
  PropertyEntry parts;
  if (!SplitEntry(entry, parts)) return "";
  TComponent* component = form.FindComponent(parts.Component);
  if (!component) return "";
  if (auto* panel = ObjectAs<TSelectPanel>(component)) return PanelValue(form, *panel);
  const TPropInfo* info = GetPropInfo(component, parts.Property);
  if (!info) {
    auto* combo = ObjectAs<TCustomComboBox>(component);
    return combo ? IntToStr(combo->ItemIndex()) : "";
  }
  switch (info->Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Char:
    case TTypeKind::Set: return IntToStr(GetOrdProp(*component, *info));
    case TTypeKind::Enumeration:
    case TTypeKind::Float: return GetPropText(*component, *info);
    case TTypeKind::String: return StringValue(form, *component, *info);
    default: return "";
  }
}

// ---- loading ----

void LoadPanelValue(TfrmBaseGene& form, TSelectPanel& panel, const std::string& value) {
  // A style not matched here leaves the panel unchanged.
  const std::string style = Field(value, 1);
  if (style == "sp_Range") {
    if (form.IsDateField(panel.Name())) {
      panel.SetEditMask(form.DateMask());
      panel.edBegin->SetText(DisplayDate(form, Field(value, 2)));
      panel.edFinal->SetText(DisplayDate(form, Field(value, 3)));
    } else {
      panel.edBegin->SetText(Field(value, 2));
      panel.edFinal->SetText(Field(value, 3));
    }
  } else if (style == "sp_Discrete") {
    // A list that fails to parse ends the whole load with false; in the user-choice branch the
    // result of LoadPanelList is not checked.
    if (!form.LoadPanelList(&panel, value, 2)) throw Exception("parse spSaveValue error");
  } else if (style == "sp_UserChoice") {
    const std::string choice = Field(value, 2);
    // UserChoice is set from the stored "True" or "False" text before the fields of that mode are
    // filled.
    SetPropText(panel, *GetPropInfo(&panel, "UserChoice"), choice);
    if (choice != "True") {
      form.LoadPanelList(&panel, value, 3);
    } else {
      panel.edBegin->SetText(Field(value, 3));
      panel.edFinal->SetText(Field(value, 4));
    }
  }
}

// Date and year-month fields get their mask, and the stored key turned into the form's date type.
// Other strings are written as stored.
void LoadString(TfrmBaseGene& form, TComponent& component, const TPropInfo& info, const std::string& value) {
  std::string text = value;
  if (form.IsDateField(component.Name())) {
    SetEditMaskOf(component, form.DateMask());
    text = DisplayDate(form, value);
  } else if (form.IsYearMonthField(component.Name())) {
    SetEditMaskOf(component, form.YearMonthMask());
    text = DisplayYearMonth(form, value);
  }
  SetStrProp(component, info, text);
}

// False when a property of a kind without a stored form ends the load.
bool LoadPublished(TfrmBaseGene& form, TComponent& component, const TPropInfo& info, const std::string& value) {
  // A false result makes LoadControlValues stop at this entry and still return true, so later
  // entries keep their current values.
  switch (info.Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Char:
    case TTypeKind::Set: SetOrdProp(component, info, ReadInteger(value)); return true;
    case TTypeKind::Enumeration:
    case TTypeKind::Float: SetPropText(component, info, value); return true;
    case TTypeKind::String: LoadString(form, component, info, value); return true;
    default: return false;
  }
}

}  // namespace

// ---- condition schemes ----

std::string TfrmBaseGene::SchemeValueText(const std::string& propertyList) {
  // Each entry adds exactly one line, "" when it cannot be resolved, and the last line is also
  // ended.
  std::string text;
  for (const std::string& entry : PropertyEntries(propertyList)) text += StoredValue(*this, entry) + kLineEnd;
  return text;
}

// Any failure gives false with no message: reading the controls, the server call, or a non-empty
// answer text, which is raised and caught here. The name and value text go in the server
// conversion; today's date goes as "yyyymmdd".
bool TfrmBaseGene::SaveScheme(const std::string& propertyList, const std::string& schemeName, bool overwrite) {
  try {
    const std::string values = SchemeValueText(propertyList);
    std::vector<Variant> args = {Variant::ArrayOf({ServerConvert(Variant(schemeName)), Variant(UserID),
                                                   Variant(FormatDateTime("yyyymmdd", Clock::Date())),
                                                   Variant(ProgramID), Variant(PropertyList),
                                                   ServerConvert(Variant(values)), Variant(overwrite)})};
    const std::string error = DispatchOf(AppServer, "InsertConTable")->Invoke("InsertConTable", args).ToString();
    if (!error.empty()) throw Exception(error);
    return true;
  } catch (...) {
    return false;
  }
}

bool TfrmBaseGene::LoadControlValues(const std::string& propertyList, const std::string& values) {
  try {
    std::string rest = values;
    for (const std::string& entry : PropertyEntries(propertyList)) {
      const std::string value = CutField(rest, kLineEnd);
      PropertyEntry parts;
      TComponent* component = SplitEntry(entry, parts) ? FindComponent(parts.Component) : nullptr;
      if (!component) continue;
      BeforeValueLoad(component, value);
      if (auto* panel = ObjectAs<TSelectPanel>(component)) {
        LoadPanelValue(*this, *panel, value);
        continue;
      }
      if (const TPropInfo* info = GetPropInfo(component, parts.Property)) {
        if (!LoadPublished(*this, *component, *info, value)) return true;
      } else if (auto* combo = ObjectAs<TCustomComboBox>(component)) {
        combo->SetItemIndex(ReadInteger(value));
      }
      AfterValueLoad(component, value);
    }
    return true;
  } catch (...) {
    return false;
  }
}

// ---- selection panels ----

std::string TfrmBaseGene::PanelListText(TSelectPanel* panel) const {
  // Caption first; when there are sub-items, a column separator and the sub-items separated from
  // each other; then the row end. A row "A" with "B" and "C" becomes A, col, B, col, C, end, and
  // LoadPanelList splits it back into three columns.
  std::string text;
  for (TListItem* row : panel->Items()) {
    text += row->Caption();
    const TStrings& columns = row->SubItems();
    if (columns.Count() > 0) text += kColumn;
    for (int i = 0; i < columns.Count(); ++i) text += (i > 0 ? std::string(1, kColumn) : "") + columns.Strings(i);
    text += kRowEnd;
  }
  return text;
}

// Rows are cleared first, so a failure leaves the rows added before it. An empty list field leaves
// an empty panel and counts as success. The empty part after the last row end is skipped.
bool TfrmBaseGene::LoadPanelList(TSelectPanel* panel, const std::string& text, int fieldIndex) {
  try {
    panel->ListBox->ClearRows();
    const std::string list = Field(text, fieldIndex);
    if (list.empty()) return true;
    for (std::string_view row : Split(list, kRowEnd)) {
      if (row.empty()) continue;
      std::vector<std::string> columns;
      for (std::string_view column : Split(row, kColumn)) columns.emplace_back(column);
      if (!panel->ListBox->AddRow(columns)) return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

// An index below zero replaces the whole value with the list instead of setting one element.
void TfrmBaseGene::PutPanelValue(TSelectPanel* panel, Variant& values, int index) {
  if (panel->IsRangeShown()) {
    values[index] = RangeValue(panel->edBegin->Text(), panel->edFinal->Text());
  } else if (index < 0) {
    values = ListValue(*panel);
  } else {
    values[index] = ListValue(*panel);
  }
}

// ---- dates ----

std::string TfrmBaseGene::DateFieldValue(TComponent* component) {
  // Field 1 other than "0" means a single field: its Text becomes one key, shifted by the rule of
  // fields 3 to 7. With "0" only a selection panel gives a value: two keys, the end key shifted by
  // fields 8 to 12.
  if (!component) return "";
  const std::string definition = FirstDefinitionOf(DynamicDates, component->Name());
  if (definition.empty()) return "";
  if (Field(definition, 1) != "0")
    return ShiftedKey(definition, 3, DisplayDateToKey(GetStringProperty(component, "Text")));
  auto* panel = ObjectAs<TSelectPanel>(component);
  if (!panel) return "";
  return ShiftedKey(definition, 3, DisplayDateToKey(panel->edBegin->Text())) + kFieldText +
         ShiftedKey(definition, 8, DisplayDateToKey(panel->edFinal->Text()));
}

// With separator "/", type 1 turns "2024/03" into "202403" and types 2 and 3 turn "03/2024" into
// "202403". Types 4 and 5 add 1911 to the year: "113/03" becomes "202403". Other types, or a year
// that is not a number, only lose their separators.
void TfrmBaseGene::PutYearMonthRange(std::string from, std::string to, int index, Variant& values) {
  const int type = DateType();
  const std::string separator = DateSeparator();
  for (std::string* text : {&from, &to}) {
    *text = Trimmed(*text);
    // A text of separators and blanks alone is not reordered; the separators are only removed.
    if (!Trim(ReplaceAllText(*text, separator, "", false)).empty()) {
      const std::string first = GetField(*text, separator, 1), second = GetField(*text, separator, 2);
      std::int64_t year = 0;
      if (type == 1)
        *text = first + second;
      else if (type == 2 || type == 3)
        *text = second + first;
      else if ((type == 4 || type == 5) && TryStrToInt64(first, year))
        *text = IntToStr(year + 1911) + second;
    }
    *text = ReplaceAllText(*text, separator, "", false);
  }
  // Compared as upper-case text, so "202405" to "202403" is swapped; when either side is empty the
  // order stays as given.
  if (!from.empty() && !to.empty() && AsciiUpper(from) > AsciiUpper(to)) std::swap(from, to);
  values[index] = RangeValue(from, to);
}

}  // namespace qv
