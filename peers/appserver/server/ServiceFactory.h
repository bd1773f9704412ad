#pragma once
// Makes job service objects on the databases the settings name: one
// connection to each per object, so every session has its own.

#include "platform/automation/Automation.h"
#include "server/ServerSettings.h"

namespace appserver::server {

qv::AutomationPtr MakeJobService(const ServerSettings& settings);

// Connections to the job store and the company database, their schemas up to date.
std::unique_ptr<storage::Database> OpenJobStore(const ServerSettings& settings);
std::unique_ptr<storage::Database> OpenCompany(const ServerSettings& settings);

// Creates or upgrades both databases to the schemas this program knows.
void PrepareDatabases(const ServerSettings& settings);

}  // namespace appserver::server
