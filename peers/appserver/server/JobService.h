#pragma once
// The job service "ReportCounterS.dmReportCounter" as the report forms call
// it: condition schemes, the rights of a user, and jobs handed to the
// server. One object serves one session, in the daemon or in the client's
// process, and acts for one user: the first member that names a user binds
// the session to it, and a member naming another user afterwards is refused,
// so no session can reach another user's schemes or act in another's name.
//
// Members (each argument as the forms pass it):
//   LoadTable([user, program])            the provider "pvdConSave" then
//   AS_GetRecords("pvdConSave")           delivers those schemes
//   InsertConTable(record7)               "" or the error text
//   DeleteConTable([name, user, program]) "" or the error text
//   ChangeConName(oldKey, newKey)         "" or the error text
//   GetPower([dbName, user, program, ""]) the rights record
//   Request(request)                      the job number, or "ERROR"
//   Request1(request, computer)           the job number, or "ERROR"
//   ErrorDescript()                       why the last request was refused
//   UpdateStatus1(jobNumber, text, time)  a status entry of a job
//
// Texts arrive as Unicode or as narrow text, UTF-8 or in the server's code
// page of database texts; they are stored as UTF-8, and a text that is
// neither is refused (as "ERROR" for the two requests).

#include <memory>
#include <optional>
#include <string>

#include "jobs/JobStore.h"
#include "platform/automation/Automation.h"
#include "storage/Database.h"

namespace appserver::server {

inline constexpr const char* kJobServiceProgID = "ReportCounterS.dmReportCounter";

class JobService : public qv::DispatchObject {
 public:
  JobService(std::unique_ptr<storage::Database> jobs, std::unique_ptr<storage::Database> company,
             int textCodePage = 936);

  qv::Variant Invoke(std::string_view member, std::vector<qv::Variant>& args) override;

 private:
  qv::Variant Register(const qv::Variant& request, const std::string& computer);
  // Binds the session to user, or answers the refusal when it acts for another.
  std::string ActFor(const std::string& user);
  std::string Refuse(const std::string& reason);

  jobs::JobStore store_;
  std::unique_ptr<storage::Database> company_;
  std::optional<std::string> user_;
  std::string program_;  // named by the last LoadTable
  std::string lastRefusal_;
  int textCodePage_;
};

}  // namespace appserver::server
