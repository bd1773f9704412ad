#pragma once
// Inside the request check: texts in the three languages, the places of the
// frame they name, and readers that refuse what is not of the expected kind
// by throwing a Refusal. Not for callers of the check.

#include <cstdint>
#include <string>

#include "service/RequestCheck.h"

namespace appserver::service::detail {

// One text in each language the system speaks.
struct Loc {
  std::string Chs, Cht, Eng;
  const std::string& In(Language language) const;
};
Loc Same(const std::string& text);  // the same in every language (numbers)

// A refusal: where in the frame, what was expected there, what came.
struct Refusal {
  Loc Where, Expected, Came;
};
[[noreturn]] void Refuse(const Loc& where, const Loc& expected, const qv::Variant& came);
[[noreturn]] void Refuse(const Loc& where, const Loc& expected, const Loc& came);
std::string RefusalText(const Refusal& refusal, Language language);
// The value in a few words: its kind and, shortened, the value.
Loc Describe(const qv::Variant& value);

// Places of the frame.
Loc WholeRequest();
Loc RequestItem(int item);              // item 0 … 4 of the request
Loc EnvEntry(int entry);                // the environment, from 1
Loc OptionCaption(int entry);           // from 1
Loc OptionValue(int entry);             // from 1
Loc PeriodicItem(int item);             // request item 3, from 0
Loc ShiftField(int entry, int field);   // request item 4: entry from 1, field from 1
Loc Element(const Loc& of, int index);  // an element of an array value

// Expectations used in several places.
Loc ExpectText();
Loc ExpectNonEmptyText();
Loc ExpectArray(int low, int high);
Loc ExpectInteger(std::int64_t low, std::int64_t high);
Loc ExpectOneOf(const std::string& choices);  // choices as written: "Y" or "N"

// Readers: each refuses (Refuse) a value of another kind or out of range.
const std::string& TextAt(const qv::Variant& value, const Loc& where);  // valid UTF-8
const std::string& NonEmptyTextAt(const qv::Variant& value, const Loc& where);
std::int64_t IntegerAt(const qv::Variant& value, const Loc& where, std::int64_t low, std::int64_t high);
// An integer value, or a text of one (the spins of the form send their texts).
int CountAt(const qv::Variant& value, const Loc& where, int low, int high);
bool BooleanAt(const qv::Variant& value, const Loc& where);
qv::TDateTime DateTimeAt(const qv::Variant& value, const Loc& where);
// A one-dimensional array with exactly these bounds.
const qv::Variant& ArrayAt(const qv::Variant& value, const Loc& where, int low, int high);
// "YYYYMMDD" naming a real day.
bool IsCompactDate(const std::string& text);
const std::string& CompactDateAt(const qv::Variant& value, const Loc& where);
bool ParseInteger(const std::string& text, std::int64_t& number);

// The periodic settings (request item 3) and date-shift list (item 4),
// checked against the captions and values they refer to.
PeriodicSchedule ReadPeriodic(const qv::Variant& settings, const qv::Variant& shifts, const qv::Variant& captions,
                              const qv::Variant& values, int ownOptions);

}  // namespace appserver::service::detail
