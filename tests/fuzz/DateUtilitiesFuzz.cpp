// The date utilities on any values: dates by type, compact dates, shifted
// dates, days in a month, and the platform's date formatting, reading,
// encoding and decoding. None of them raises; what one writes the matching
// reader reads back to the same day; a shift by days comes back by shifting
// the other way; decoded parts lie in their ranges and encode to the same
// day.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/DateFormat.h"
#include "platform/core/DateTime.h"
#include "services/LibStrs.h"

namespace qv::fuzz {
namespace {

// A date value: often a day within the years 1 to 9999 with a time of day,
// sometimes any double at all.
TDateTime DateValue(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) return input.ConsumeFloatingPoint<double>();
  return static_cast<double>(input.ConsumeIntegralInRange<std::int32_t>(-693600, 2958470)) +
         input.ConsumeProbability<double>() * (input.ConsumeBool() ? 1 : -1);
}

void CheckParts(TDateTime date) {
  const DateParts day = DecodeDate(date);
  const TimeParts time = DecodeTime(date);
  if (!IsValidDateTime(date)) {
    Require(day.Year == 0 && day.Month == 0 && day.Day == 0 && DatePart(date) == 0, "an invalid date has no parts");
    return;
  }
  Require(day.Year >= 1 && day.Year <= 9999 && day.Month >= 1 && day.Month <= 12 && day.Day >= 1 &&
              day.Day <= DaysInAMonth(day.Year, day.Month),
          "a valid date decodes into a day of the calendar");
  Require(time.Hour >= 0 && time.Hour < 24 && time.Minute >= 0 && time.Minute < 60 && time.Second >= 0 &&
              time.Second < 60 && time.MilliSecond >= 0 && time.MilliSecond < 1000,
          "a valid date decodes into a time of day");
  TDateTime encoded;
  Require(TryEncodeDate(day.Year, day.Month, day.Day, encoded) && encoded == static_cast<double>(DatePart(date)),
          "decoded parts encode to the same day");
  Require(DaysInMonth(day.Year, day.Month) == DaysInAMonth(day.Year, day.Month), "both month lengths agree");
}

void CheckDateByType(TDateTime date, int type, const std::string& separator) {
  std::string text = "unchanged";
  FormatDateByType(type, separator, date, text);
  if (type < dt_YYYYMMDD || type > dt_YYYMMDD) {
    Require(text == "unchanged" || (text.empty() && (date == 0 || !IsValidDateTime(date))),
            "an unknown type leaves the result");
    return;
  }
  if (date == 0 || !IsValidDateTime(date)) {
    Require(text.empty(), "no date gives no text");
    return;
  }
  std::string yearMonth;
  FormatYearMonthByType(type, separator, date, yearMonth);
  // Read back when the parts stay apart: a separator that is no digit, and
  // a year that the type can write as a positive number.
  const bool readable = !separator.empty() && !std::isdigit(static_cast<unsigned char>(separator[0])) &&
                        static_cast<unsigned char>(separator[0]) < 0x80 && separator[0] != '-' &&
                        separator[0] != '+' && separator[0] != ' ' &&
                        (type <= dt_DDMMYYYY || DecodeDate(date).Year > 1912);
  if (readable && DatePart(date) != 0)
    Require(ParseDateByType(text, type, separator.substr(0, 1)) == static_cast<double>(DatePart(date)),
            "a date written in a type reads back as its day");
}

// A text of digits that makes a date is that date written back; the parts
// are read as the platform reads integers, so other texts (" 1", "+1") may
// make a date too.
void CheckCompact(const std::string& text) {
  const TDateTime date = CompactToDate(text);
  if (date != 0 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    Require(FormatDateTime("yyyymmdd", date) == text, "a compact date reads and writes the same",
            "\"" + text + "\" read as " + FormatDateTime("yyyymmdd", date));
  IsValidCompactDate(text);
}

void CheckShift(TDateTime date, const std::string& unit, int n) {
  std::string shifted;
  ShiftDate(Variant::FromDate(date), unit, n, shifted);
  if (shifted.empty()) return;
  const TDateTime day = CompactToDate(shifted);
  Require(day != 0 && FormatDateTime("yyyymmdd", day) == shifted, "a shifted date is a compact date");
  std::string again;
  ShiftDate(Variant(shifted), unit, n, again);
  if (unit == "D" || unit == "d") {
    std::string back;
    ShiftDate(Variant(shifted), unit, -n, back);
    Require(back.empty() || back == FormatDateTime("yyyymmdd", date), "a shift by days comes back",
            FormatDateTime("yyyymmdd", date) + " by " + std::to_string(n) + " gives " + shifted + " and back " + back);
  }
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  using namespace qv::fuzz;
  FuzzedDataProvider input(data, size);
  const TDateTime date = DateValue(input);
  CheckParts(date);
  CheckDateByType(date, input.ConsumeIntegralInRange(-1, 6), input.ConsumeRandomLengthString(3));
  CheckShift(date, input.PickValueInArray({"D", "d", "M", "m", "Y", "y", "W"}), input.ConsumeIntegral<int>());
  const std::string pattern = input.ConsumeRandomLengthString(24);
  FormatDateTime(pattern, date);
  DateTimeToStr(date);
  const std::string text = input.ConsumeRandomLengthString(24);
  CheckCompact(text);
  ParseDateByType(text, input.ConsumeIntegralInRange(-1, 6), input.ConsumeRandomLengthString(3));
  TDateTime read = 0;
  if (TryStrToDateTime(text, read)) Require(IsValidDateTime(read), "a date read from text is valid");
  CheckCompact(input.ConsumeRandomLengthString(16));
  return 0;
}
