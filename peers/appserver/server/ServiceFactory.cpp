/*
 * Opens the job store and the company database the settings name, migrating each to its schema on
 * every open. A service object gets two new connections of its own, and PrepareDatabases opens
 * both only to migrate them.
 */
#include "server/ServiceFactory.h"

#include "jobs/JobSchema.h"
#include "server/CompanySchema.h"
#include "server/JobService.h"

namespace appserver::server {

std::unique_ptr<storage::Database> OpenJobStore(const ServerSettings& settings) {
  return settings.Jobs.Open(jobs::JobSchema());
}

std::unique_ptr<storage::Database> OpenCompany(const ServerSettings& settings) {
  // The company schema keeps its version in its own table, apart from the job store's, since on
  // PostgreSQL both live in one database.
  return settings.Company.Open(CompanySchema(), kCompanyVersionTable);
}

qv::AutomationPtr MakeJobService(const ServerSettings& settings) {
  return std::make_shared<JobService>(OpenJobStore(settings), OpenCompany(settings), settings.TextCodePage);
}

void PrepareDatabases(const ServerSettings& settings) {
  // Both connections close again at once; only the schema update is wanted.
  OpenJobStore(settings);
  OpenCompany(settings);
}

}  // namespace appserver::server
