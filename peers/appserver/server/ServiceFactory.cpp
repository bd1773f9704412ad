#include "server/ServiceFactory.h"

#include "jobs/JobSchema.h"
#include "server/CompanySchema.h"
#include "server/JobService.h"

namespace appserver::server {

qv::AutomationPtr MakeJobService(const ServerSettings& settings) {
  return std::make_shared<JobService>(settings.Jobs.Open(jobs::JobSchema()), settings.Company.Open(CompanySchema()));
}

void PrepareDatabases(const ServerSettings& settings) {
  settings.Jobs.Open(jobs::JobSchema());
  settings.Company.Open(CompanySchema());
}

}  // namespace appserver::server
