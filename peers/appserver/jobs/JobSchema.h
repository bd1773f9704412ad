#pragma once
// The job store's tables as schema steps (Jobs.md, "Tables").

#include "storage/Database.h"

namespace appserver::jobs {

const storage::Schema& JobSchema();

}  // namespace appserver::jobs
