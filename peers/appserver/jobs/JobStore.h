#pragma once
// The application server's store of condition schemes and jobs on one
// database connection (Jobs.md). The job service holds one per session.
//
//   JobStore store(Database::OpenSQLite(path, JobSchema()));
//   std::string number = store.Enqueue(request, "U01", "PQLR52", "PC-7");
//   std::string error = store.InsertScheme("U01", record);  // "" on success
//
// Scheme members and Cancel/AddStatus answer an error text, empty on
// success, for what the caller asked wrongly; every failure of the database
// raises qv::EDatabaseError, and then nothing of the call is written.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "storage/Database.h"

namespace appserver::jobs {

enum class JobState { Queued, Scheduled, Running, Done, Failed, Cancelled };

// The names stored in the state column: "queued", "scheduled", ...
std::string_view StateName(JobState state);
std::optional<JobState> StateNamed(std::string_view name);

struct Job {
  std::int64_t Id = 0;
  std::string Number;
  JobState State = JobState::Queued;
  qv::Variant Request;  // as it arrived
  std::string User, Program, Computer;
  qv::TDateTime Created = 0;
  std::optional<qv::TDateTime> Start;
  qv::TDateTime Updated = 0;
  std::string LastError;
};

struct JobFilter {
  std::optional<JobState> State;
  std::optional<std::string> User;
  int Limit = 1000;  // the oldest jobs first; at least 1
};

struct JobStatusEntry {
  std::string Text;
  qv::TDateTime Time = 0;
};

// The longest scheme name, counted as the system counts: 1 per ASCII
// character, 2 per other character.
inline constexpr int kMaxSchemeNameBytes = 20;
int SchemeNameBytes(std::string_view utf8);

class JobStore {
 public:
  // Brings the connection's schema up to date (JobSchema).
  explicit JobStore(std::unique_ptr<storage::Database> database);

  storage::Database& Connection() { return *db_; }

  // ---- condition schemes; `user` is the user the session acts for ----
  // The provider "pvdConSave"'s answer to AS_GetRecords: [field names, rows
  // [row, column]] with NCONDITION, CREATOR, PROGRAMME, SCONDITION,
  // VCONDITION, CREATE_DATE, ordered by name.
  qv::Variant SchemeRecords(const std::string& user, const std::string& program);
  // record: [name, user, date "YYYYMMDD", program, property list, value
  // text, overwrite].
  std::string InsertScheme(const std::string& user, const qv::Variant& record);
  // key: [name, user, program].
  std::string DeleteScheme(const std::string& user, const qv::Variant& key);
  std::string RenameScheme(const std::string& user, const qv::Variant& oldKey, const qv::Variant& newKey);

  // ---- jobs ----
  // Stores the job (queued, or scheduled when start lies after now) in one
  // transaction and answers its number once committed. Raises
  // qv::EVariantError for a request that cannot be encoded (an automation
  // object inside it).
  std::string Enqueue(const qv::Variant& request, const std::string& user, const std::string& program,
                      const std::string& computer, std::optional<qv::TDateTime> start = std::nullopt);
  std::vector<Job> List(const JobFilter& filter = {});
  // Only a queued or scheduled job can be cancelled.
  std::string Cancel(const std::string& jobNumber);
  // An "UpdateStatus1" entry.
  std::string AddStatus(const std::string& jobNumber, const std::string& text, qv::TDateTime time);
  // The job's entries in the order they were added; none for an unknown job.
  std::vector<JobStatusEntry> Statuses(const std::string& jobNumber);

 private:
  std::unique_ptr<storage::Database> db_;
};

}  // namespace appserver::jobs
