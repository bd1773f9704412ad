#pragma once
// The check of a job request as the members "Request" and "Request1" receive
// it (the layout is in Requests.md beside this file). The check looks at the
// frame only: the count and kinds of the items, the environment entries,
// captions and values of equal bounds, the job options, the periodic
// schedule and the date-shift list; what the report's conditions mean is
// the report's server module's business.
//
//   RequestCheck check = CheckRequest(request);
//   if (!check.Accepted()) return Refuse(check.Reason);   // in the user's language
//   store.Enqueue(request, check.Job.User, check.Job.Program, computer);
//
// Nothing a client sends makes the check crash or hang: anything that is not
// a well-formed request is refused with the reason.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

namespace appserver::service {

enum class Language { SimplifiedChinese, TraditionalChinese, English };

// "CHS", "CHT" or "ENG" (the user master's interface language, any case);
// anything else reads as simplified Chinese, the system's own language.
Language LanguageNamed(std::string_view code);

// The language the request is written in, read from the captions of its
// conditions (the interface texts of the user's form): English when they
// hold no Chinese character, traditional Chinese when they hold more
// characters found only in the traditional script than only in the
// simplified one, simplified Chinese otherwise and for what cannot be read.
Language RequestLanguage(const qv::Variant& request);

enum class GenerationMode { Queue = 0, RealTime = 1, Timed = 2 };
enum class CycleKind { Days = 0, Weeks = 1, Months = 2, Hours = 3 };
enum class CycleEnd { Never = 0, AfterRuns = 1, OnDate = 2 };

// One rule of a date shift: the run day moved by Count weeks or months, then
// by Days (mode 0) or to the first (1) or last (2) day of that week or month.
struct ShiftRule {
  bool Apply = false;
  int Count = 0;
  bool Months = false;
  int Mode = 0;
  int Days = 0;
};

// One entry of the date-shift list: the option entry Index takes the rules.
struct DateShift {
  bool Range = false;  // a begin and an end rule; otherwise Begin only
  std::string Control;
  ShiftRule Begin, End;
  bool YearMonth = false;
  int Index = 0;
};

struct PeriodicSchedule {
  int Hour = 0, Minute = 0;
  CycleKind Kind = CycleKind::Days;
  int Every = 1;           // days, weeks or months
  double EveryHours = 0;   // the hourly cycle
  int Weekday = 0;         // 0 Sunday … 6 Saturday: weekly, and monthly by weekday
  bool ByWeekday = false;  // monthly on the Ordinal-th Weekday instead of DayOfMonth
  int DayOfMonth = 1;
  int Ordinal = 0;        // 0 … 3 the first to fourth, 4 the last
  std::string StartDate;  // YYYYMMDD
  CycleEnd End = CycleEnd::Never;
  int Runs = 0;         // CycleEnd::AfterRuns
  std::string EndDate;  // CycleEnd::OnDate, not before StartDate
  std::vector<DateShift> Shifts;
};

// What the server stores and schedules of an accepted request.
struct JobRequest {
  std::string Program, Company, User, Database, ServerProgram;
  std::string ReportKind;   // upper case: "R" or "CR"
  qv::TDateTime Stamp = 0;  // when the client built the request
  GenerationMode Mode = GenerationMode::Queue;
  // The first run of a timed or periodic job; none for a job to run now
  // and for the hourly cycle, which starts now.
  std::optional<qv::TDateTime> Start;
  std::string Recipients;  // notification recipients (XML), empty for none
  int OutputKinds = 1;     // 1 report file, 2 web page, 4 direct print
  std::string Extension;
  std::vector<qv::Variant> ExtraEnvironment;  // entries after the fourteenth
  int OptionCount = 0;
  qv::Variant Captions, Values;  // arrays 1 … OptionCount, as they arrived
  std::optional<PeriodicSchedule> Periodic;
};

struct RequestCheck {
  bool Accepted() const { return Reason.empty(); }
  JobRequest Job;  // filled when accepted
  Language UserLanguage = Language::SimplifiedChinese;
  std::string Reason;  // the refusal, in UserLanguage; empty when accepted
};

// Checks the request exactly as it arrived; the reason of a refusal is in
// the request's own language (RequestLanguage) or in the one given.
RequestCheck CheckRequest(const qv::Variant& request);
RequestCheck CheckRequest(const qv::Variant& request, Language language);

}  // namespace appserver::service
