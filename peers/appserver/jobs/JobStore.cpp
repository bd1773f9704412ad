/*
 * Keeps jobs and their status entries in the job tables over one owned connection. Enqueue stores
 * times as text, encodes the request as hex and derives the job number from the inserted id; List
 * reads rows back through JobOfRow, which reverses both conversions. Cancel and AddStatus check
 * the number's form before any query and answer texts for caller mistakes, while MomentOf,
 * DecodeRequest and JobOfRow raise qv::EDatabaseError for stored values they cannot read.
 */
#include "jobs/JobStore.h"

#include <array>
#include <cstdio>

#include "jobs/JobNumber.h"
#include "jobs/JobSchema.h"
#include "platform/automation/ValueCodec.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"

namespace appserver::jobs {

using storage::Database;

namespace {

// Indexed by the JobState value, so this order must follow the enum's; StateName and StateNamed
// both rely on it.
constexpr std::array<std::string_view, 6> kStateNames{"queued", "scheduled", "running",
                                                      "done",   "failed",    "cancelled"};
// Enqueueing connections only ever add rows, so conflicts are rare; a few
// more attempts than the default keep a burst of them from failing a job.
constexpr int kEnqueueAttempts = 10;

// Times are stored as "YYYY-MM-DD HH:MM:SS.mmm": readable, and ordered as text.
std::string Stamp(qv::TDateTime moment) {
  if (!qv::IsValidDateTime(moment)) throw qv::EDatabaseError("a time to store is not a valid date and time");
  qv::DateParts date = qv::DecodeDate(moment);
  qv::TimeParts time = qv::DecodeTime(moment);
  char text[32];
  // Fixed-width, zero-padded fields make text comparison agree with time comparison for four-digit
  // years.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", date.Year, date.Month, date.Day, time.Hour,
                time.Minute, time.Second, time.MilliSecond);
  return text;
}

qv::TDateTime MomentOf(const qv::Variant& stamp) {
  qv::DateParts date;
  qv::TimeParts time;
  qv::TDateTime day = 0, fraction = 0;
  const std::string text = stamp.ToString();
  // All seven fields must parse and form a real date and time, or the call raises rather than
  // yield a partial moment. For a negative day the fraction is subtracted, so 06:00 on day -1
  // becomes -1.25.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d.%d", &date.Year, &date.Month, &date.Day, &time.Hour,
                  &time.Minute, &time.Second, &time.MilliSecond) != 7 ||
      !qv::TryEncodeDate(date.Year, date.Month, date.Day, day) ||
      !qv::TryEncodeTime(time.Hour, time.Minute, time.Second, time.MilliSecond, fraction))
    throw qv::EDatabaseError("the stored time '" + text + "' is not a time");
  // Before 1899 the fraction still counts forward within the day.
  return day < 0 ? day - fraction : day + fraction;
}

// The request's value encoding, as hex text: the storage binds texts, and
// the encoding holds any byte.
std::string EncodeRequest(const qv::Variant& request) {
  std::string bytes;
  qv::EncodeValue(request, bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // Each byte becomes two lower-case digits, high nibble first, so byte 0xA7 becomes "a7".
  for (unsigned char byte : bytes) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0x0f];
  }
  return hex;
}

qv::Variant DecodeRequest(const std::string& hex) {
  // Only lower-case digits are accepted, as EncodeRequest writes them; any other character raises.
  auto nibble = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw qv::EDatabaseError("a stored request is not hex text");
  };
  if (hex.size() % 2 != 0) throw qv::EDatabaseError("a stored request is not hex text");
  std::string bytes(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
  // A decoding failure is rethrown as qv::EDatabaseError, so callers of the store see one
  // exception type for unreadable rows.
  try {
    return qv::DecodeValue(bytes);
  } catch (const qv::EVariantError& error) {
    throw qv::EDatabaseError("a stored request cannot be read: " + error.Message());
  }
}

// Columns are read by position, so the index order must match the column list of the SELECT in
// List. An unknown state name raises instead of defaulting.
Job JobOfRow(const std::vector<qv::Variant>& row) {
  Job job;
  job.Id = row[0].ToInt64();
  job.Number = row[1].ToString();
  auto state = StateNamed(row[2].ToString());
  if (!state) throw qv::EDatabaseError("job " + job.Number + " has the unknown state '" + row[2].ToString() + "'");
  job.State = *state;
  job.Request = DecodeRequest(row[3].ToString());
  job.User = row[4].ToString();
  job.Program = row[5].ToString();
  job.Computer = row[6].ToString();
  job.Created = MomentOf(row[7]);
  if (!row[8].IsNull()) job.Start = MomentOf(row[8]);
  job.Updated = MomentOf(row[9]);
  job.LastError = row[10].ToString();
  return job;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Why a job in this state cannot be cancelled.
std::string NotCancellable(const std::string& number, JobState state) {
  // Called only for states other than Queued and Scheduled, so any state that is not Running is
  // reported as ended.
  if (state == JobState::Running) return "Job " + number + " is running and can no longer be cancelled";
  return "Job " + number + " has already ended (" + std::string(StateName(state)) + ") and cannot be cancelled";
}

}  // namespace

std::string_view StateName(JobState state) { return kStateNames[static_cast<std::size_t>(state)]; }

std::optional<JobState> StateNamed(std::string_view name) {
  for (std::size_t i = 0; i < kStateNames.size(); ++i)
    if (kStateNames[i] == name) return static_cast<JobState>(i);
  return std::nullopt;
}

