// The periodic items of a request: the settings (request item 3) with the
// run time, cycle mode and cycle range, and the date-shift list (item 4)
// whose entries point into the option captions and values.

#include <cmath>
#include <string_view>
#include <vector>

#include "service/RequestParts.h"

namespace appserver::service::detail {

using qv::Variant;

namespace {

// Bounds the high bound of the date-shift list, and with it the number of entries read.
constexpr int kMaxShiftEntries = 256;
constexpr double kMaxHours = 999999;  // six characters of the hours edit

void ReadRunTime(const Variant& value, PeriodicSchedule& schedule) {
  // Only a five-character text with the colon third is read at all. Any other value keeps hour and
  // minute at -1, so it reaches the refusal below.
  const bool shaped = value.IsText() && value.TextRef().size() == 5 && value.TextRef()[2] == ':';
  std::int64_t hour = -1, minute = -1;
  if (shaped) {
    const std::string& text = value.TextRef();
    // ParseInteger accepts a leading sign, so "+7:30" would give hour 7; the explicit sign tests
    // refuse such texts. The same tests refuse a text such as "-1:00".
    if (!ParseInteger(text.substr(0, 2), hour) || text[0] == '-' || text[0] == '+') hour = -1;
    if (!ParseInteger(text.substr(3, 2), minute) || text[3] == '-' || text[3] == '+') minute = -1;
  }
  // One refusal covers both a bad shape and values out of range, such as "24:00" or "12:60".
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
    Refuse(PeriodicItem(1),
           {"运行时间文字 HH:MM（00:00 到 23:59）", "運行時間文字 HH:MM（00:00 到 23:59）",
            "a run time written HH:MM, 00:00 to 23:59"},
           value);
  schedule.Hour = static_cast<int>(hour);
  schedule.Minute = static_cast<int>(minute);
}

void ReadMonthly(const Variant& item, const Loc& where, PeriodicSchedule& schedule) {
  // Both shapes are accepted here so that the mode in element 0 can be read. The exact bound is
  // demanded once the mode is known.
  const bool shaped = item.IsArray() && item.DimCount() == 1 && item.LowBound() == 0 &&
                      (item.HighBound() == 2 || item.HighBound() == 3);
  if (!shaped)
    Refuse(where,
           {"下标 0 到 2（按日）或 0 到 3（按星期）的一维数组", "下標 0 到 2（按日）或 0 到 3（按星期）的一維陣列",
            "a one-dimensional array with bounds 0 to 2 (by day) or 0 to 3 (by weekday)"},
           item);
  // Mode 1 means by weekday and needs bounds 0 to 3; mode 0 means by day of month and needs 0 to
  // 2. For example, {1, "2", 4, 5} runs every 2 months on the last (Ordinal 4) Friday (Weekday 5).
  schedule.ByWeekday = IntegerAt(item[0], Element(where, 0), 0, 1) == 1;
  ArrayAt(item, where, 0, schedule.ByWeekday ? 3 : 2);
  // CountAt accepts an integer or a text holding one.
  schedule.Every = CountAt(item[1], Element(where, 1), 1, 99);
  if (schedule.ByWeekday) {
    schedule.Ordinal = static_cast<int>(IntegerAt(item[2], Element(where, 2), 0, 4));
    schedule.Weekday = static_cast<int>(IntegerAt(item[3], Element(where, 3), 0, 6));
  } else {
    schedule.DayOfMonth = CountAt(item[2], Element(where, 2), 1, 31);
  }
}

void ReadHours(const Variant& item, const Loc& where, PeriodicSchedule& schedule) {
  // Only numeric types pass. A text holding a number is refused, unlike the counts read by
  // CountAt.
  const bool number = item.Type() == qv::VarType::Real || item.Type() == qv::VarType::Integer;
  const double hours = number ? item.ToDouble() : 0;
  // The isfinite test is needed because NaN fails both comparisons and would otherwise slip past
  // them.
  if (!number || !std::isfinite(hours) || hours <= 0 || hours > kMaxHours)
    Refuse(where,
           {"大于 0、不超过 999999 的小时数", "大於 0、不超過 999999 的小時數",
            "a number of hours above 0 and at most 999999"},
           item);
  schedule.EveryHours = hours;
}

void ReadCycle(const Variant& cycle, PeriodicSchedule& schedule) {
  const Loc where = PeriodicItem(2);
  // Element 0 is the cycle kind and element 1 its details, whose shape depends on the kind.
  ArrayAt(cycle, where, 0, 1);
  // The range 0 to 3 is checked before the cast, so the switch below meets only the four named
  // kinds.
  schedule.Kind = static_cast<CycleKind>(IntegerAt(cycle[0], Element(where, 0), 0, 3));
  const Variant& item = cycle[1];
  const Loc at = Element(where, 1);
  switch (schedule.Kind) {
    case CycleKind::Days:
      // A daily cycle is a single count of up to 999 days; weekly and monthly counts stop at 99.
      schedule.Every = CountAt(item, at, 1, 999);
      break;
    case CycleKind::Weeks:
      // A weekly cycle is a pair: the count of weeks, then the weekday from 0 (Sunday) to 6
      // (Saturday).
      ArrayAt(item, at, 0, 1);
      schedule.Every = CountAt(item[0], Element(at, 0), 1, 99);
      schedule.Weekday = static_cast<int>(IntegerAt(item[1], Element(at, 1), 0, 6));
      break;
    case CycleKind::Months:
      ReadMonthly(item, at, schedule);
      break;
    case CycleKind::Hours:
      ReadHours(item, at, schedule);
      break;
  }
}

void ReadRange(const Variant& range, PeriodicSchedule& schedule) {
  const Loc where = PeriodicItem(3);
  // As in ReadMonthly, either bound is accepted until the end mode in element 1 tells which one is
  // required.
  const bool shaped = range.IsArray() && range.DimCount() == 1 && range.LowBound() == 0 &&
                      (range.HighBound() == 1 || range.HighBound() == 2);
  if (!shaped)
    Refuse(where,
           {"下标 0 到 1 或 0 到 2 的一维数组", "下標 0 到 1 或 0 到 2 的一維陣列",
            "a one-dimensional array with bounds 0 to 1 or 0 to 2"},
           range);
  schedule.StartDate = CompactDateAt(range[0], Element(where, 0));
  schedule.End = static_cast<CycleEnd>(IntegerAt(range[1], Element(where, 1), 0, 2));
  // Never needs bounds 0 to 1; ending after a number of runs or on a date needs a third element.
  ArrayAt(range, where, 0, schedule.End == CycleEnd::Never ? 1 : 2);
  if (schedule.End == CycleEnd::AfterRuns) schedule.Runs = CountAt(range[2], Element(where, 2), 1, 999);
  if (schedule.End != CycleEnd::OnDate) return;
  schedule.EndDate = CompactDateAt(range[2], Element(where, 2));
  // Both dates are eight digits, so comparing the texts orders them as dates.
  if (schedule.EndDate < schedule.StartDate)
    Refuse(Element(where, 2),
           {"不早于开始日期 " + schedule.StartDate + " 的日期", "不早於開始日期 " + schedule.StartDate + " 的日期",
            "a date not before the start date " + schedule.StartDate},
           range[2]);
}

// ---- the date-shift list ----

std::vector<std::string> SplitFields(const std::string& text) {
  // Starting with one empty field gives n + 1 fields for n separators. The empty text therefore
  // yields one empty field, and Count() is never zero.
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == '\x03')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// One entry of the date-shift list split into its fields (numbered from 1),
// with readers that refuse a field naming the entry and the field.
class ShiftEntry {
 public:
  // entry is the 1-based position in the list and serves only to name the place of a refusal.
  ShiftEntry(std::vector<std::string> fields, int entry) : fields_(std::move(fields)), entry_(entry) {}

