#pragma once
// The schedule of a periodic job and its first run. A schedule value is an
// array [kind, setting]:
//   0 every N days                 setting N (text)
//   1 every N weeks on a weekday   setting [N (text), weekday 0 = Sunday … 6]
//   2 every N months               setting [0, N (text), day of month D (text)]
//                                  or [1, N (text), ordinal 0–3 = 1st–4th, 4 = last, weekday 0–6]
//   3 every N hours                setting N (a real number)
// Dates are compact texts "yyyymmdd".

#include <string>

#include "platform/core/Variant.h"

namespace qv {

enum ScheduleKind { skDays = 0, skWeeks = 1, skMonths = 2, skHours = 3 };

// The first run on or after start: the start itself for days, the first
// chosen weekday on or after start plus N - 1 weeks, the chosen day (or the
// month's last day when the month is shorter) or k-th weekday of the first
// month of the cycle that does not lie before start. "" for the hourly cycle
// and for a start that is not a date. Counts, days, ordinals and weekdays
// are integers given as texts or numbers. Raises EConvertError for a
// schedule whose counts or days are not integers, whose shape is not one of
// the above (items are counted from each list's low bound), or whose values
// lie outside their ranges: counts from 1, days 1-31, ordinals 0-4,
// weekdays 0-6; the count of hours must be a number.
std::string ComputeFirstRun(const std::string& start, const Variant& schedule);

// The kind of a schedule value; -1 when it has none.
int ScheduleKindOf(const Variant& schedule);

}  // namespace qv
