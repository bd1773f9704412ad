#pragma once
// A job request built as the cost report's form builds it: fourteen
// environment entries, the report's five conditions and the four system
// entries of every report, and for a periodic job the settings and the
// date-shift list. Texts are Unicode, as after the client's conversion.

#include <string>

#include "platform/core/Variant.h"

namespace appserver::service::test {

qv::Variant U(const std::string& utf8);
qv::TDateTime At(int year, int month, int day, int hour, int minute);

// The form's moment of building and of the timed run.
inline constexpr int kTimedDay = 20;

qv::Variant QueueRequest();     // put into the work queue
qv::Variant TimedRequest();     // at 2025-03-20 08:30
qv::Variant PeriodicRequest();  // monthly on day 10 at 08:05, one date shift

// The captions' texts replaced by those of a traditional Chinese or an
// English interface.
qv::Variant WithTraditionalCaptions(qv::Variant request);
qv::Variant WithEnglishCaptions(qv::Variant request);

}  // namespace appserver::service::test