  // Fields are numbered from 1. There is no bounds check, so callers compare Count() first.
  const std::string& Field(int f) const { return fields_[f - 1]; }
  int Count() const { return static_cast<int>(fields_.size()); }

  // The field text is wrapped in a Variant so the refusal describes it like any other value.
  [[noreturn]] void RefuseField(int f, const Loc& expected) const {
    Refuse(ShiftField(entry_, f), expected, Variant(Field(f)));
  }

  // written is the list shown in the refusal, for example "Y, N".
  const std::string& OneOf(int f, std::initializer_list<std::string_view> choices, const std::string& written) const {
    for (std::string_view choice : choices)
      if (Field(f) == choice) return Field(f);
    RefuseField(f, ExpectOneOf(written));
  }

  // ParseInteger limits the text to a sign and at most nine digits, so the int cast after the
  // range test keeps the value.
  int Number(int f, int low, int high) const {
    std::int64_t number = 0;
    if (!ParseInteger(Field(f), number) || number < low || number > high) RefuseField(f, ExpectInteger(low, high));
    return static_cast<int>(number);
  }

  // Fields first … first + 4: flag, count, unit, mode, days.
  ShiftRule Rule(int first) const {
    // A begin rule takes fields 3 to 7 and an end rule fields 8 to 12. Their contents are the flag
    // (Y or N), the count (-99 to 99), the unit (0 weeks, 1 months), the mode (0 to 2) and the
    // days (-999 to 999).
    ShiftRule rule;
    rule.Apply = OneOf(first, {"Y", "N"}, "Y, N") == "Y";
    rule.Count = Number(first + 1, -99, 99);
    rule.Months = OneOf(first + 2, {"0", "1"}, "0, 1") == "1";
    rule.Mode = Number(first + 3, 0, 2);
    rule.Days = Number(first + 4, -999, 999);
    return rule;
  }

