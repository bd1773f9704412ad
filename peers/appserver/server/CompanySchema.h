#pragma once
// The company database's schema (peers/appserver/company/schema.sql, built
// into the server) as the one migration step that creates it.

#include "storage/Database.h"

namespace appserver::server {

storage::Schema CompanySchema();

}  // namespace appserver::server
