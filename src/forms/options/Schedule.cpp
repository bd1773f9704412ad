#include "forms/options/Schedule.h"

#include <cmath>
#include <cstdint>

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"
#include "services/LibStrs.h"

namespace qv {

namespace {

// ---- calendar on whole days ----
// Days are counted from 1 January 1970 on the Gregorian calendar; the dates
// the system writes run from the year 1 to 9999, as ShiftDate's do.

struct CivilDate {
  int Year = 0, Month = 0, Day = 0;
};

constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

constexpr CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  return {static_cast<int>(yearOfEra + era * 400 + (month <= 2)), month, day};
}

constexpr std::int64_t kFirstDay = DaysFromCivil(1, 1, 1);
constexpr std::int64_t kLastDay = DaysFromCivil(9999, 12, 31);

// 30 December 1899 is day 0 of the platform's date values, which stands for
// no date: the compact reader and ShiftDate refuse it as a day to start from.
constexpr std::int64_t kNoDate = DaysFromCivil(1899, 12, 30);

bool InRange(std::int64_t days) { return days >= kFirstDay && days <= kLastDay; }

// A day ShiftDate shifts further.
bool IsShiftable(std::int64_t days) { return InRange(days) && days != kNoDate; }

// 1 = Sunday … 7 = Saturday; 1 January 1970 was a Thursday.
int Weekday(std::int64_t days) { return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1; }

// "yyyymmdd" of a day within the years 1-9999; "" for any other day.
std::string Compact(std::int64_t days) {
  if (!InRange(days)) return "";
  const CivilDate date = CivilFromDays(days);
  std::string text(8, '0');
  int year = date.Year;
  for (int i = 3; i >= 0; --i, year /= 10) text[i] = static_cast<char>('0' + year % 10);
  text[4] = static_cast<char>('0' + date.Month / 10);
  text[5] = static_cast<char>('0' + date.Month % 10);
  text[6] = static_cast<char>('0' + date.Day / 10);
  text[7] = static_cast<char>('0' + date.Day % 10);
  return text;
}

// The day of a start text, read as ShiftDate reads a compact date; false
// when it is not one.
bool ReadStart(const std::string& start, std::int64_t& days) {
  if (start.size() != 8) return false;
  bool digits = true;
  for (char c : start) digits = digits && c >= '0' && c <= '9';
  int year, month, day;
  if (digits) {
    year = (start[0] - '0') * 1000 + (start[1] - '0') * 100 + (start[2] - '0') * 10 + (start[3] - '0');
    month = (start[4] - '0') * 10 + (start[5] - '0');
    day = (start[6] - '0') * 10 + (start[7] - '0');
    if (year < 1 || DaysInMonth(year, month) < day || day < 1) return false;
  } else {
    // Signs and blanks inside the parts, which the compact reader accepts.
    const TDateTime date = CompactToDate(start);
    if (date == 0) return false;
    const DateParts parts = DecodeDate(date);
    year = parts.Year, month = parts.Month, day = parts.Day;
  }
  days = DaysFromCivil(year, month, day);
  return days != kNoDate;
}

// The first day of the month n months after the month of the day; false
// when that month lies outside the years 1-9999.
bool MonthStart(std::int64_t days, std::int64_t n, int& year, int& month) {
  const CivilDate date = CivilFromDays(days);
  const std::int64_t total = std::int64_t{date.Year} * 12 + (date.Month - 1) + n;
  const std::int64_t shiftedYear = total >= 0 ? total / 12 : -1;
  if (shiftedYear < 1 || shiftedYear > 9999) return false;
  year = static_cast<int>(shiftedYear);
  month = static_cast<int>(total % 12) + 1;
  return true;
}

// ---- the schedule value ----

[[noreturn]] void NotASchedule(const std::string& why) {
  throw EConvertError("Not a valid schedule: " + why);
}

// Item position (from 0) of a one-dimensional array of at least count items.
const Variant& Item(const Variant& array, int position, int count, const char* what) {
  if (!array.IsArray() || array.ArrayRef().DimCount() != 1)
    NotASchedule(std::string(what) + " is not a list");
  const VarArray& items = array.ArrayRef();
  if (items.Count() < count) NotASchedule(std::string(what) + " has fewer than " + IntToStr(count) + " items");
  return items.At(items.LowBound() + position);
}

// An integer given as text or number; EConvertError for anything else.
int ReadInteger(const Variant& value, const char* what) {
  std::int64_t whole = 0;
  bool ok = false;
  switch (value.Type()) {
    case VarType::Integer: whole = value.ToInt64(), ok = true; break;
    case VarType::Real: {
      const double real = value.ToDouble();
      ok = std::isfinite(real) && std::trunc(real) == real && std::fabs(real) < 4e9;
      if (ok) whole = static_cast<std::int64_t>(real);
      break;
    }
    case VarType::String:
    case VarType::UString: ok = TryStrToInt64(value.TextRef(), whole); break;
    default: break;
  }
  if (!ok || whole < INT32_MIN || whole > INT32_MAX) {
    const std::string shown = value.IsText() ? "'" + value.TextRef() + "'" : VarTypeName(value.Type());
    throw EConvertError(std::string("The schedule's ") + what + " " + shown + " is not a valid integer value");
  }
  return static_cast<int>(whole);
}

int ReadBounded(const Variant& value, const char* what, int low, int high) {
  const int number = ReadInteger(value, what);
  if (number < low || number > high)
    throw EConvertError(std::string("The schedule's ") + what + " " + IntToStr(number) + " lies outside " +
                        IntToStr(low) + "-" + IntToStr(high));
  return number;
}

constexpr int kMaxCount = INT32_MAX;

std::string EveryNWeeks(std::int64_t start, int n, int weekday) {
  const int startWeekday = Weekday(start);
  const std::int64_t shifted = start + (weekday < startWeekday ? std::int64_t{n} : std::int64_t{n} - 1) * 7;
  // The week is reached first, as a date of its own.
  if (!IsShiftable(shifted)) return "";
  return Compact(shifted + weekday - startWeekday);
}

std::string EveryNMonthsOnDay(std::int64_t start, int n, int day) {
  const int startDay = CivilFromDays(start).Day;
  int year, month;
  if (!MonthStart(start, day >= startDay ? std::int64_t{n} - 1 : n, year, month)) return "";
  const int last = DaysInMonth(year, month);
  return Compact(DaysFromCivil(year, month, day < last ? day : last));
}

// The ordinal-th (0-3, 4 the last) weekday of the month months after the
// start's; false when that month lies outside the years 1-9999.
bool WeekdayOfMonth(std::int64_t start, std::int64_t months, int ordinal, int weekday, std::int64_t& found) {
  int year, month;
  if (!MonthStart(start, months, year, month)) return false;
  if (ordinal == 4) {
    const std::int64_t last = DaysFromCivil(year, month, DaysInMonth(year, month));
    const int back = Weekday(last) - weekday;
    found = last - (back < 0 ? back + 7 : back);
  } else {
    const std::int64_t first = DaysFromCivil(year, month, 1);
    const int ahead = weekday - Weekday(first);
    found = first + ahead + 7 * (ahead < 0 ? ordinal + 1 : ordinal);
  }
  return true;
}

std::string EveryNMonthsOnWeekday(std::int64_t start, int n, int ordinal, int weekday) {
  std::int64_t found = 0;
  if (WeekdayOfMonth(start, std::int64_t{n} - 1, ordinal, weekday, found) && found >= start)
    return Compact(found);
  if (!WeekdayOfMonth(start, n, ordinal, weekday, found)) return "";
  return Compact(found);
}

}  // namespace