// Migrating here means every method can assume the tables exist.
JobStore::JobStore(std::unique_ptr<Database> database) : db_(std::move(database)) { db_->Migrate(JobSchema()); }

std::string JobStore::Enqueue(const qv::Variant& request, const std::string& user, const std::string& program,
                              const std::string& computer, std::optional<qv::TDateTime> start) {
  // Encoding runs before the transaction, so an unencodable request raises before any row is
  // written.
  const std::string encoded = EncodeRequest(request);
  const qv::TDateTime now = qv::Clock::Now();
  // The job is Scheduled only when start lies strictly after now; a start at or before now queues
  // the job but still stores start_at.
  const JobState state = start && *start > now ? JobState::Scheduled : JobState::Queued;
  const qv::Variant startStamp = start ? qv::Variant(Stamp(*start)) : qv::Variant::Null();
  const std::string nowStamp = Stamp(now);
  return db_->RunInTransaction(
      [&](Database& tx) {
        const std::int64_t id =
            tx.QueryValue("INSERT INTO job (state, request, user_id, program, computer, created_at, start_at, "
                          "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                          {std::string(StateName(state)), encoded, user, program, computer, nowStamp, startStamp,
                           nowStamp})
                .ToInt64();
        // The number depends on the generated id, so a second statement inside the same
        // transaction writes it; an id outside the numbered range makes JobNumberOf raise there.
        std::string number = JobNumberOf(id);
        tx.Execute("UPDATE job SET job_number = ? WHERE id = ?", {number, static_cast<long long>(id)});
        return number;
      },
      kEnqueueAttempts);
}

std::vector<Job> JobStore::List(const JobFilter& filter) {
  if (filter.Limit < 1) throw qv::EDatabaseError("a job list needs a limit of at least 1");
  // "WHERE 1 = 1" lets each optional filter be appended as " AND ..." whether or not another
  // filter came before it.
  std::string sql =
      "SELECT id, job_number, state, request, user_id, program, computer, created_at, start_at, updated_at, "
      "last_error FROM job WHERE 1 = 1";
  storage::Params params;
  if (filter.State) {
    sql += " AND state = ?";
    params.emplace_back(std::string(StateName(*filter.State)));
  }
  if (filter.User) {
    sql += " AND user_id = ?";
    params.emplace_back(*filter.User);
  }
  // Ordering by the ever-growing id gives the oldest jobs first; parameters are added in
  // placeholder order, with the limit last.
  sql += " ORDER BY id LIMIT ?";
  params.emplace_back(filter.Limit);
  std::vector<Job> jobs;
  for (const auto& row : db_->Query(sql, params).Rows) jobs.push_back(JobOfRow(row));
  return jobs;
}

std::string JobStore::Cancel(const std::string& jobNumber) {
  if (!JobIdOf(jobNumber)) return Quoted(jobNumber) + " is not a job number";
  return db_->RunInTransaction([&](Database& tx) -> std::string {
    auto rows = tx.Query("SELECT state FROM job WHERE job_number = ?", {jobNumber}).Rows;
    if (rows.empty()) return "There is no job " + jobNumber;
    // An unreadable stored state counts as Failed, so such a job is reported as ended and left
    // unchanged.
    const JobState state = StateNamed(rows[0][0].ToString()).value_or(JobState::Failed);
    // The state read and the update run in the same transaction, and an empty answer means the job
    // was cancelled.
    if (state != JobState::Queued && state != JobState::Scheduled) return NotCancellable(jobNumber, state);
    tx.Execute("UPDATE job SET state = ?, updated_at = ? WHERE job_number = ?",
               {std::string(StateName(JobState::Cancelled)), Stamp(qv::Clock::Now()), jobNumber});
    return "";
  });
}

std::string JobStore::AddStatus(const std::string& jobNumber, const std::string& text, qv::TDateTime time) {
  if (!JobIdOf(jobNumber)) return Quoted(jobNumber) + " is not a job number";
  // This is checked here so that a bad time gives an answer text; Stamp would otherwise raise
  // inside the transaction.
  if (!qv::IsValidDateTime(time)) return "The status time of job " + jobNumber + " is not a valid date and time";
  return db_->RunInTransaction([&](Database& tx) -> std::string {
    auto rows = tx.Query("SELECT id FROM job WHERE job_number = ?", {jobNumber}).Rows;
    if (rows.empty()) return "There is no job " + jobNumber;
    // The id found by the lookup links the entry to its job; an unknown number inserts nothing.
    tx.Execute("INSERT INTO job_status (job_id, text, status_at) VALUES (?, ?, ?)", {rows[0][0], text, Stamp(time)});
    return "";
  });
}

std::vector<JobStatusEntry> JobStore::Statuses(const std::string& jobNumber) {
  // No form check is needed: an unknown or malformed number joins no rows and gives an empty list,
  // and ordering by entry id keeps the order of insertion.
  auto rows = db_->Query(
                     "SELECT s.text, s.status_at FROM job_status s JOIN job j ON j.id = s.job_id "
                     "WHERE j.job_number = ? ORDER BY s.id",
                     {jobNumber})
                  .Rows;
  std::vector<JobStatusEntry> entries;
  for (const auto& row : rows) entries.push_back({row[0].ToString(), MomentOf(row[1])});
  return entries;
}

}  // namespace appserver::jobs