 private:
  std::vector<std::string> fields_;
  int entry_;
};

// The option the entry rewrites: one of the report's own, whose caption names the entry's control.
int IndexAt(const ShiftEntry& entry, int f, const DateShift& shift, const Variant& captions, int ownOptions) {
  // The upper bound ownOptions keeps the four trailing options out of reach. ReadOptions has
  // already checked that every caption in this range has a text at element 1.
  const int index = entry.Number(f, 1, ownOptions);
  if (captions[index][1].TextRef() != shift.Control)
    entry.RefuseField(
        f, {"控件“" + shift.Control + "”所在的选择条件序号", "控制項「" + shift.Control + "」所在的選擇條件序號",
            "the number of the option whose control is \"" + shift.Control + "\""});
  return index;
}

DateShift ReadShift(const Variant& value, int number, const Variant& captions, const Variant& values, int ownOptions) {
  const Loc where = Element(RequestItem(4), number);
  const ShiftEntry entry(SplitFields(TextAt(value, where)), number);
  // Field 1 always exists because SplitFields never returns an empty list. "0" marks a range of 14
  // fields, and "1" a single date of 9 fields.
  const bool range = entry.Field(1) == "0";
  // An entry with fewer fields than its kind needs is refused before any other field is read, so
  // the Field calls below stay in bounds.
  if ((entry.Field(1) != "0" && entry.Field(1) != "1") || entry.Count() < (range ? 14 : 9))
    Refuse(where,
           {"以 #3 分隔的 14 栏（区间）或 9 栏（单一日期）文字", "以 #3 分隔的 14 欄（區間）或 9 欄（單一日期）文字",
            "a text of 14 fields (a range) or 9 fields (a single date) separated by #3"},
           value);
  DateShift shift;
  shift.Range = range;
  shift.Control = entry.Field(2);
  if (shift.Control.empty()) entry.RefuseField(2, ExpectNonEmptyText());
  shift.Begin = entry.Rule(3);
  if (range) shift.End = entry.Rule(8);
  // The D/M field follows the last rule: it is field 13 for a range and field 8 for a single date.
  // The option index is the field after it.
  const int kindField = range ? 13 : 8;
  shift.YearMonth = entry.OneOf(kindField, {"D", "M"}, "D, M") == "M";
  shift.Index = IndexAt(entry, kindField + 1, shift, captions, ownOptions);
  const Variant& target = values[shift.Index];
  // A range rewrites both ends of the option's value, so that value must be an array that reaches
  // at least index 2.
  if (range && (!target.IsArray() || target.DimCount() != 1 || target.HighBound() < 2))
    Refuse(OptionValue(shift.Index),
           {"区间值（下标至少到 2 的数组）", "區間值（下標至少到 2 的陣列）",
            "a range value (an array with bounds up to 2 at least)"},
           target);
  return shift;
}

void ReadShifts(const Variant& list, const Variant& captions, const Variant& values, int ownOptions,
                PeriodicSchedule& schedule) {
  const Loc where = RequestItem(4);
  // Element 0 holds the count and elements 1 to K hold the entries, with K at most
  // kMaxShiftEntries. A list with bounds 0 to 0 and element 0 equal to 0 has no entries.
  if (!list.IsArray() || list.DimCount() != 1 || list.LowBound() != 0 || list.HighBound() > kMaxShiftEntries)
    Refuse(where,
           {"下标 0 到 K 的一维数组（K 为条目数，不超过 256）", "下標 0 到 K 的一維陣列（K 為條目數，不超過 256）",
            "a one-dimensional array with bounds 0 to K, K the number of entries (at most 256)"},
           list);
  const int count = list.HighBound();
  // The count must be an integer equal to the high bound; for example, bounds 0 to 3 need element
  // 0 to be 3.
  if (list[0].Type() != qv::VarType::Integer || list[0].ToInt64() != count) {
    const std::string k = std::to_string(count);
    Refuse(Element(where, 0), {"条目数 " + k, "條目數 " + k, "the number of entries, " + k}, list[0]);
  }
  for (int number = 1; number <= count; ++number)
    schedule.Shifts.push_back(ReadShift(list[number], number, captions, values, ownOptions));
}

}  // namespace

PeriodicSchedule ReadPeriodic(const Variant& settings, const Variant& shifts, const Variant& captions,
                              const Variant& values, int ownOptions) {
  PeriodicSchedule schedule;
  // The settings must have exactly four elements: mark, run time, cycle mode and cycle range.
  ArrayAt(settings, RequestItem(3), 0, 3);
  // Element 0 must be exactly "Y"; lower case or any other value is refused.
  if (!settings[0].IsText() || settings[0].TextRef() != "Y")
    Refuse(PeriodicItem(0), {"文字“Y”", "文字「Y」", "the text \"Y\""}, settings[0]);
  ReadRunTime(settings[1], schedule);
  ReadCycle(settings[2], schedule);
  ReadRange(settings[3], schedule);
  // Read last, because it needs the captions and values already checked by ReadOptions.
  ReadShifts(shifts, captions, values, ownOptions, schedule);
  return schedule;
}

}  // namespace appserver::service::detail