int ScheduleKindOf(const Variant& schedule) {
  if (!schedule.IsArray() || schedule.DimCount() != 1 || schedule.HighBound() < schedule.LowBound())
    return -1;
  try {
    const int kind = ReadInteger(schedule[schedule.LowBound()], "kind");
    return kind >= skDays && kind <= skHours ? kind : -1;
  } catch (const EConvertError&) {
    return -1;
  }
}

std::string ComputeFirstRun(const std::string& start, const Variant& schedule) {
  const int kind = ScheduleKindOf(schedule);
  if (kind < 0) NotASchedule("no kind 0-3 in its first item");
  const Variant& setting = Item(schedule, 1, 2, "schedule");
  std::int64_t startDay = 0;
  switch (kind) {
    case skDays:
      ReadBounded(setting, "count of days", 1, kMaxCount);
      return ReadStart(start, startDay) ? Compact(startDay) : "";
    case skWeeks: {
      const int n = ReadBounded(Item(setting, 0, 2, "weekly setting"), "count of weeks", 1, kMaxCount);
      const int weekday = ReadBounded(Item(setting, 1, 2, "weekly setting"), "weekday", 0, 6) + 1;
      return ReadStart(start, startDay) ? EveryNWeeks(startDay, n, weekday) : "";
    }
    case skMonths: {
      const int variant = ReadBounded(Item(setting, 0, 3, "monthly setting"), "monthly variant", 0, 1);
      const int n = ReadBounded(Item(setting, 1, 3, "monthly setting"), "count of months", 1, kMaxCount);
      if (variant == 0) {
        const int day = ReadBounded(Item(setting, 2, 3, "monthly setting"), "day of month", 1, 31);
        return ReadStart(start, startDay) ? EveryNMonthsOnDay(startDay, n, day) : "";
      }
      const int ordinal = ReadBounded(Item(setting, 2, 4, "monthly setting"), "week of month", 0, 4);
      const int weekday = ReadBounded(Item(setting, 3, 4, "monthly setting"), "weekday", 0, 6) + 1;
      return ReadStart(start, startDay) ? EveryNMonthsOnWeekday(startDay, n, ordinal, weekday) : "";
    }
    default: {
      // Hours have no first day of their own; the count must still be a number.
      const bool number = setting.Type() == VarType::Integer ||
                          (setting.Type() == VarType::Real && std::isfinite(setting.ToDouble())) ||
                          (setting.IsText() && !std::isnan(TextToFloatDef(setting.TextRef(), NAN)));
      if (!number) NotASchedule("the count of hours is not a number");
      return "";
    }
  }
}

}  // namespace qv
