#pragma once
// The date-shift rule of periodic jobs and scheme dates: a compact date
// ("yyyymmdd") or year-month ("yyyymm") moved relative to a base day by a
// count of weeks or months, then by a number of days or to the first or
// last day of that week or month. Weeks run from Sunday to Saturday.

#include <string>

namespace qv {

// One rule applied to base. count and days are integer texts; unit is "0"
// (weeks) or "1" (months); mode is "0" (add days), "1" (first day) or "2"
// (last day). A year-month base is shifted by count months only. A base
// that is not a date gives "". Raises EConvertError when count or days is
// not an integer.
std::string ShiftByRule(const std::string& base, const std::string& count, const std::string& unit,
                        const std::string& mode, const std::string& days);

// The Sunday (mode "1") or the Saturday (any other mode) of the week that
// holds base plus count weeks; "" when base is not a date.
std::string WeekBoundary(const std::string& base, int count, const std::string& mode);

}  // namespace qv
