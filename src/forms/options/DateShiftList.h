#pragma once
// The date-shift list a periodic job carries: one entry per date condition
// that follows the scheduled run, each a text of fields separated by #3.
//   range entry  "0", control name, begin: shift Y/N, count, unit, mode, days,
//                end: shift Y/N, count, unit, mode, days, field kind D/M[, index]
//   single entry "1", control name, shift Y/N, count, unit, mode, days,
//                field kind D/M[, index]
// The index is the position of the condition among the request's option
// captions and values; it is appended when the request is built, and readers
// use the first one.

#include <string>

#include "platform/core/Variant.h"

namespace qv {

inline constexpr char kShiftFieldSeparator[] = "\x03";

// Field n (from 1) of an entry; "" past its end.
std::string ShiftEntryField(const std::string& entry, int n);

// The option values of data[1] with the rules of the list data[3] (item 0
// the count K, items 1 to K the entries) applied relative to firstRun (a
// compact date; a year-month field uses its first six characters). A date
// takes the run day itself when the count, mode and days are all "0", the
// day ShiftByRule gives otherwise; a range value [kind, begin, end] has its
// begin and end shifted each by its own rule; fields whose shift is "N" keep
// their values. data[2] (the periodic settings) is not read. Any fault (an
// entry without an index, an index outside the values, a value of the wrong
// shape, a count that is not a number) gives the empty text instead.
Variant ApplyDateShifts(const Variant& data, const std::string& firstRun);

}  // namespace qv
