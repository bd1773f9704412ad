/*
 * Turns one date-shift rule into a compact date. ShiftByRule reads the count, moves the base by
 * months or by whole weeks through ShiftDate, then either adds days or snaps to a month boundary
 * (MonthBoundary) or a week boundary (WeekBoundary). Any shift that answers "" makes the whole
 * rule answer "".
 */
#include "forms/base/DateShift.h"

#include <cstdint>

#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"
#include "services/LibStrs.h"

namespace qv {

namespace {

int ReadInteger(const std::string& text) {
  std::int64_t value = 0;
  // Parsing into 64 bits first lets values outside the 32-bit range be rejected rather than
  // wrapped.
  if (!TryStrToInt64(text, value) || value < INT32_MIN || value > INT32_MAX)
    throw EConvertError("'" + text + "' is not a valid integer value");
  return static_cast<int>(value);
}

std::string Shifted(const std::string& date, const char* unit, int n) {
  std::string result;
  ShiftDate(Variant(date), unit, n, result);
  return result;
}

// 1 = Sunday … 7 = Saturday; day 0 of the date values (30 December 1899) was a Saturday.
int Weekday(const std::string& compactDate) {
  // Trace for day 0: (0 - 1) % 7 is -1 in C++, adding 7 gives 6, % 7 keeps 6, and + 1 gives 7
  // (Saturday).
  const std::int64_t day = DatePart(CompactToDate(compactDate));
  return static_cast<int>(((day - 1) % 7 + 7) % 7) + 1;
}

std::string MonthBoundary(const std::string& date, const std::string& mode) {
  // Any mode other than "1" gives the last day. A February of a leap year gives 29, which always
  // has two digits.
  if (mode == "1") return date.substr(0, 6) + "01";
  const int year = ReadInteger(date.substr(0, 4)), month = ReadInteger(date.substr(4, 2));
  return date.substr(0, 6) + IntToStr(DaysInMonth(year, month));
}

}  // namespace

std::string ShiftByRule(const std::string& base, const std::string& count, const std::string& unit,
                        const std::string& mode, const std::string& days) {
  const int n = ReadInteger(count);
  // A six-character year-month gets day "01" so ShiftDate can read it, and the result is cut back
  // to six characters.
  if (base.size() < 7) return Shifted(base + "01", "M", n).substr(0, 6);
  if (unit != "0") {
    const std::string date = Shifted(base, "M", n);
    if (date.empty()) return "";
    // Months first, then the day offset, so the days count from the shifted month.
    if (mode == "0") return Shifted(date, "D", ReadInteger(days));
    if (mode == "1" || mode == "2") return MonthBoundary(date, mode);
    return date;
  }
  // For weeks with mode "0", weeks and days combine into one shift: count 2 and days 3 move 17
  // days.
  if (mode == "0") return Shifted(base, "D", n * 7 + ReadInteger(days));
  return WeekBoundary(base, n, mode);
}

std::string WeekBoundary(const std::string& base, int count, const std::string& mode) {
  const std::string date = Shifted(base, "D", count * 7);
  if (date.empty()) return "";
  const int weekday = Weekday(date);
  // Mode "1" steps back weekday - 1 days to Sunday; otherwise 7 - weekday days forward to
  // Saturday. A Wednesday (4) gives -3 or +3.
  return Shifted(date, "D", mode == "1" ? 1 - weekday : 7 - weekday);
}

}  // namespace qv
