#pragma once
// The company database's schema (peers/appserver/company/schema.sql, built
// into the server) as the one migration step that creates it.

#include "storage/Database.h"

namespace appserver::server {

storage::Schema CompanySchema();

// The company schema keeps its version apart from the job store's, so that on
// PostgreSQL both live in one database.
inline constexpr std::string_view kCompanyVersionTable = "company_schema_version";

}  // namespace appserver::server
