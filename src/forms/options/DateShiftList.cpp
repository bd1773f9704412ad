#include "forms/options/DateShiftList.h"

#include <cstdint>

#include "forms/base/DateShift.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"
#include "services/LibStrs.h"

namespace qv {

namespace {

// Raised for a list or value of the wrong shape; ApplyDateShifts turns every
// fault into its empty answer.
[[noreturn]] void Fault(const std::string& why) { throw EConvertError("Date-shift list: " + why); }

bool IsList(const Variant& value) { return value.IsArray() && value.DimCount() == 1; }

bool Holds(const Variant& list, int low, int high) {
  return IsList(list) && list.LowBound() <= low && list.HighBound() >= high;
}

// The day a field kind starts from: the run day for "D", its year-month for
// any other.
std::string BaseOf(const std::string& firstRun, const std::string& fieldKind) {
  return fieldKind == "D" ? firstRun : firstRun.substr(0, 6);
}

// The value a shifted field takes: the base itself when count, mode and days
// are all "0", the shifted day otherwise.
Variant Shifted(const std::string& base, const std::string& entry, int first) {
  const std::string count = ShiftEntryField(entry, first), unit = ShiftEntryField(entry, first + 1),
                    mode = ShiftEntryField(entry, first + 2), days = ShiftEntryField(entry, first + 3);
  if (count == "0" && mode == "0" && days == "0") return Variant(base);
  return Variant(ShiftByRule(base, count, unit, mode, days));
}

// The position among the values an entry names in its field n.
int IndexOf(const std::string& entry, int n, const Variant& values) {
  const std::string text = ShiftEntryField(entry, n);
  std::int64_t index = 0;
  if (!TryStrToInt64(text, index)) Fault("the index '" + text + "' is not a number");
  if (index < values.LowBound() || index > values.HighBound())
    Fault("the index " + text + " lies outside the values");
  return static_cast<int>(index);
}

void ApplySingle(Variant& values, const std::string& entry, const std::string& firstRun) {
  const int index = IndexOf(entry, 9, values);
  if (ShiftEntryField(entry, 3) == "Y")
    values[index] = Shifted(BaseOf(firstRun, ShiftEntryField(entry, 8)), entry, 4);
}

void ApplyRange(Variant& values, const std::string& entry, const std::string& firstRun) {
  const int index = IndexOf(entry, 14, values);
  Variant range = values[index];
  if (!Holds(range, 1, 2)) Fault("the value at " + IntToStr(index) + " is not a range");
  const std::string base = BaseOf(firstRun, ShiftEntryField(entry, 13));
  if (ShiftEntryField(entry, 3) == "Y") range[1] = Shifted(base, entry, 4);
  if (ShiftEntryField(entry, 8) == "Y") range[2] = Shifted(base, entry, 9);
  values[index] = std::move(range);
}

}  // namespace

std::string ShiftEntryField(const std::string& entry, int n) { return GetField(entry, kShiftFieldSeparator, n); }

Variant ApplyDateShifts(const Variant& data, const std::string& firstRun) {
  try {
    if (!Holds(data, 1, 3)) Fault("the data is not a list of three items");
    Variant values = data[1];
    const Variant& list = data[3];
    if (!IsList(values)) Fault("the option values are not a list");
    if (!IsList(list) || list.LowBound() != 0) Fault("the shift entries are not a counted list");
    std::int64_t count = -1;
    if (list[0].Type() == VarType::Integer)
      count = list[0].ToInt64();
    else if (!list[0].IsText() || !TryStrToInt64(list[0].TextRef(), count))
      Fault("the count is not an integer");
    if (count != list.HighBound()) Fault("the count does not match the entries");
    for (int i = 1; i <= count; ++i) {
      if (!list[i].IsText()) Fault("entry " + IntToStr(i) + " is not a text");
      const std::string& entry = list[i].TextRef();
      const std::string kind = ShiftEntryField(entry, 1);
      if (kind == "1")
        ApplySingle(values, entry, firstRun);
      else if (kind == "0")
        ApplyRange(values, entry, firstRun);
      else
        Fault("entry " + IntToStr(i) + " has no kind");
    }
    return values;
  } catch (...) {
    // Faults of the list, of its counts and days, and of the platform's
    // value access all give the empty answer.
    return Variant("");
  }
}

}  // namespace qv
